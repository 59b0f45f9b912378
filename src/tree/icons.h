// The item icons (56 pictures of 16 x 16), the state images (3 of 8 x 16) and the
// toolbar images, drawn by the program itself so they stay sharp at any scale.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace velloran {

constexpr int kItemIconCount = 56;
constexpr int kStateImageCount = 3;

/// Item icon n (0..55) at 16 x 16 logical pixels; a null pixmap for any other n.
QPixmap ItemPixmap(int index, qreal devicePixelRatio = 1.0);
/// State image n (0..2) at 8 x 16 logical pixels; image 0 is blank.
QPixmap StatePixmap(int index, qreal devicePixelRatio = 1.0);

/// The toolbar's pictures, in the order of the buttons.
enum class ToolbarImage {
  Open,     ///< open a procedure
  Document, ///< open the item's document
  ProcedureProps,
  ItemProps,
  Expand,
  Collapse,
  Print,
  Info,
  Documents,  ///< every document of the procedure at once
  ItemsTable, ///< the items as a table
};

/// The toolbar image: the desktop theme's icon when it has one, else our own drawing
/// (at 1x, 1.5x and 2x).
QIcon ToolbarIcon(ToolbarImage image);
/// Our own drawing of a toolbar image, without the theme.
QIcon BundledToolbarIcon(ToolbarImage image);
/// The program's own icon (window icon and desktop icon), drawn at any size.
QIcon ApplicationIcon();

} // namespace velloran
