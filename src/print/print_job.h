// A print job that cannot leak a half-done print. Qt cannot abort a job it has begun (its
// PDF and CUPS back ends finish the file or send it on when the painter ends), so every
// job is painted whole into a PDF of our own first. Only when the last page is done does
// the PDF go anywhere: renamed over the chosen file, or handed to the printer through
// CUPS. A job that fails or is cancelled leaves nothing behind and sends nothing.
#pragma once

#include "print/printer_canvas.h"

#include <QPageLayout>
#include <QPageRanges>
#include <QPrinter>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QFileDevice;
class QIODevice;
class QPdfWriter;
class QSaveFile;
class QTemporaryFile;

namespace velloran {

/// What the user asked of a job in the printer dialog.
struct PrintJobSettings {
  QPageLayout layout;
  int resolution = 1200;
  QString title; ///< the document name: the PDF's title, the name in the printer's queue
  QString creator;
  QPageRanges pages; ///< empty: every page
  int copies = 1;
  bool collate = false;
  bool reverse = false; ///< last page first; printers only
  QString outputFile;   ///< the PDF file chosen; empty when a printer was chosen
  QString printer;      ///< the printer, "name/instance" for an instance
  QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
  QStringList cupsOptions; ///< name, value, ...: what the dialog set for the printer itself
};

/// The settings of a printer the user confirmed.
PrintJobSettings JobSettings(const QPrinter &printer, const QString &title);

/// The options a printer job carries to CUPS, as Qt's own printing sends them, with the
/// page order added.
std::vector<std::pair<QByteArray, QByteArray>> CupsJobOptions(const PrintJobSettings &settings);

/// Gives a finished PDF to the printer; throws Error when the printer does not take it.
using PrinterHandOver = std::function<void(const QString &pdfFile, const PrintJobSettings &)>;
/// The hand-over through the CUPS destination API; a job CUPS has opened but not
/// received whole is cancelled.
void SendToCups(const QString &pdfFile, const PrintJobSettings &settings);

/// The canvas of a print job. Pages outside the chosen range are painted nowhere. Copies
/// of a PDF file are made here (a page repeated, or the whole job painted Runs() times
/// when collated); a printer makes its own copies.
class SpoolCanvas : public PrinterCanvas {
public:
  /// spoolFolder holds the PDF of a printer job until the printer has it.
  SpoolCanvas(PrintJobSettings settings, QString spoolFolder, PrintProgress progress = {},
              PrinterHandOver handOver = SendToCups);
  ~SpoolCanvas() override;

  /// How many times the job must be painted (collated copies of a file); each run calls
  /// BeginDoc and EndDoc, and the last EndDoc hands the output over.
  int Runs() const { return runs_; }
  /// The job failed or was cancelled: nothing further is painted.
  bool Stopped() const { return stopped_; }

  void BeginDoc() override;
  void EndDoc() override;
  void Abort() override;
  void NewPage() override;
  int PixelsPerInchX() const override { return settings_.resolution; }
  int PixelsPerInchY() const override { return settings_.resolution; }
  int PageWidth() const override;
  int PageHeight() const override;
  void TextOut(int x, int y, const QString &text, const QFont &font, const QColor &colour) override;
  void StretchImage(const QRect &dest, const QImage &image, const QRect &source) override;
  /// paint may run again for further copies of the page, until the next NewPage or
  /// EndDoc, so it must hold by value whatever the caller changes in between.
  void Paint(const std::function<void(QPainter &)> &paint) override;
  bool PageIsPrinted() const override;
  void Progress(qint64 done, qint64 total) override;

private:
  using Op = std::function<void(QPainter &)>;

  void Open();
  void StartPage();
  void Record(Op op);
  void RepeatPage();
  void Tick();
  void CheckOutput() const;
  void Finish();
  void Discard();

  PrintJobSettings settings_;
  QString spoolFolder_;
  PrintProgress progress_;
  PrinterHandOver handOver_;
  int runs_ = 1;
  int pageCopies_ = 1;
  std::unique_ptr<QSaveFile> file_;
  std::unique_ptr<QTemporaryFile> spool_;
  QFileDevice *output_ = nullptr;
  std::unique_ptr<QIODevice> sink_; // what the PDF writer writes to: output_, failures kept
  std::unique_ptr<QPdfWriter> writer_;
  std::unique_ptr<QPainter> painter_;
  std::vector<Op> pageOps_;
  int page_ = 0;
  int runsDone_ = 0;
  bool anyPage_ = false;
  bool stopped_ = false;
  bool finished_ = false;
  qint64 done_ = 0;
  qint64 total_ = 0;
};

} // namespace velloran
