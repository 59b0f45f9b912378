// The few printer operations that tree and diagram printing use, behind an interface of
// our own so that the same printing code drives a real printer, a PDF file, the print
// preview and the recorder the tests read.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <memory>

class QPainter;
class QPrinter;

namespace velloran {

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
};

/// The canvas of a QPrinter: a real printer, a PDF file or a preview page.
class QtPrinterCanvas : public PrinterCanvas {
public:
  explicit QtPrinterCanvas(QPrinter &printer);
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

private:
  QPainter &Painter();

  QPrinter &printer_;
  std::unique_ptr<QPainter> painter_;
};

/// The screen's pixels per inch that printed lengths are scaled from (96 on the
/// offscreen platform).
int ScreenPixelsPerInch();

/// The font for the printer made from a screen font: a size given in screen pixels is
/// turned into points, so text keeps its physical size on the printer.
QFont PrinterFont(const QFont &screenFont, int screenPixelsPerInch);

} // namespace velloran
