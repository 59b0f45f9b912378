// The print command's entry points: printing the tree, the diagram or the notes page on
// a QPrinter, and the print preview reached from the print button's menu.
#pragma once

#include "print/print_diagram.h"
#include "print/print_tree.h"

#include <QString>

#include <functional>
#include <string>

class QAction;
class QPrinter;
class QTextDocument;
class QToolBar;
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

/// The notes through the rich text document's own printing.
void PrintNotes(QTextDocument &notes, const QString &title, QPrinter &printer);

/// Shows the print preview; print draws the pages on the printer the preview gives it.
void ShowPrintPreview(QPrinter &printer, QWidget *parent,
                      const std::function<void(QPrinter &)> &print);

/// Gives the toolbar button of the print action a drop-down menu with "Podgląd wydruku",
/// which runs preview; a click on the button itself still prints.
void AddPrintPreviewMenu(QToolBar *toolbar, QAction *printAction,
                         const std::function<void()> &preview);

} // namespace velloran
