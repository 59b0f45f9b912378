// Notes printing: a copy of the notes is laid out on pages at the screen's resolution and
// each page is painted scaled to the printer, so every page goes through the print job
// (page range, copies, progress) like the tree and the diagram.
#include "print/print_notes.h"

#include "print/print_common.h"
#include "support/cp1250.h"
#include "support/rich_text.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>

#include <memory>

namespace velloran {
namespace {

void PrintNotesJob(PrinterCanvas &canvas, const QTextDocument &notes) {
  canvas.BeginDoc();
  const int ppiX = canvas.PixelsPerInchX();
  const int ppiY = canvas.PixelsPerInchY();
  const int screen = ScreenPixelsPerInch();
  const qreal scaleX = qreal(ppiX) / screen;
  const qreal scaleY = qreal(ppiY) / screen;

  // The view's own document keeps its layout; a copy is broken into pages. Built again
  // from the stored notes where it can be, so its size stays within the print limit.
  auto doc = std::make_unique<QTextDocument>();
  if (!BuildPrintableDocument(notes, doc.get())) doc.reset(notes.clone());
  const int margin = static_cast<int>((2 / 2.54) * screen); // 2 cm
  QTextFrameFormat frame = doc->rootFrame()->frameFormat();
  frame.setMargin(margin);
  doc->rootFrame()->setFrameFormat(frame);
  const QSizeF body(canvas.PageWidth() / scaleX, canvas.PageHeight() / scaleY);
  doc->setPageSize(body);
  const QPointF numberAt(body.width() - margin, body.height() - margin +
                                                    QFontMetrics(doc->defaultFont()).ascent() +
                                                    5 * screen / 72.0);

  const int pages = doc->pageCount();
  for (int page = 1; page <= pages; ++page) {
    if (page > 1) canvas.NewPage();
    if (canvas.PageIsPrinted()) {
      const QTextDocument *source = doc.get();
      canvas.Paint([source, page, body, numberAt, scaleX, scaleY](QPainter &p) {
        const QRectF view(0, (page - 1) * body.height(), body.width(), body.height());
        p.save();
        p.scale(scaleX, scaleY);
        p.translate(0, -view.top());
        p.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        // Not the palette's text colour: on some systems that is white.
        context.palette.setColor(QPalette::Text, Qt::black);
        source->documentLayout()->draw(&p, context);
        p.restore();
        // The number in the printer's own pixels, so its font takes the printer's size.
        p.setFont(source->defaultFont());
        p.setPen(Qt::black);
        const QString number = QString::number(page);
        p.drawText(qRound(numberAt.x() * scaleX) - p.fontMetrics().horizontalAdvance(number),
                   qRound(numberAt.y() * scaleY), number);
      });
    }
    canvas.Progress(page, pages);
  }
  canvas.EndDoc();
}

} // namespace

void PrintNotes(PrinterCanvas &canvas, const QTextDocument &notes, const PrintErrorReport &report) {
  RunGuarded(canvas, Utf8ToCp1250("Błąd:\r"), report, [&] { PrintNotesJob(canvas, notes); });
}

} // namespace velloran
