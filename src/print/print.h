// The print command's entry points: printing the tree, the diagram or the notes page on
// the printer the user confirmed, the printer dialog's choices, and the print preview
// reached from the print button's menu.
#pragma once

#include "print/print_diagram.h"
#include "print/print_notes.h"
#include "print/print_tree.h"

#include <QString>

#include <functional>
#include <string>

class QAction;
class QPrintDialog;
class QPrinter;
class QTextDocument;
class QToolBar;
class QWidget;

namespace velloran {

class DiagramView;
class TQuorTreeView;

/// The main window's pages, in tab order.
enum class PrintPage { Tree, Diagram, Notes };

/// Where the viewer's print jobs run.
struct PrintJobContext {
  /// The window a progress window belongs to; without one (the command line) a job shows
  /// none and cannot be cancelled.
  QWidget *window = nullptr;
  /// Holds a printer job's PDF until the printer has it (the viewer's temp folder);
  /// empty: the system's temporary folder.
  QString spoolFolder;
};

/// The print job title: "Procedura: " + name + ", wydruk: " + the local date and time.
QString PrintTitle(const std::string &procedureName);

/// The diagram source of the diagram page: its font, its extent, its scroll view and its
/// painting as printing uses it.
DiagramPrintSource ViewerDiagramSource(DiagramView &view);

/// Runs a printing routine on a printer. A preview's pages are painted on directly; any
/// other printer gets a spool job (a PDF of our own handed over only when complete),
/// painted once per collated copy of a file. The title names the job.
void RunPrintJob(QPrinter &printer, const QString &title, const PrintJobContext &context,
                 const std::function<void(PrinterCanvas &)> &routine);

/// Prints every node of the tree, expanded or not, under the title; a failure is shown
/// with the error dialog.
void PrintTree(QPrinter &printer, const TQuorTreeView &tree, const QString &title,
               const PrintJobContext &context = {});
/// Prints the diagram under the title; a failure is shown with the error dialog and
/// logged with its tag.
void PrintDiagram(QPrinter &printer, DiagramView &diagram, const QString &title,
                  const PrintJobContext &context = {});
/// Prints the notes page by page; the title is the job's document name. A failure is
/// shown with the error dialog.
void PrintNotes(QTextDocument &notes, const QString &title, QPrinter &printer,
                const PrintJobContext &context = {});

/// Makes the printer dialog offer only what printing honours: the page order cannot be
/// reversed in a PDF file, and the colour choice never reaches a PDF.
void PreparePrintDialog(QPrintDialog &dialog);

/// Shows the print preview; print draws the pages on the printer the preview gives it.
/// Printing from the preview takes the same way as the print command.
void ShowPrintPreview(QPrinter &printer, QWidget *parent,
                      const std::function<void(QPrinter &)> &print);

/// Gives the toolbar button of the print action a drop-down menu with "Podgląd wydruku",
/// which runs preview; a click on the button itself still prints.
void AddPrintPreviewMenu(QToolBar *toolbar, QAction *printAction,
                         const std::function<void()> &preview);

} // namespace velloran
