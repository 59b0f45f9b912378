// Tree printing: one row per node, indented by the node's depth, each icon going through
// a small white cell bitmap.
#include "print/print_tree.h"

#include "print/print_common.h"
#include "support/cp1250.h"
#include "support/error.h"
#include "support/qt_text.h"
#include "tree/icons.h"
#include "tree/node_tree.h"
#include "tree/tree_view.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace velloran {

namespace {

// Prints icons through one reusable cell: cleared white, the picture drawn at its
// top-left corner, the whole cell copied to the printer.
class ImageCell {
public:
  ImageCell(int width, int height)
      : width_(width), height_(height),
        image_(std::max(1, width * kPrintBitmapPixelRatio),
               std::max(1, height * kPrintBitmapPixelRatio), QImage::Format_RGB32) {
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

// The part of a row's text that can reach the page: glyphs are at least half a pixel
// wide, so more characters than this could not fit in width pixels. A text of many
// megabytes is thus never converted or laid out whole.
QString VisibleText(const std::string &text, long long width) {
  const auto keep = static_cast<size_t>(std::clamp<long long>(2 * width + 16, 0, 1 << 20));
  return FromCp1250(std::string_view(text).substr(0, keep));
}

void PrintTreeJob(PrinterCanvas &canvas, const TreePrintSource &tree, const QString &title) {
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
  // Rows run off the right edge of the paper; what starts beyond it is not drawn at all.
  const long long pageWidth =
      ppiX > 0 ? static_cast<long long>(canvas.PageWidth()) * screen / ppiX : 0;

  // Rows fall on pages by the running y as always, but a page goes to the printer only
  // when something is drawn on it: a tree that fills its last page exactly ends there, and
  // the pages of rows lying wholly beyond the right edge are not printed white.
  int y = 10;
  bool breakDue = false;
  int gapAfterBreak = 0;
  int page = 0;        // the page the running y is on
  int printedPage = 0; // the page the printer is on
  bool inked = false;  // something has been drawn on the printer's page
  const auto startRow = [&] {
    if (breakDue) {
      ++page;
      y = 10 + gapAfterBreak;
      breakDue = false;
    }
    gapAfterBreak = 0;
  };
  const auto onPage = [&] {
    if (page != printedPage) {
      if (inked) canvas.NewPage();
      printedPage = page;
    }
    inked = true;
  };
  const auto endRow = [&](int height) {
    y += height;
    if (Y(y + 40) > pageHeight) breakDue = true;
  };

  const QFont rowFont = PrinterFont(tree.font, screen);
  if (!title.isEmpty()) {
    QFont titleFont = rowFont;
    titleFont.setBold(true);
    titleFont.setUnderline(true);
    for (const QString &line : titleLines) {
      startRow();
      onPage();
      canvas.TextOut(X(40), Y(y), line, titleFont, Qt::black);
      endRow(textHeight);
    }
    // An empty row under the title, on the next page if the title filled this one.
    if (breakDue)
      gapAfterBreak = textHeight;
    else
      y += textHeight;
  }

  const int count = tree.nodes ? tree.nodes->Count() : 0;
  for (int i = 0; i < count; ++i) {
    const TQuorTreeNode *node = tree.nodes->NodeAt(i);
    startRow();
    long long x = 10 + 20LL * node->Depth();
    const auto printIcon = [&](const PrintImageList &list, int index) {
      if (x < pageWidth) {
        onPage();
        cell.Print(canvas, list, index,
                   QRect(X(static_cast<int>(x)), Y(y), X(cell.Width()), Y(cell.Height())));
      }
      x += list.size.width() + 4;
    };
    if (tree.stateImages.Present() && node->StateIndex() >= 0)
      printIcon(tree.stateImages, node->StateIndex());
    if (tree.images.Present() && node->ImageIndex() >= 0)
      printIcon(tree.images, node->ImageIndex());
    if (x < pageWidth) {
      onPage();
      const QColor colour = node->LinkText().empty() ? QColor(Qt::black) : QColor(0, 0, 255);
      canvas.TextOut(X(static_cast<int>(x)), Y(y), VisibleText(node->DisplayText(), pageWidth - x),
                     rowFont, colour);
    }
    endRow(rowHeight);
    canvas.Progress(i + 1, count);
  }

  canvas.EndDoc();
}

} // namespace

void PrintTree(PrinterCanvas &canvas, const TreePrintSource &tree, const QString &title,
               const PrintErrorReport &report) {
  RunGuarded(canvas, Utf8ToCp1250("Błąd:\r"), report, [&] { PrintTreeJob(canvas, tree, title); });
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
