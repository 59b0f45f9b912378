// The printer canvas on QPrinter + QPainter.
#include "print/printer_canvas.h"

#include "support/error.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QScreen>

namespace velloran {

// Shared with SpoolCanvas, which replays it for copies. The font and pen are left set on the
// painter; only Paint and SpoolCanvas wrap calls in save and restore.
void PaintTextOut(QPainter &p, int x, int y, const QString &text, const QFont &font,
                  const QColor &colour) {
  p.setFont(font);
  p.setPen(colour);
  // The position is the top of the text cell, not the baseline.
  const QFontMetrics metrics(p.font(), p.device());
  p.drawText(x, y + metrics.ascent(), text);
}

// The source rectangle of the image is scaled to fill dest, so the aspect ratio may change.
void PaintStretchImage(QPainter &p, const QRect &dest, const QImage &image, const QRect &source) {
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  // Diagrams and icons are line art: JPEG would smear them on a PDF page.
  p.setRenderHint(QPainter::LosslessImageRendering, true);
  p.drawImage(dest, image, source);
}

QtPrinterCanvas::QtPrinterCanvas(QPrinter &printer, PrintProgress progress)
    : printer_(printer), progress_(std::move(progress)) {}

// A canvas destroyed mid-job still ends its painter, so the painter never outlives the job.
QtPrinterCanvas::~QtPrinterCanvas() {
  if (painter_ && painter_->isActive()) painter_->end();
}

// Every drawing call goes through here, so drawing outside BeginDoc and EndDoc throws instead of
// painting nowhere.
QPainter &QtPrinterCanvas::Painter() {
  if (!painter_ || !painter_->isActive()) throw Error("Printer is not currently printing");
  return *painter_;
}

// A second BeginDoc while printing is refused. A painter that fails to begin is dropped, so a
// later BeginDoc can try again.
void QtPrinterCanvas::BeginDoc() {
  if (painter_ && painter_->isActive()) throw Error("Printing in progress");
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(&printer_)) {
    painter_.reset();
    throw Error("Printer selected is not valid");
  }
}

void QtPrinterCanvas::EndDoc() {
  Painter().end();
  painter_.reset();
  if (printer_.printerState() == QPrinter::Error) throw Error("Printer error");
}

// Does nothing without a painter. The printer is aborted while the painter is still active, and
// only then ended.
void QtPrinterCanvas::Abort() {
  if (!painter_) return;
  if (painter_->isActive()) {
    printer_.abort();
    painter_->end();
  }
  painter_.reset();
}

void QtPrinterCanvas::NewPage() {
  Painter();
  if (!printer_.newPage()) throw Error("Printer error: cannot start a new page");
}

int QtPrinterCanvas::PixelsPerInchX() const { return printer_.logicalDpiX(); }
int QtPrinterCanvas::PixelsPerInchY() const { return printer_.logicalDpiY(); }
int QtPrinterCanvas::PageWidth() const { return printer_.width(); }
int QtPrinterCanvas::PageHeight() const { return printer_.height(); }

void QtPrinterCanvas::TextOut(int x, int y, const QString &text, const QFont &font,
                              const QColor &colour) {
  PaintTextOut(Painter(), x, y, text, font, colour);
}

void QtPrinterCanvas::StretchImage(const QRect &dest, const QImage &image, const QRect &source) {
  PaintStretchImage(Painter(), dest, image, source);
}

void QtPrinterCanvas::Paint(const std::function<void(QPainter &)> &paint) {
  QPainter &p = Painter();
  p.save();
  paint(p);
  p.restore();
}

// A progress callback that returns false cancels the job through SilentAbort rather than Error.
void QtPrinterCanvas::Progress(qint64 done, qint64 total) {
  if (progress_ && !progress_(done, total)) throw SilentAbort();
}

int ScreenPixelsPerInch() {
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    return qRound(screen->logicalDotsPerInch());
  // Used when there is no primary screen.
  return 96;
}

// A pixel-sized screen font becomes points so it keeps its physical size on paper: 16 px at 96 ppi
// gives 12 pt. Point-sized fonts are returned unchanged.
QFont PrinterFont(const QFont &screenFont, int screenPixelsPerInch) {
  QFont font = screenFont;
  if (screenFont.pixelSize() > 0 && screenPixelsPerInch > 0)
    font.setPointSizeF(screenFont.pixelSize() * 72.0 / screenPixelsPerInch);
  return font;
}

} // namespace velloran
