// The print command's dispatch and its dialogs.
#include "print/print.h"

#include "diagram/diagram_view.h"
#include "dialogs/message_dialog.h"
#include "support/datetime.h"
#include "support/error_log.h"
#include "support/qt_text.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTextDocument>

namespace velloran {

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

DiagramPrintSource ViewerDiagramSource(DiagramView &view) {
  DiagramPrintSource source;
  source.font = view.font();
  source.surfaceHeight = view.surfaceSize().height();
  source.resetScroll = [&view] {
    view.horizontalScrollBar()->setValue(0);
    view.verticalScrollBar()->setValue(0);
  };
  // Only what meets the bitmap is drawn; the rest would fall outside it anyway.
  source.drawConnectors = [&view](QPainter &p, const QRect &area) { view.drawConnectors(p, area); };
  source.paintElements = [&view](QPainter &p, const QRect &area) {
    for (int i = 0; i < view.diagram().Count(); ++i)
      if (view.elementRect(i).intersects(area)) view.paintElement(p, i);
  };
  return source;
}

void PrintTree(QPrinter &printer, const TQuorTreeView &tree, const QString &title) {
  QtPrinterCanvas canvas(printer);
  PrintTree(canvas, ViewerTreeSource(tree), title);
}

void PrintDiagram(QPrinter &printer, DiagramView &diagram, const QString &title) {
  QtPrinterCanvas canvas(printer);
  DiagramPrintSource source = ViewerDiagramSource(diagram);
  PrintDiagram(canvas, source, title);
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
