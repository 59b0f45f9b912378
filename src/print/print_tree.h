// The item tree printed as an indented list: an optional bold, underlined title, then
// one row per node with its state image, its icon and its text, at the screen's
// physical size.
#pragma once

#include "print/printer_canvas.h"

#include <QFont>
#include <QPixmap>
#include <QSize>

#include <functional>
#include <string>

namespace velloran {

class TQuorTreeNodes;
class TQuorTreeView;

/// An image list as printing sees it: the size of its pictures in screen pixels and a
/// way to draw picture n at a device pixel ratio. An empty list (no pixmap function)
/// stands for a tree without that list.
struct PrintImageList {
  QSize size;
  std::function<QPixmap(int index, qreal devicePixelRatio)> pixmap;

  bool Present() const { return static_cast<bool>(pixmap); }
};

/// What tree printing reads from the tree control.
struct TreePrintSource {
  const TQuorTreeNodes *nodes = nullptr;
  QFont font;                 ///< the tree's font, sized in screen pixels
  PrintImageList images;      ///< the item icons
  PrintImageList stateImages; ///< the state images shown before the icons
};

/// Receives the text of a failure that printing reports (Windows-1250).
using PrintErrorReport = std::function<void(const std::string &message)>;

/// Prints the whole tree, expanded or not, under the title (split into lines; empty for
/// none). Any failure aborts the job and is reported as "Błąd:\r" + message.
void PrintTree(PrinterCanvas &canvas, const TreePrintSource &tree, const QString &title,
               const PrintErrorReport &report);
/// The same, reporting a failure with the error dialog.
void PrintTree(PrinterCanvas &canvas, const TreePrintSource &tree, const QString &title);

/// The tree source of the viewer's tree: the item icons and state images of the tree
/// control and the given font.
TreePrintSource ViewerTreeSource(const TQuorTreeNodes *nodes, const QFont &font);
/// The tree source of a tree control: its nodes and its font.
TreePrintSource ViewerTreeSource(const TQuorTreeView &view);

} // namespace velloran
