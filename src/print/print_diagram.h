// The diagram printed as it looks on screen, at the screen's physical size: a bold,
// underlined title line, then the diagram cut into pages, page-wide columns from left to
// right and page-high strips from top to bottom, each page drawn into a bitmap of its
// own.
#pragma once

#include "diagram/geometry.h"
#include "print/print_tree.h"
#include "print/printer_canvas.h"

#include <QFont>
#include <QSize>

#include <functional>
#include <vector>

class QPainter;

namespace velloran {

/// What diagram printing needs of the diagram and its view.
struct DiagramPrintSource {
  QFont font;   ///< the drawing surface's font, sized in screen pixels
  QSize extent; ///< right and bottom edge of everything drawn; nothing beyond is printed
  /// Scrolls the view to its top-left corner, so element positions are diagram
  /// coordinates.
  std::function<void()> resetScroll;
  /// The rectangles element i draws (see TDiagram::Marks): pages none meets are left out.
  int elements = 0;
  std::function<void(int element, std::vector<DiagramRect> &out)> marks;
  /// Paints the part of the diagram inside area (diagram coordinates): shadows,
  /// connectors and links, then the elements, each with its own painting. Nothing
  /// outside area may change.
  std::function<void(QPainter &, const QRect &area)> paint;
};

/// Prints the diagram under a one-line title. A failure aborts the job and goes to the
/// report as "[1DZmMw2JziKL] " + message; a cancelled job is dropped quietly.
void PrintDiagram(PrinterCanvas &canvas, DiagramPrintSource &diagram, const QString &title,
                  const PrintErrorReport &report);
/// The same, showing a failure with the error dialog and keeping the tagged line in the
/// error log.
void PrintDiagram(PrinterCanvas &canvas, DiagramPrintSource &diagram, const QString &title);

/// The tag of a failed diagram print in the error log.
inline constexpr char kDiagramPrintErrorTag[] = "[1DZmMw2JziKL] ";

} // namespace velloran
