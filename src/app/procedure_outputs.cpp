/*
 * Adds a separator and two toolbar actions for the open procedure. The first lists its documents
 * and opens the chosen one; the second exports its items as a table. Each action runs through
 * RunCommand and checks the window's file path when it fires.
 */
#include "app/procedure_outputs.h"

#include "app/main_window.h"
#include "dialogs/documents_dialog.h"
#include "dialogs/message_dialog.h"
#include "document/procedure_documents.h"
#include "export/export_grid.h"
#include "tree/icons.h"

#include <QAction>
#include <QToolBar>

namespace velloran {

void AddProcedureOutputActions(TForm1 *window, QToolBar *toolbar) {
  auto add = [&](const char *name, ToolbarImage image, const QString &hint,
                 std::function<void()> run) {
    QAction *action = toolbar->addAction(ToolbarIcon(image), hint);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(hint);
    action->setStatusTip(QString());
    QObject::connect(action, &QAction::triggered, window, [window, run = std::move(run)] {
      // The check runs on each trigger, so the actions stay on the toolbar but do nothing while
      // FilePath is empty.
      RunCommand([&] {
        if (!window->FilePath().isEmpty()) run();
      });
    });
  };
  toolbar->addSeparator();
  add("TBDokumenty", ToolbarImage::Documents, QStringLiteral("Dokumenty procedury"), [window] {
    ShowProcedureDocuments(window, window->OpenProcedure(), [window](const DocumentEntry &entry) {
      // The chosen entry's Index is looked up in the procedure tree when it is picked, and that
      // node supplies the document's title and record.
      const TQuorTreeNode *node = window->OpenProcedure().Tree.NodeAt(entry.Index);
      window->OpenItemDocument({node->DisplayText(), node->ItemRecord()});
    });
  });
  add("TBSkladniki", ToolbarImage::ItemsTable, QStringLiteral("Zestawienie składników ..."),
      [window] { ExportItemsTable(window, window->OpenProcedure()); });
}

} // namespace velloran
