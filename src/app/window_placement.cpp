/*
 * Reads and writes the main window's place, size, maximized flag and tree width as named settings
 * entries. FitInto then clamps a requested client rectangle, with the window manager's frame
 * around it, into the screen's available area.
 */
#include "app/window_placement.h"

#include "document/props.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace velloran {
namespace {

const char *const kLeft = "Form1.Left";
const char *const kTop = "Form1.Top";
const char *const kWidth = "Form1.Width";
const char *const kHeight = "Form1.Height";
const char *const kMaximized = "Form1.Maximized";
const char *const kTreeWidth = "Form1.TV.Width";

// The whole text must be a decimal number: empty text, "12px" or text out of int range gives
// nullopt.
std::optional<int> Number(const TProps &settings, const char *name) {
  const std::string text = settings.GetValue(name);
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

} // namespace

WindowPlacement ReadWindowPlacement(const TProps &settings) {
  WindowPlacement placement;
  const auto left = Number(settings, kLeft), top = Number(settings, kTop);
  // A position needs both coordinates; with either missing, the window is centred.
  if (left && top) placement.position = QPoint(*left, *top);
  const auto width = Number(settings, kWidth), height = Number(settings, kHeight);
  // Zero or negative sizes are ignored, leaving the size empty, which selects the design size.
  if (width && height && *width > 0 && *height > 0) placement.size = QSize(*width, *height);
  placement.maximized = settings.GetValue(kMaximized) == "T";
  if (const auto tree = Number(settings, kTreeWidth); tree && *tree >= 0)
    placement.treeWidth = *tree;
  return placement;
}

void WriteWindowPlacement(TProps &settings, const WindowPlacement &placement) {
  if (placement.position) {
    settings.SetValue(kLeft, std::to_string(placement.position->x()));
    settings.SetValue(kTop, std::to_string(placement.position->y()));
  }
  if (!placement.size.isEmpty()) {
    settings.SetValue(kWidth, std::to_string(placement.size.width()));
    settings.SetValue(kHeight, std::to_string(placement.size.height()));
  }
  // Written on every call, unlike the position and size, which are written only when known.
  settings.SetValue(kMaximized, placement.maximized ? "T" : "N");
  if (placement.treeWidth >= 0) settings.SetValue(kTreeWidth, std::to_string(placement.treeWidth));
}

QRect FitInto(const std::optional<QPoint> &position, const QSize &size, const QRect &available,
              const QMargins &frame) {
  const QSize room = available.size().shrunkBy(frame);
  // The client shrinks to fit the room left after the frame, but is never smaller than 1×1, even
  // when the frame is larger than the area.
  const QSize client = size.boundedTo(room).expandedTo(QSize(1, 1));
  QRect outer(QPoint(), client.grownBy(frame));
  if (position)
    outer.moveTopLeft(*position - QPoint(frame.left(), frame.top()));
  else
    outer.moveCenter(available.center());
  // Inside the area, the title bar first where the window is taller than the area.
  outer.moveLeft(
      std::max(available.left(), std::min(outer.left(), available.right() + 1 - outer.width())));
  outer.moveTop(
      std::max(available.top(), std::min(outer.top(), available.bottom() + 1 - outer.height())));
  return QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), client);
}

} // namespace velloran
