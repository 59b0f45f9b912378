// Diagram printing: render once into a page-wide bitmap, then copy it strip by strip.
#include "print/print_diagram.h"

#include "print/print_common.h"
#include "support/error.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <exception>

namespace velloran {

namespace {

void PrintDiagramJob(PrinterCanvas &canvas, DiagramPrintSource &diagram, const QString &title) {
  canvas.BeginDoc();
  const int ppiX = canvas.PixelsPerInchX();
  const int ppiY = canvas.PixelsPerInchY();
  const int screen = ScreenPixelsPerInch();
  const auto X = [&](int v) { return MulDiv(v, ppiX, screen); };
  const auto Y = [&](int v) { return MulDiv(v, ppiY, screen); };
  const int textHeight = QFontMetrics(diagram.font).height();

  QFont titleFont = PrinterFont(diagram.font, screen);
  titleFont.setBold(true);
  titleFont.setUnderline(true);
  canvas.TextOut(X(10), Y(10), title, titleFont, Qt::black);

  const int width = RoundedQuotientEven(canvas.PageWidth(), screen, ppiX);
  const int height = std::max(0, diagram.surfaceHeight);
  const int stripHeight = RoundedQuotientEven(canvas.PageHeight(), screen, ppiY);
  const qreal ratio =
      qint64(width) * height * 4 * kPrintBitmapPixelRatio * kPrintBitmapPixelRatio <=
              kSharpDiagramBudget
          ? kPrintBitmapPixelRatio
          : 1.0;
  QImage page;
  if (width > 0 && height > 0) {
    page = QImage(qRound(width * ratio), qRound(height * ratio), QImage::Format_RGB32);
    if (page.isNull()) throw Error("Out of memory");
    page.setDevicePixelRatio(ratio);
    page.fill(Qt::white);

    if (diagram.resetScroll) diagram.resetScroll();
    const QRect area(0, 0, width, height);
    QPainter p(&page);
    if (diagram.drawConnectors) diagram.drawConnectors(p, area);
    if (diagram.paintElements) diagram.paintElements(p, area);
  } else if (diagram.resetScroll) {
    diagram.resetScroll();
  }

  const auto device = [ratio](int v) { return qRound(v * ratio); };
  int y0 = 0;
  int margin = 2 * textHeight + 10;
  for (;;) {
    int y1 = std::min(y0 + stripHeight - margin, height);
    if (y1 > y0) {
      canvas.StretchImage(QRect(X(10), Y(margin), X(width), Y(y1 - y0)), page,
                          QRect(0, device(y0), page.width(), device(y1) - device(y0)));
    } else if (y0 < height && margin == 10) {
      // Not even one row fits below the margin: the loop would never end.
      throw Error("The page is too short to print the diagram");
    } else {
      y1 = y0; // the title left no room; the rows go to the next page
    }
    margin = 10;
    y0 = y1;
    if (y1 >= height) break;
    canvas.NewPage();
  }

  canvas.EndDoc();
}

} // namespace

void PrintDiagram(PrinterCanvas &canvas, DiagramPrintSource &diagram, const QString &title,
                  const PrintErrorReport &report) {
  try {
    PrintDiagramJob(canvas, diagram, title);
  } catch (const std::exception &e) {
    canvas.Abort();
    report(std::string("[1DZmMw2JziKL] ") + e.what());
  }
}

} // namespace velloran
