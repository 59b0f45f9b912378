// The diagram printed as it looks on screen: a bold, underlined title line, then the
// diagram drawn into a bitmap one page wide and copied in page-high strips.
#pragma once

#include "print/print_tree.h"
#include "print/printer_canvas.h"

#include <QFont>

#include <functional>

class QPainter;

namespace velloran {

class TDiagram;

/// What diagram printing needs of the diagram and its view.
struct DiagramPrintSource {
  QFont font;            ///< the drawing surface's font, sized in screen pixels
  int surfaceHeight = 0; ///< the whole scrollable height, at least the visible height
  /// Scrolls the view to its top-left corner, so element positions are diagram
  /// coordinates.
  std::function<void()> resetScroll;
  /// Shadows, parent connectors and document links, in diagram coordinates; area is the
  /// part of the diagram the bitmap holds (what lies outside it may be left out).
  std::function<void(QPainter &, const QRect &area)> drawConnectors;
  /// Every element at its place, in creation order, each with its own painting.
  std::function<void(QPainter &, const QRect &area)> paintElements;
};

/// Prints the diagram under a one-line title. A failure aborts the job and goes to
/// the report as "[1DZmMw2JziKL] " + message; nothing is shown.
void PrintDiagram(PrinterCanvas &canvas, DiagramPrintSource &diagram, const QString &title,
                  const PrintErrorReport &report);
/// The same, writing a failure to the error log.
void PrintDiagram(PrinterCanvas &canvas, DiagramPrintSource &diagram, const QString &title);

} // namespace velloran
