#include "print/print_job.h"

#include "support/error.h"
#include "support/qt_text.h"
#include "support/viewer_folder.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cups/cups.h>

#include <cerrno>
#include <cstring>

namespace velloran {
namespace {

// The printer dialog keeps what it sets for CUPS itself (page set, server-side page
// ranges, job options, the printer's own settings) in this engine property, which Qt's
// CUPS back end reads back when it sends a job; Qt has no public name for it.
constexpr auto kCupsOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);

std::string Local(const QString &text) { return text.toLocal8Bit().toStdString(); }

[[noreturn]] void ThrowCups(const std::string &what) {
  throw Error(what + ": " + ToCp1250(QString::fromUtf8(cupsLastErrorString())));
}

// Passes the PDF on to the output file and keeps the system's reason for the first write
// that fails. Qt reports a full disk on a save file as "Unknown error"; the user should
// read "No space left on device".
class FailureKeepingSink : public QIODevice {
public:
  explicit FailureKeepingSink(QFileDevice &file) : file_(file) { open(QIODevice::WriteOnly); }

  /// The first failure's reason, empty while writing goes well.
  const QString &Failure() const { return failure_; }

protected:
  qint64 readData(char *, qint64) override { return -1; }
  qint64 writeData(const char *data, qint64 length) override {
    if (!failure_.isEmpty()) return -1;
    errno = 0;
    const qint64 written = file_.write(data, length);
    if (written != length) {
      const int reason = errno;
      failure_ = reason ? QString::fromLocal8Bit(std::strerror(reason)) : file_.errorString();
      return -1;
    }
    return written;
  }

private:
  QFileDevice &file_;
  QString failure_;
};

} // namespace

PrintJobSettings JobSettings(const QPrinter &printer, const QString &title) {
  PrintJobSettings s;
  s.layout = printer.pageLayout();
  s.resolution = printer.resolution();
  s.title = title;
  s.creator = printer.creator();
  if (printer.printRange() == QPrinter::PageRange) s.pages = printer.pageRanges();
  s.copies = std::max(1, printer.copyCount());
  s.collate = printer.collateCopies();
  s.reverse = printer.pageOrder() == QPrinter::LastPageFirst;
  if (printer.outputFormat() == QPrinter::PdfFormat)
    s.outputFile = printer.outputFileName();
  else
    s.printer = printer.printerName();
  s.duplex = printer.duplex();
  if (const QPrintEngine *engine = printer.printEngine())
    s.cupsOptions = engine->property(kCupsOptionsProperty).toStringList();
  return s;
}

std::vector<std::pair<QByteArray, QByteArray>> CupsJobOptions(const PrintJobSettings &s) {
  std::vector<std::pair<QByteArray, QByteArray>> options;
  const bool landscape = s.layout.orientation() == QPageLayout::Landscape;
  options.emplace_back("media", s.layout.pageSize().key().toLocal8Bit());
  if (s.copies > 1) {
    options.emplace_back("copies", QByteArray::number(s.copies));
    if (s.collate) options.emplace_back("Collate", "True");
  }
  switch (s.duplex) {
  case QPrinter::DuplexNone:
    options.emplace_back("sides", "one-sided");
    break;
  case QPrinter::DuplexAuto:
    options.emplace_back("sides", landscape ? "two-sided-short-edge" : "two-sided-long-edge");
    break;
  case QPrinter::DuplexLongSide:
    options.emplace_back("sides", "two-sided-long-edge");
    break;
  case QPrinter::DuplexShortSide:
    options.emplace_back("sides", "two-sided-short-edge");
    break;
  }
  if (landscape) options.emplace_back("landscape", "");
  if (s.reverse) options.emplace_back("outputorder", "reverse");
  for (qsizetype i = 0; i + 1 < s.cupsOptions.size(); i += 2)
    options.emplace_back(s.cupsOptions[i].toLocal8Bit(), s.cupsOptions[i + 1].toLocal8Bit());
  return options;
}

void SendToCups(const QString &pdfFile, const PrintJobSettings &settings) {
  const qsizetype slash = settings.printer.indexOf(u'/');
  const std::string name = Local(slash < 0 ? settings.printer : settings.printer.left(slash));
  const std::string instance = slash < 0 ? std::string() : Local(settings.printer.mid(slash + 1));
  if (name.empty()) throw Error("No printer was chosen");

  cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(),
                                       instance.empty() ? nullptr : instance.c_str());
  if (!dest) ThrowCups("Printer " + ToCp1250(QString::fromLocal8Bit(name.c_str())));
  struct Dest {
    cups_dest_t *d;
    ~Dest() { cupsFreeDests(1, d); }
  } destGuard{dest};
  cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
  if (!info) ThrowCups("Printer " + ToCp1250(QString::fromLocal8Bit(name.c_str())));
  struct Info {
    cups_dinfo_t *i;
    ~Info() { cupsFreeDestInfo(i); }
  } infoGuard{info};

  // The instance's saved defaults first, then what this job asks for.
  cups_option_t *options = nullptr;
  int count = 0;
  for (int i = 0; i < dest->num_options; ++i)
    count = cupsAddOption(dest->options[i].name, dest->options[i].value, count, &options);
  for (const auto &[option, value] : CupsJobOptions(settings))
    count = cupsAddOption(option.constData(), value.constData(), count, &options);
  struct Options {
    int &n;
    cups_option_t *&o;
    ~Options() { cupsFreeOptions(n, o); }
  } optionsGuard{count, options};

  QFile pdf(pdfFile);
  if (!pdf.open(QIODevice::ReadOnly)) throw Error(ToCp1250(pdf.errorString()));
  const std::string title = Local(settings.title);
  int job = 0;
  if (cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest, info, &job, title.c_str(), count, options) >
      IPP_STATUS_OK_CONFLICTING)
    ThrowCups("Cannot create the print job");
  // From here on a failure must take the job back out of the queue.
  try {
    if (cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest, info, job, title.c_str(), CUPS_FORMAT_PDF, 0,
                              nullptr, 1) != HTTP_STATUS_CONTINUE)
      ThrowCups("Cannot send the print job");
    QByteArray chunk;
    while (!(chunk = pdf.read(1 << 16)).isEmpty())
      if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, chunk.constData(),
                               static_cast<size_t>(chunk.size())) != HTTP_STATUS_CONTINUE)
        ThrowCups("Cannot send the print job");
    if (pdf.error() != QFileDevice::NoError) throw Error(ToCp1250(pdf.errorString()));
    if (cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, info) > IPP_STATUS_OK_CONFLICTING)
      ThrowCups("The printer did not take the job");
  } catch (...) {
    cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, job);
    throw;
  }
}

SpoolCanvas::SpoolCanvas(PrintJobSettings settings, QString spoolFolder, PrintProgress progress,
                         PrinterHandOver handOver)
    : settings_(std::move(settings)), spoolFolder_(std::move(spoolFolder)),
      progress_(std::move(progress)), handOver_(std::move(handOver)) {
  // A printer makes its own copies; a file gets them as pages.
  if (!settings_.outputFile.isEmpty() && settings_.copies > 1) {
    if (settings_.collate)
      runs_ = settings_.copies;
    else
      pageCopies_ = settings_.copies;
  }
}

SpoolCanvas::~SpoolCanvas() {
  if (!finished_) Discard();
}

int SpoolCanvas::PageWidth() const {
  return settings_.layout.paintRectPixels(settings_.resolution).width();
}

int SpoolCanvas::PageHeight() const {
  return settings_.layout.paintRectPixels(settings_.resolution).height();
}

void SpoolCanvas::Open() {
  if (!settings_.outputFile.isEmpty()) {
    // Written beside the chosen file and renamed over it when complete.
    file_ = std::make_unique<QSaveFile>(settings_.outputFile);
    output_ = file_.get();
  } else {
    if (settings_.printer.isEmpty()) throw Error("No printer was chosen");
    // The viewer's temp folder, unless it could not be made.
    const QString folder =
        !spoolFolder_.isEmpty() && QDir(spoolFolder_).exists() ? spoolFolder_ : QDir::tempPath();
    // Named as the viewer's partly written files, so that one left by a crash mid-job is
    // tidied with the folder at the next start.
    spool_ = std::make_unique<QTemporaryFile>(QDir(folder).filePath(
        QString::fromLatin1(kPartialFilePrefix.data(), int(kPartialFilePrefix.size())) +
        QStringLiteral("print-XXXXXX.pdf")));
    output_ = spool_.get();
  }
  if (!output_->open(QIODevice::WriteOnly))
    throw Error("Cannot write " + ToCp1250(output_->fileName()) + ": " +
                ToCp1250(output_->errorString()));
  sink_ = std::make_unique<FailureKeepingSink>(*output_);
  writer_ = std::make_unique<QPdfWriter>(sink_.get());
  writer_->setPageLayout(settings_.layout);
  writer_->setResolution(settings_.resolution);
  writer_->setTitle(settings_.title);
  writer_->setCreator(settings_.creator);
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(writer_.get())) throw Error("Printer selected is not valid");
}

bool SpoolCanvas::PageIsPrinted() const {
  return settings_.pages.isEmpty() || settings_.pages.contains(page_);
}

void SpoolCanvas::StartPage() {
  // The writer begins with a page of its own: only later pages need a new one.
  if (anyPage_ && !writer_->newPage()) throw Error("Printer error: cannot start a new page");
  anyPage_ = true;
}

void SpoolCanvas::BeginDoc() {
  if (stopped_ || finished_) throw Error("Printing in progress");
  if (!painter_) Open();
  page_ = 1;
  if (PageIsPrinted()) StartPage();
}

void SpoolCanvas::Record(Op op) {
  Tick();
  if (!painter_) throw Error("Printer is not currently printing");
  if (!PageIsPrinted()) return;
  painter_->save();
  op(*painter_);
  painter_->restore();
  if (pageCopies_ > 1) pageOps_.push_back(std::move(op));
}

void SpoolCanvas::RepeatPage() {
  if (PageIsPrinted())
    for (int copy = 1; copy < pageCopies_; ++copy) {
      StartPage();
      for (const Op &op : pageOps_) {
        painter_->save();
        op(*painter_);
        painter_->restore();
      }
    }
  pageOps_.clear();
}

void SpoolCanvas::NewPage() {
  Tick();
  if (!painter_) throw Error("Printer is not currently printing");
  RepeatPage();
  ++page_;
  if (PageIsPrinted()) StartPage();
}

void SpoolCanvas::TextOut(int x, int y, const QString &text, const QFont &font,
                          const QColor &colour) {
  Record([=](QPainter &p) { PaintTextOut(p, x, y, text, font, colour); });
}

void SpoolCanvas::StretchImage(const QRect &dest, const QImage &image, const QRect &source) {
  // The caller may reuse its image; this copy is shared until then.
  Record([=](QPainter &p) { PaintStretchImage(p, dest, image, source); });
}

void SpoolCanvas::Paint(const std::function<void(QPainter &)> &paint) { Record(paint); }

void SpoolCanvas::CheckOutput() const {
  // A full disk shows up here at once, not after the remaining pages are painted.
  if (!sink_) return;
  if (const QString &failure = static_cast<const FailureKeepingSink &>(*sink_).Failure();
      !failure.isEmpty())
    throw Error(ToCp1250(failure));
  if (output_->error() != QFileDevice::NoError) throw Error(ToCp1250(output_->errorString()));
}

void SpoolCanvas::Tick() {
  CheckOutput();
  if (!progress_) return;
  const qint64 total = total_ > 0 ? total_ * runs_ : 0;
  if (!progress_(runsDone_ * total_ + done_, total)) throw SilentAbort();
}

void SpoolCanvas::Progress(qint64 done, qint64 total) {
  done_ = done;
  total_ = total;
  Tick();
}

void SpoolCanvas::EndDoc() {
  Tick();
  if (!painter_) throw Error("Printer is not currently printing");
  RepeatPage();
  if (++runsDone_ < runs_) return;
  Finish();
}

void SpoolCanvas::Finish() {
  if (!anyPage_) throw Error("The chosen page range holds no page");
  painter_->end();
  painter_.reset();
  writer_.reset();
  CheckOutput();
  sink_.reset();
  // The last buffered bytes can meet a full disk too; say so in the system's words.
  errno = 0;
  if (!output_->flush())
    throw Error(
        ToCp1250(errno ? QString::fromLocal8Bit(std::strerror(errno)) : output_->errorString()));
  if (file_) {
    if (!file_->commit()) throw Error(ToCp1250(file_->errorString()));
    file_.reset();
  } else {
    spool_->close();
    handOver_(spool_->fileName(), settings_);
    spool_.reset(); // the printer has its own copy now
  }
  output_ = nullptr;
  finished_ = true;
}

void SpoolCanvas::Discard() {
  pageOps_.clear();
  if (painter_ && painter_->isActive()) painter_->end();
  painter_.reset();
  writer_.reset();
  sink_.reset();
  if (file_) file_->cancelWriting();
  file_.reset(); // an uncommitted save file takes its temporary file with it
  spool_.reset();
  output_ = nullptr;
}

void SpoolCanvas::Abort() {
  stopped_ = true;
  if (!finished_) Discard();
}

} // namespace velloran
