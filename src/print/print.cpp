// The print command's dispatch and its dialogs.
#include "print/print.h"

#include "dialogs/message_dialog.h"
#include "support/datetime.h"
#include "support/qt_text.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

namespace velloran {

// The support library's error log (support/error_log.h).
void AppendToErrorLog(const std::string &message);

QString PrintTitle(const std::string &procedureName) {
  return QStringLiteral("Procedura: ") + FromCp1250(procedureName) + QStringLiteral(", wydruk: ") +
         FromCp1250(NowText());
}

void PrintTree(PrinterCanvas &canvas, const TreePrintSource &tree, const QString &title) {
  PrintTree(canvas, tree, title, [](const std::string &m) { ShowError(FromCp1250(m)); });
}

void PrintDiagram(PrinterCanvas &canvas, DiagramPrintSource &diagram, const QString &title) {
  PrintDiagram(canvas, diagram, title, [](const std::string &m) { AppendToErrorLog(m); });
}

void PrintNotes(QTextDocument &notes, const QString &title, QPrinter &printer) {
  printer.setDocName(title);
  notes.print(&printer);
}

void PrintActivePage(PrintPage page, const QString &title, PrintSources &sources,
                     QPrinter &printer) {
  switch (page) {
  case PrintPage::Tree: {
    QtPrinterCanvas canvas(printer);
    PrintTree(canvas, sources.tree, title);
    break;
  }
  case PrintPage::Diagram: {
    QtPrinterCanvas canvas(printer);
    PrintDiagram(canvas, sources.diagram, title);
    break;
  }
  case PrintPage::Notes:
    if (sources.notes) PrintNotes(*sources.notes, title, printer);
    break;
  }
}

bool ShowPrinterDialog(QPrinter &printer, QWidget *parent) {
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

void ShowPrintPreview(QPrinter &printer, QWidget *parent,
                      const std::function<void(QPrinter &)> &print) {
  QPrintPreviewDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("Podgląd wydruku"));
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&print](QPrinter *p) { print(*p); });
  dialog.exec();
}

} // namespace velloran
