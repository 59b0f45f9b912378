// The print command's dispatch and its dialogs.
#include "print/print.h"

#include "support/rich_text.h"

#include "diagram/diagram_view.h"
#include "dialogs/message_dialog.h"
#include "support/datetime.h"
#include "support/error_log.h"
#include "support/qt_text.h"

#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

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
  PrintRichText(notes, printer);
}

void ShowPrintPreview(QPrinter &printer, QWidget *parent,
                      const std::function<void(QPrinter &)> &print) {
  QPrintPreviewDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("Podgląd wydruku"));
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&print](QPrinter *p) { print(*p); });
  dialog.exec();
}

void AddPrintPreviewMenu(QToolBar *toolbar, QAction *printAction,
                         const std::function<void()> &preview) {
  auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(printAction));
  if (!button) return;
  auto *menu = new QMenu(button);
  QAction *action = menu->addAction(QStringLiteral("Podgląd wydruku"));
  action->setObjectName(QStringLiteral("PrintPreview"));
  QObject::connect(action, &QAction::triggered, button, [preview] { preview(); });
  button->setMenu(menu);
  button->setPopupMode(QToolButton::MenuButtonPopup);
}

} // namespace velloran
