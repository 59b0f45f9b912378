// Tree printing: one row per node, indented by the node's level in the tree text, each
// icon going through a small white cell bitmap.
#include "print/print_tree.h"

#include "print/print_common.h"
#include "support/cp1250.h"
#include "support/error.h"
#include "support/qt_text.h"
#include "tree/icons.h"
#include "tree/node_tree.h"
#include "tree/tree_text.h"
#include "tree/tree_view.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <exception>

namespace velloran {

namespace {

// Prints icons through one reusable cell: cleared white, the picture drawn at its
// top-left corner, the whole cell copied to the printer.
class ImageCell {
public:
  ImageCell(int width, int height)
      : width_(width), height_(height),
        image_(std::max(1, qRound(width * kPrintBitmapPixelRatio)),
               std::max(1, qRound(height * kPrintBitmapPixelRatio)), QImage::Format_RGB32) {
    image_.setDevicePixelRatio(kPrintBitmapPixelRatio);
  }

  void Print(PrinterCanvas &canvas, const PrintImageList &list, int index, const QRect &dest) {
    image_.fill(Qt::white);
    const QPixmap picture = list.pixmap(index, kPrintBitmapPixelRatio);
    if (!picture.isNull()) {
      QPainter p(&image_);
      p.drawPixmap(0, 0, picture);
    }
    canvas.StretchImage(dest, image_, image_.rect());
  }

  int Width() const { return width_; }
  int Height() const { return height_; }

private:
  int width_, height_;
  QImage image_;
};

void PrintTreeJob(PrinterCanvas &canvas, const TreePrintSource &tree, const QString &title) {
  const std::string treeText = tree.nodes ? SaveTreeText(*tree.nodes) : std::string();
  const std::vector<std::string_view> lines = SplitLines(treeText);
  const QStringList titleLines = SplitLines(title);

  canvas.BeginDoc();

  const QFontMetrics metrics(tree.font);
  const int textHeight = metrics.height();
  int rowHeight = textHeight;
  int cellWidth = metrics.horizontalAdvance(QLatin1Char('X'));
  const PrintImageList &sizing = tree.images.Present() ? tree.images : tree.stateImages;
  if (sizing.Present()) {
    if (sizing.size.height() > rowHeight) rowHeight = sizing.size.height() + 2;
    if (sizing.size.width() > cellWidth) cellWidth = sizing.size.width() + 2;
  }
  ImageCell cell(cellWidth, rowHeight);

  const int ppiX = canvas.PixelsPerInchX();
  const int ppiY = canvas.PixelsPerInchY();
  const int screen = ScreenPixelsPerInch();
  const auto X = [&](int v) { return MulDiv(v, ppiX, screen); };
  const auto Y = [&](int v) { return MulDiv(v, ppiY, screen); };
  const int pageHeight = canvas.PageHeight();

  int y = 10;
  const auto nextRow = [&](int height) {
    y += height;
    if (Y(y + 40) > pageHeight) {
      canvas.NewPage();
      y = 10;
    }
  };

  const QFont rowFont = PrinterFont(tree.font, screen);
  if (!title.isEmpty()) {
    QFont titleFont = rowFont;
    titleFont.setBold(true);
    titleFont.setUnderline(true);
    for (const QString &line : titleLines) {
      canvas.TextOut(X(40), Y(y), line, titleFont, Qt::black);
      nextRow(textHeight);
    }
    y += textHeight; // an empty row under the title
  }

  const int count = tree.nodes ? tree.nodes->Count() : 0;
  for (int i = 0; i < count; ++i) {
    const TQuorTreeNode *node = tree.nodes->NodeAt(i);
    const std::string_view line = i < static_cast<int>(lines.size()) ? lines[i] : "";
    int x = 10 + 20 * static_cast<int>(std::count(line.begin(), line.end(), '\t'));
    const auto printIcon = [&](const PrintImageList &list, int index) {
      cell.Print(canvas, list, index, QRect(X(x), Y(y), X(cell.Width()), Y(cell.Height())));
      x += list.size.width() + 4;
    };
    if (tree.stateImages.Present() && node->StateIndex() >= 0)
      printIcon(tree.stateImages, node->StateIndex());
    if (tree.images.Present() && node->ImageIndex() >= 0)
      printIcon(tree.images, node->ImageIndex());
    const QColor colour = node->LinkText().empty() ? QColor(Qt::black) : QColor(0, 0, 255);
    canvas.TextOut(X(x), Y(y), FromCp1250(node->DisplayText()), rowFont, colour);
    nextRow(rowHeight);
  }

  canvas.EndDoc();
}

} // namespace

void PrintTree(PrinterCanvas &canvas, const TreePrintSource &tree, const QString &title,
               const PrintErrorReport &report) {
  try {
    PrintTreeJob(canvas, tree, title);
  } catch (const std::exception &e) {
    canvas.Abort();
    report(Utf8ToCp1250("Błąd:\r") + e.what());
  }
}

} // namespace velloran

namespace velloran {

TreePrintSource ViewerTreeSource(const TQuorTreeNodes *nodes, const QFont &font) {
  return {nodes,
          font,
          {QSize(16, 16), [](int i, qreal dpr) { return ItemPixmap(i, dpr); }},
          {QSize(8, 16), [](int i, qreal dpr) { return StatePixmap(i, dpr); }}};
}

TreePrintSource ViewerTreeSource(const TQuorTreeView &view) {
  return ViewerTreeSource(view.Items(), view.font());
}

} // namespace velloran
