// The procedure notes printed as the rich text view would print them: laid out on pages
// of the printable area with 2 cm margins, the page number at the bottom right.
#pragma once

#include "print/print_tree.h"
#include "print/printer_canvas.h"

class QTextDocument;

namespace velloran {

/// Prints the notes page by page. A failure aborts the job and is reported as
/// "Błąd:\r" + message; a cancelled job is dropped quietly.
void PrintNotes(PrinterCanvas &canvas, const QTextDocument &notes, const PrintErrorReport &report);

} // namespace velloran
