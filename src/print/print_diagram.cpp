// Diagram printing: the pages that carry something, each painted into a bitmap of just
// that page's part of the diagram and copied to the printer.
#include "print/print_diagram.h"

#include "print/diagram_pages.h"
#include "print/print_common.h"
#include "support/error.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace velloran {

namespace {

// The smallest rectangle, in whole diagram pixels, holding every pixel of the bitmap that
// is not white. Only that part goes to the printer: the rest would print as the paper
// does, and encoding white costs as much time as the diagram itself.
QRect InkBounds(const QImage &bitmap, int ratio) {
  const QRgb white = qRgb(255, 255, 255);
  int left = bitmap.width(), right = -1, top = -1, bottom = -1;
  for (int y = 0; y < bitmap.height(); ++y) {
    const auto *line = reinterpret_cast<const QRgb *>(bitmap.constScanLine(y));
    int x0 = 0;
    while (x0 < bitmap.width() && line[x0] == white)
      ++x0;
    if (x0 == bitmap.width()) continue;
    int x1 = bitmap.width() - 1;
    while (line[x1] == white)
      --x1;
    left = std::min(left, x0);
    right = std::max(right, x1);
    if (top < 0) top = y;
    bottom = y;
  }
  if (top < 0) return {};
  // Whole diagram pixels, so the copy lands exactly where the diagram's pixels do.
  return QRect(QPoint(left / ratio, top / ratio), QPoint(right / ratio, bottom / ratio));
}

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

  // The bitmap of a page sits 10 pixels in from the left edge; what would fall past the
  // right edge goes to the next column instead.
  const int pageWidth = RoundedQuotientEven(canvas.PageWidth(), screen, ppiX);
  const int stripHeight = RoundedQuotientEven(canvas.PageHeight(), screen, ppiY);
  const int firstMargin = 2 * textHeight + 10;
  DiagramPageGrid grid;
  grid.right = std::max(0, diagram.extent.width());
  grid.bottom = std::max(0, diagram.extent.height());
  grid.columnWidth = pageWidth - 10;
  grid.firstRowHeight = std::max(0, stripHeight - firstMargin);
  grid.rowHeight = stripHeight - 10;
  if (grid.columnWidth <= 0 && grid.right > 0)
    throw Error("The page is too narrow to print the diagram");
  if (grid.rowHeight <= 0 && grid.bottom > grid.firstRowHeight)
    throw Error("The page is too short to print the diagram");
  grid.columnWidth = std::max(grid.columnWidth, 1);
  grid.rowHeight = std::max(grid.rowHeight, 1);

  if (diagram.resetScroll) diagram.resetScroll();

  DiagramPagePlan plan(grid);
  std::vector<DiagramRect> marks;
  for (int i = 0; i < diagram.elements && diagram.marks; ++i) {
    diagram.marks(i, marks);
    plan.AddMarks(marks);
    if (i % 4096 == 0) canvas.Progress(0, grid.Rows());
  }

  const qint64 sharpBytes = qint64(grid.Columns()) * std::min(grid.columnWidth, grid.right) *
                            grid.bottom * 4 * kPrintBitmapPixelRatio * kPrintBitmapPixelRatio;
  const int ratio = sharpBytes <= kSharpDiagramBudget ? kPrintBitmapPixelRatio : 1;
  QImage bitmap; // one page's, reused while the pages keep their size
  int row = 0, column = 0;
  bool first = true;
  while (plan.Next(row, column)) {
    if (!first) canvas.NewPage();
    first = false;
    const DiagramRect part = grid.PageRect(row, column);
    if (!part.IsEmpty() && canvas.PageIsPrinted()) {
      const QRect area(part.left, part.top, part.right - part.left, part.bottom - part.top);
      if (bitmap.size() != area.size() * ratio) {
        bitmap = QImage(area.size() * ratio, QImage::Format_RGB32);
        if (bitmap.isNull()) throw Error("Out of memory");
        bitmap.setDevicePixelRatio(ratio);
      }
      bitmap.fill(Qt::white);
      {
        QPainter p(&bitmap);
        p.translate(-area.topLeft());
        p.setClipRect(area);
        if (diagram.paint) diagram.paint(p, area);
      }
      const QRect ink = InkBounds(bitmap, ratio);
      if (!ink.isEmpty()) {
        const int margin = row == 0 ? firstMargin : 10;
        canvas.StretchImage(
            QRect(QPoint(X(10 + ink.left()), Y(margin + ink.top())),
                  QPoint(X(10 + ink.right() + 1) - 1, Y(margin + ink.bottom() + 1) - 1)),
            bitmap, QRect(ink.topLeft() * ratio, ink.size() * ratio));
      }
    }
    canvas.Progress(row + 1, grid.Rows());
  }

  canvas.EndDoc();
}

} // namespace

void PrintDiagram(PrinterCanvas &canvas, DiagramPrintSource &diagram, const QString &title,
                  const PrintErrorReport &report) {
  RunGuarded(canvas, kDiagramPrintErrorTag, report,
             [&] { PrintDiagramJob(canvas, diagram, title); });
}

} // namespace velloran
