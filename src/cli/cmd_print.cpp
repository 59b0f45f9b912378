// velloran-cli print FILE --page tree|diagram|notes (--pdf OUT.pdf | --printer NAME)
// [--title T] [--pages RANGES] [--copies N [--collate]]: the viewer's printing code writing
// a PDF or printing through CUPS, for batch printing and for tests. The PDF appears, or the
// job reaches the printer, only once it is complete.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "diagram/diagram_view.h"
#include "print/print.h"
#include "support/rich_text.h"
#include "tree/icons.h"
#include "tree/tree_view.h"

#include <QApplication>
#include <QPageRanges>
#include <QPageSize>
#include <QPrinter>
#include <QSaveFile>
#include <QTextEdit>

#include <cstdio>
#include <memory>

namespace velloran::cli {

int RunPrint(const std::vector<std::string> &argv) {
  Args args =
      ParseArgs(argv, {"--collate"},
                {"--page", "--pdf", "--printer", "--title", "--password", "--pages", "--copies"});
  if (args.positional.size() != 1) throw UsageError("expects one FILE");
  const std::string *pageName = args.Value("--page");
  const std::string *pdf = args.Value("--pdf");
  const std::string *printerName = args.Value("--printer");
  if (!pageName) throw UsageError("--page is required");
  if ((pdf && printerName) || (!pdf && !printerName) || (pdf && pdf->empty()) ||
      (printerName && printerName->empty()))
    throw UsageError("either --pdf or --printer is required");
  PrintPage page;
  if (*pageName == "tree")
    page = PrintPage::Tree;
  else if (*pageName == "diagram")
    page = PrintPage::Diagram;
  else if (*pageName == "notes")
    page = PrintPage::Notes;
  else
    throw UsageError("--page must be tree, diagram or notes");
  QPageRanges pages;
  if (const std::string *ranges = args.Value("--pages")) {
    pages = QPageRanges::fromString(QString::fromStdString(*ranges));
    if (pages.isEmpty()) throw UsageError("--pages must be page numbers and ranges, e.g. 2-3,5");
  }
  int copies = 1;
  if (const std::string *n = args.Value("--copies")) {
    bool ok = false;
    copies = QString::fromStdString(*n).toInt(&ok);
    if (!ok || copies < 1 || copies > 999) throw UsageError("--copies must be 1 to 999");
  }

  EnsureQtApplication(true); // printing needs fonts, screen metrics and widgets
  Procedure proc;
  if (!OpenProcedure(args.positional[0], args, proc)) return kFailure;
  const std::string *titleArg = args.Value("--title");
  const QString title =
      titleArg ? QString::fromStdString(*titleArg) : PrintTitle(proc.Fields.ProcedureName);

  // The printer only says that it could not start; name the file and the reason instead.
  // The check leaves the file as it is: the job replaces it only once it is complete.
  if (pdf) {
    QSaveFile probe(QString::fromStdString(*pdf));
    if (!probe.open(QIODevice::WriteOnly)) {
      std::fprintf(stderr, "velloran-cli print: cannot write %s: %s\n", pdf->c_str(),
                   probe.errorString().toLocal8Bit().constData());
      return kFailure;
    }
    probe.cancelWriting();
  }

  QPrinter printer(QPrinter::HighResolution);
  if (pdf) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(*pdf));
  } else {
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(QString::fromStdString(*printerName));
    if (printer.printerName() != QString::fromStdString(*printerName)) {
      std::fprintf(stderr, "velloran-cli print: no printer %s\n", printerName->c_str());
      return kFailure;
    }
  }
  printer.setPageSize(QPageSize(QPageSize::A4));
  if (!pages.isEmpty()) {
    printer.setPrintRange(QPrinter::PageRange);
    printer.setPageRanges(pages);
  }
  printer.setCopyCount(copies);
  printer.setCollateCopies(args.Has("--collate"));

  // Failures are the printing code's own messages; here they go to stderr instead of a
  // dialog or the log.
  bool failed = false;
  const PrintErrorReport report = [&failed](const std::string &message) {
    PrintMessage(message);
    failed = true;
  };

  switch (page) {
  case PrintPage::Tree: {
    const TQuorTreeView view; // for the tree's own font
    const TreePrintSource source = ViewerTreeSource(&proc.Tree, view.font());
    RunPrintJob(printer, title, {},
                [&](PrinterCanvas &canvas) { PrintTree(canvas, source, title, report); });
    break;
  }
  case PrintPage::Diagram: {
    // The diagram as the "Diagram" page shows it; building it drops the "Termin", "OI"
    // and "WI" items from the tree, as showing the page does.
    DiagramView view;
    view.setIconProvider([](int index, qreal dpr) { return ItemPixmap(index, dpr); });
    view.rebuild(proc.Tree);
    DiagramPrintSource source = ViewerDiagramSource(view);
    RunPrintJob(printer, title, {},
                [&](PrinterCanvas &canvas) { PrintDiagram(canvas, source, title, report); });
    break;
  }
  case PrintPage::Notes: {
    // The notes as the "Notatki" page's read-only rich text view holds them.
    QTextEdit notes;
    notes.setReadOnly(true);
    LoadTextIntoRichEdit(proc.Fields.NotesText, &notes);
    RunPrintJob(printer, title, {},
                [&](PrinterCanvas &canvas) { PrintNotes(canvas, *notes.document(), report); });
    break;
  }
  }
  return failed ? kFailure : kOk;
}

} // namespace velloran::cli
