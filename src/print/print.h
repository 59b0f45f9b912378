// Printing of the "Drzewo" and "Diagram" pages. The main window shows the printer
// dialog first and passes the printer the user confirmed, with the page title
// ("Procedura: " + name + ", wydruk: " + date and time).
#pragma once

#include <QString>

class QPrinter;

namespace velloran {

class TQuorTreeView;
class DiagramView;

/// Prints every node of the tree, expanded or not, as an indented list with each node's
/// state image, icon and text in the tree's font, at the screen's physical size, under
/// the title. Failures are reported by the function itself.
void PrintTree(QPrinter &printer, const TQuorTreeView &tree, const QString &title);

/// Prints the diagram in page-high strips of a page-wide picture, at the screen's
/// physical size, under the title. Failures are logged and the job is aborted.
void PrintDiagram(QPrinter &printer, DiagramView &diagram, const QString &title);

} // namespace velloran
