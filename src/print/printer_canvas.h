// The few printer operations that tree, diagram and notes printing use, behind an
// interface of our own so that the same printing code drives a print job, the print
// preview and the recorder the tests read.
#pragma once

#include "support/error.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;

namespace velloran {

/// Told how far a job has got (total 0: unknown); returns false once the user has
/// cancelled, and the job then ends with SilentAbort: it is dropped and nothing is
/// reported. Called often: it must be cheap.
using PrintProgress = std::function<bool(qint64 done, qint64 total)>;

/// A print job on one printer. Lengths are printer pixels; the origin is the top-left
/// corner of the printable area.
class PrinterCanvas {
public:
  virtual ~PrinterCanvas() = default;

  /// Starts the job; throws Error when the printer refuses.
  virtual void BeginDoc() = 0;
  /// Ends the job; throws Error when the printer reports a failure.
  virtual void EndDoc() = 0;
  /// Drops the job; never throws.
  virtual void Abort() = 0;
  virtual void NewPage() = 0;

  virtual int PixelsPerInchX() const = 0;
  virtual int PixelsPerInchY() const = 0;
  /// Size of the printable area.
  virtual int PageWidth() const = 0;
  virtual int PageHeight() const = 0;

  /// Draws one line of text with its cell's top-left corner at (x, y). The font is the
  /// printer font: its size is in points, so it prints at its physical size.
  virtual void TextOut(int x, int y, const QString &text, const QFont &font,
                       const QColor &colour) = 0;
  /// Copies the source rectangle of the image (in the image's own pixels) scaled into
  /// the destination rectangle.
  virtual void StretchImage(const QRect &dest, const QImage &image, const QRect &source) = 0;
  /// Paints freely on the page (rich text), origin and lengths as above. The painter is
  /// in its default state and is restored afterwards.
  virtual void Paint(const std::function<void(QPainter &)> &paint) = 0;

  /// Whether the current page reaches the output: a page outside the chosen page range
  /// does not, and work that only makes its content may be skipped.
  virtual bool PageIsPrinted() const { return true; }
  /// How far the job has got; throws SilentAbort once the user has cancelled.
  virtual void Progress(qint64 done, qint64 total) {
    (void)done;
    (void)total;
  }
};

/// A canvas painting straight onto a QPrinter: the print preview's pages. Print jobs go
/// through SpoolCanvas instead, which can drop a failed job.
class QtPrinterCanvas : public PrinterCanvas {
public:
  explicit QtPrinterCanvas(QPrinter &printer, PrintProgress progress = {});
  ~QtPrinterCanvas() override;

  void BeginDoc() override;
  void EndDoc() override;
  void Abort() override;
  void NewPage() override;
  int PixelsPerInchX() const override;
  int PixelsPerInchY() const override;
  int PageWidth() const override;
  int PageHeight() const override;
  void TextOut(int x, int y, const QString &text, const QFont &font, const QColor &colour) override;
  void StretchImage(const QRect &dest, const QImage &image, const QRect &source) override;
  void Paint(const std::function<void(QPainter &)> &paint) override;
  void Progress(qint64 done, qint64 total) override;

private:
  QPainter &Painter();

  QPrinter &printer_;
  PrintProgress progress_;
  std::unique_ptr<QPainter> painter_;
};

/// The painting of the canvas operations, shared by every canvas that paints.
void PaintTextOut(QPainter &painter, int x, int y, const QString &text, const QFont &font,
                  const QColor &colour);
void PaintStretchImage(QPainter &painter, const QRect &dest, const QImage &image,
                       const QRect &source);

/// The screen's pixels per inch that printed lengths are scaled from (96 on the
/// offscreen platform).
int ScreenPixelsPerInch();

/// The font for the printer made from a screen font: a size given in screen pixels is
/// turned into points, so text keeps its physical size on the printer.
QFont PrinterFont(const QFont &screenFont, int screenPixelsPerInch);

} // namespace velloran
