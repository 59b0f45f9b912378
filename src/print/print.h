// The print command's entry points: the printer dialog, the print preview, and
// printing the active page (the tree, the diagram or the notes) on a QPrinter.
#pragma once

#include "print/print_diagram.h"
#include "print/print_tree.h"

#include <QString>

#include <functional>
#include <string>

class QPrinter;
class QTextDocument;
class QWidget;

namespace velloran {

class DiagramView;
class TQuorTreeView;

/// The main window's pages, in tab order.
enum class PrintPage { Tree, Diagram, Notes };

/// The print job title: "Procedura: " + name + ", wydruk: " + the local date and time.
QString PrintTitle(const std::string &procedureName);

/// The diagram source of the diagram page: its font, its drawing surface, its scroll
/// view and its painting.
DiagramPrintSource ViewerDiagramSource(DiagramView &view);

/// Prints every node of the tree, expanded or not, under the title; failures are shown
/// with the error dialog.
void PrintTree(QPrinter &printer, const TQuorTreeView &tree, const QString &title);
/// Prints the diagram under the title; failures are logged and the job is aborted.
void PrintDiagram(QPrinter &printer, DiagramView &diagram, const QString &title);

/// What the print command can print; the main window fills the parts it has.
struct PrintSources {
  TreePrintSource tree;
  DiagramPrintSource diagram;
  QTextDocument *notes = nullptr;
};

/// Prints one page on the printer. Tree failures are shown with the error dialog,
/// diagram failures go to the error log only. The notes print through the document's
/// own printing, with the title as the job's document name.
void PrintActivePage(PrintPage page, const QString &title, PrintSources &sources,
                     QPrinter &printer);

/// The notes through the rich text document's own printing.
void PrintNotes(QTextDocument &notes, const QString &title, QPrinter &printer);

/// Shows the printer dialog; true when the user confirmed it.
bool ShowPrinterDialog(QPrinter &printer, QWidget *parent);

/// Shows the print preview; print draws the pages on the printer the preview gives it.
void ShowPrintPreview(QPrinter &printer, QWidget *parent,
                      const std::function<void(QPrinter &)> &print);

} // namespace velloran
