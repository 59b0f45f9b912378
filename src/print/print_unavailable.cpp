// Stand-in for the tree and diagram printing until their implementation joins the
// build: the print command reports plainly that this page cannot be printed yet instead
// of printing nothing. Delete this file when print_tree/print_diagram arrive.
#include "print/print.h"

#include "support/cp1250.h"
#include "support/error.h"

namespace velloran {

void PrintTree(QPrinter &, const TQuorTreeView &, const QString &) {
  throw Error(Utf8ToCp1250("Drukowanie drzewa nie jest jeszcze dostępne."));
}

void PrintDiagram(QPrinter &, DiagramView &, const QString &) {
  throw Error(Utf8ToCp1250("Drukowanie diagramu nie jest jeszcze dostępne."));
}

} // namespace velloran
