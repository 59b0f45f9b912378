// Where the main window starts: the place, size and splitter position remembered in the
// settings file, or the design size centred on the screen; either way fitted inside the
// screen's available area together with the window manager's frame, so that the title
// bar can always be reached.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace velloran {

class TProps;

/// The window's client area in device-independent pixels, whether it was maximized, and
/// the width of the tree beside the comment pane.
struct WindowPlacement {
  std::optional<QPoint> position; ///< none: centre it
  QSize size;                     ///< empty: the design size
  bool maximized = false;
  int treeWidth = -1; ///< -1: the design width
};

/// What the settings list remembers; entries that are missing or not numbers are left
/// at their defaults.
WindowPlacement ReadWindowPlacement(const TProps &settings);
void WriteWindowPlacement(TProps &settings, const WindowPlacement &placement);

/// The client rectangle for a window that asks for size at position (none: centred):
/// no larger than the available area less the frame, and moved inside it so that the
/// whole frame shows.
QRect FitInto(const std::optional<QPoint> &position, const QSize &size, const QRect &available,
              const QMargins &frame);

} // namespace velloran
