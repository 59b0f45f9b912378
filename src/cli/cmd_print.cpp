// velloran-cli print FILE --page tree|diagram|notes --pdf OUT.pdf [--title T]: the
// viewer's printing code on a PDF printer, for batch printing and for tests.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "diagram/diagram_view.h"
#include "print/print.h"
#include "support/rich_text.h"
#include "tree/icons.h"
#include "tree/tree_view.h"

#include <QApplication>
#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QTextEdit>

#include <cstdio>
#include <memory>

namespace velloran::cli {

int RunPrint(const std::vector<std::string> &argv) {
  Args args = ParseArgs(argv, {}, {"--page", "--pdf", "--title", "--password"});
  if (args.positional.size() != 1) throw UsageError("expects one FILE");
  const std::string *pageName = args.Value("--page");
  const std::string *pdf = args.Value("--pdf");
  if (!pageName) throw UsageError("--page is required");
  if (!pdf || pdf->empty()) throw UsageError("--pdf is required");
  PrintPage page;
  if (*pageName == "tree")
    page = PrintPage::Tree;
  else if (*pageName == "diagram")
    page = PrintPage::Diagram;
  else if (*pageName == "notes")
    page = PrintPage::Notes;
  else
    throw UsageError("--page must be tree, diagram or notes");

  EnsureQtApplication(true); // printing needs fonts, screen metrics and widgets
  Procedure proc;
  if (!OpenProcedure(args.positional[0], args, proc)) return kFailure;
  const std::string *titleArg = args.Value("--title");
  const QString title =
      titleArg ? QString::fromStdString(*titleArg) : PrintTitle(proc.Fields.ProcedureName);

  // The printer only says that it could not start; name the file and the reason instead.
  QFile out(QString::fromStdString(*pdf));
  if (!out.open(QIODevice::WriteOnly)) {
    std::fprintf(stderr, "velloran-cli print: cannot write %s: %s\n", pdf->c_str(),
                 out.errorString().toLocal8Bit().constData());
    return kFailure;
  }
  out.close();

  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(*pdf));
  printer.setPageSize(QPageSize(QPageSize::A4));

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
    QtPrinterCanvas canvas(printer);
    PrintTree(canvas, ViewerTreeSource(&proc.Tree, view.font()), title, report);
    break;
  }
  case PrintPage::Diagram: {
    // The diagram as the "Diagram" page shows it; building it drops the "Termin", "OI"
    // and "WI" items from the tree, as showing the page does.
    DiagramView view;
    view.setIconProvider([](int index) { return ItemPixmap(index); });
    view.rebuild(proc.Tree);
    QtPrinterCanvas canvas(printer);
    DiagramPrintSource source = ViewerDiagramSource(view);
    PrintDiagram(canvas, source, title, report);
    break;
  }
  case PrintPage::Notes: {
    // The notes as the "Notatki" page's read-only rich text view holds them.
    QTextEdit notes;
    notes.setReadOnly(true);
    LoadTextIntoRichEdit(proc.Fields.NotesText, &notes);
    PrintNotes(*notes.document(), title, printer);
    break;
  }
  }
  return failed ? kFailure : kOk;
}

} // namespace velloran::cli
