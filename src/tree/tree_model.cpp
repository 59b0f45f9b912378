/*
 * Implements the Qt model over a TQuorTreeNodes and the delegate that paints its rows. Each
 * QModelIndex carries a raw node pointer. While a filter is active, rows and child lists come from
 * FilteredTree; otherwise they come straight from the nodes. As the tree's observer, the model
 * opens a reset in TreeAboutToChange and refilters and closes it in TreeChanged, while TreeRepaint
 * either resets for a changed filter result or asks the view to redraw. Free functions choose a
 * link colour with a 4.5:1 contrast, which the delegate applies through initStyleOption while it
 * draws the state image in its own 8-pixel column.
 */
#include "tree/tree_model.h"

#include "support/qt_text.h"
#include "tree/icons.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cmath>

namespace velloran {

TreeModel::TreeModel(QObject *parent) : QAbstractItemModel(parent) {}

TreeModel::~TreeModel() {
  // The model detaches only while it is still the observer, so a tree that has since been given to
  // another observer keeps it.
  if (tree_ && tree_->Observer() == this) tree_->SetObserver(nullptr);
}

void TreeModel::setTree(TQuorTreeNodes *tree) {
  beginResetModel();
  // Everything happens inside one reset, and the filter is rebuilt before endResetModel, so views
  // only ever query the new tree.
  if (tree_ && tree_->Observer() == this) tree_->SetObserver(nullptr);
  tree_ = tree;
  if (tree_) tree_->SetObserver(this);
  refilter();
  endResetModel();
}

void TreeModel::refilter() {
  if (tree_ && filter_.Active())
    filtered_.Build(*tree_, filter_);
  else
    filtered_.Clear();
}

void TreeModel::setFilter(const TreeFilter &filter) {
  // An equal filter causes no reset.
  if (filter == filter_) return;
  beginResetModel();
  filter_ = filter;
  refilter();
  endResetModel();
}

int TreeModel::shownCount() const {
  if (!tree_) return 0;
  return filter_.Active() ? filtered_.ShownCount() : tree_->Count();
}

void TreeModel::TreeAboutToChange() {
  // The resetting_ flag pairs each begin with one end. A second notice before TreeChanged would
  // otherwise open a nested reset.
  if (resetting_) return;
  resetting_ = true;
  beginResetModel();
}

void TreeModel::TreeRepaint() {
  // Icons and note markers decide what a filter keeps, so new ones may show other rows.
  if (filter_.Active() && !resetting_) {
    // The model resets only when the set of shown rows differs; otherwise a redraw is enough.
    // While a reset is open, TreeChanged refilters anyway.
    const std::vector<char> before = filtered_.ShownFlags();
    FilteredTree next;
    next.Build(*tree_, filter_);
    if (next.ShownFlags() != before) {
      beginResetModel();
      filtered_ = std::move(next);
      endResetModel();
      return;
    }
  }
  emit repaintRequested();
}

void TreeModel::TreeChanged() {
  // A TreeChanged with no reset open is ignored.
  if (!resetting_) return;
  resetting_ = false;
  refilter();
  endResetModel();
}

TQuorTreeNode *TreeModel::nodeForIndex(const QModelIndex &index) const {
  // The pointer is only trusted for indices made by this model.
  if (!index.isValid() || index.model() != this) return nullptr;
  return static_cast<TQuorTreeNode *>(index.internalPointer());
}

QModelIndex TreeModel::indexForNode(const TQuorTreeNode *node) const {
  if (!node || !tree_ || node->Owner() != tree_) return {};
  if (const FilteredTree *f = filtered()) {
    // A negative row means the filter hides the node, so the result is an invalid index.
    const int row = f->Row(node);
    return row < 0 ? QModelIndex() : createIndex(row, 0, const_cast<TQuorTreeNode *>(node));
  }
  return createIndex(node->Row(), 0, const_cast<TQuorTreeNode *>(node));
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex &parent) const {
  // hasIndex checks the row against rowCount and allows only column 0.
  if (!tree_ || !hasIndex(row, column, parent)) return {};
  const TQuorTreeNode *p = nodeForIndex(parent);
  if (const FilteredTree *f = filtered()) return createIndex(row, column, f->Child(p, row));
  if (!p) return createIndex(row, column, tree_->RootAt(row));
  return createIndex(row, column, p->ChildAt(row));
}

QModelIndex TreeModel::parent(const QModelIndex &child) const {
  const TQuorTreeNode *node = nodeForIndex(child);
  if (!node || !node->Parent()) return {};
  // The parent's row comes through indexForNode, so it is the filtered row when a filter is
  // active.
  return indexForNode(node->Parent());
}

int TreeModel::rowCount(const QModelIndex &parent) const {
  // Only column 0 has children.
  if (!tree_ || parent.column() > 0) return 0;
  const TQuorTreeNode *p = nodeForIndex(parent);
  if (const FilteredTree *f = filtered()) return f->ChildCount(p);
  return p ? p->ChildCount() : tree_->RootCount();
}

int TreeModel::columnCount(const QModelIndex &) const { return 1; }

bool TreeModel::hasChildren(const QModelIndex &parent) const { return rowCount(parent) > 0; }

QIcon TreeModel::ItemIcon(int index) {
  // Icons are cached per number and built on first use. Pixmaps at five device pixel ratios let Qt
  // pick the nearest one for the screen. A number outside 0..55 gives a null icon.
  static std::array<QIcon, kItemIconCount> icons;
  if (index < 0 || index >= kItemIconCount) return {};
  QIcon &icon = icons[static_cast<size_t>(index)];
  if (icon.isNull()) {
    // The same picture when selected: the tree shows its icons untinted.
    for (qreal dpr : {1.0, 1.25, 1.5, 2.0, 3.0}) {
      icon.addPixmap(ItemPixmap(index, dpr), QIcon::Normal);
      icon.addPixmap(ItemPixmap(index, dpr), QIcon::Selected);
    }
  }
  return icon;
}

QVariant TreeModel::data(const QModelIndex &index, int role) const {
  const TQuorTreeNode *node = nodeForIndex(index);
  if (!node) return {};
  switch (role) {
  case Qt::DisplayRole:
  case Qt::ToolTipRole:
    // The tooltip is the display text, converted by FromCp1250 like the link text.
    return FromCp1250(node->DisplayText());
  case Qt::DecorationRole:
    return ItemIcon(node->ImageIndex());
  case Qt::ForegroundRole:
    if (!node->LinkText().empty()) return QColor(Qt::blue);
    return {};
  case Qt::FontRole:
    if (!node->LinkText().empty()) {
      // Only the underline is set, so the view's own font supplies the rest.
      QFont f;
      f.setUnderline(true);
      return f;
    }
    return {};
  case StateImageRole:
    return node->StateIndex();
  case ImageIndexRole:
    return node->ImageIndex();
  case LinkTextRole:
    return FromCp1250(node->LinkText());
  case AbsoluteIndexRole:
    return node->AbsoluteIndex();
  default:
    return {};
  }
}

Qt::ItemFlags TreeModel::flags(const QModelIndex &index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Rows can be selected but not edited.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QHash<int, QByteArray> TreeModel::roleNames() const {
  QHash<int, QByteArray> names = QAbstractItemModel::roleNames();
  names.insert(StateImageRole, "stateImage");
  names.insert(ImageIndexRole, "imageIndex");
  names.insert(LinkTextRole, "linkText");
  names.insert(AbsoluteIndexRole, "absoluteIndex");
  return names;
}

namespace {

// Linearises each sRGB channel and weights it, so white gives 1, black gives 0 and pure blue gives
// 0.0722.
double RelativeLuminance(const QColor &c) {
  auto channel = [](double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QColor Mix(const QColor &from, const QColor &to, double t) {
  // Each channel is mixed linearly in sRGB values: t = 0 gives from and t = 1 gives to. The result
  // is opaque.
  return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
                          static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
                          static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t));
}

} // namespace

double ContrastRatio(const QColor &a, const QColor &b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  // For blue on white this is 1.05 / 0.1222 ≈ 8.6, so plain blue is kept there.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor LinkColourOn(const QColor &background) {
  const QColor blue(Qt::blue);
  constexpr double kReadable = 4.5;
  if (ContrastRatio(blue, background) >= kReadable) return blue;
  // The smallest step toward black or toward white that reads keeps the most of the blue.
  for (int step = 1; step <= 20; ++step)
    for (const QColor &toward : {QColor(Qt::black), QColor(Qt::white)}) {
      const QColor candidate = Mix(blue, toward, step / 20.0);
      if (ContrastRatio(candidate, background) >= kReadable) return candidate;
    }
  // This is reached only when neither pure black nor pure white reads at 4.5, so the better of the
  // two is used.
  return ContrastRatio(Qt::black, background) >= ContrastRatio(Qt::white, background)
             ? QColor(Qt::black)
             : QColor(Qt::white);
}

void TVCustomDrawItem(QStyleOptionViewItem *option, const QModelIndex &index) {
  // This runs after the base initStyleOption, so its colours replace the plain blue that
  // ForegroundRole supplied, for each colour group.
  if (index.data(TreeModel::LinkTextRole).toString().isEmpty()) return;
  option->font.setUnderline(true);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    option->palette.setColor(group, QPalette::Text,
                             LinkColourOn(option->palette.color(group, QPalette::Base)));
    // The selection keeps the link look, in a blue that still reads on the highlight.
    option->palette.setColor(group, QPalette::HighlightedText,
                             LinkColourOn(option->palette.color(group, QPalette::Highlight)));
  }
}

void TreeItemDelegate::initStyleOption(QStyleOptionViewItem *option,
                                       const QModelIndex &index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  TVCustomDrawItem(option, index);
}

void TreeItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const {
  // The selection bar runs under the state column as well as under icon and text.
  {
    // The panel is drawn once over the full rect, state column included, before the rect is
    // narrowed.
    QStyleOptionViewItem whole(option);
    initStyleOption(&whole, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &whole, painter, widget);
  }
  const int state = index.data(TreeModel::StateImageRole).toInt();
  if (state > 0) {
    const QPixmap pm = StatePixmap(state, painter->device()->devicePixelRatioF());
    // The state image is centred on a 16-pixel height: a 20-pixel row puts it 2 pixels below the
    // top.
    const int top = option.rect.top() + (option.rect.height() - 16) / 2;
    painter->drawPixmap(QPoint(option.rect.left(), top), pm);
  }
  QStyleOptionViewItem rest(option);
  // The icon and text start after the state column.
  rest.rect.setLeft(option.rect.left() + kStateWidth);
  QStyledItemDelegate::paint(painter, rest, index);
}

bool TreeItemDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                 const QStyleOptionViewItem &option, const QModelIndex &index) {
  if (event && view && event->type() == QEvent::ToolTip && index.isValid()) {
    // A text the view shows whole needs no tooltip, which would only cover the row below.
    const int needed = sizeHint(option, index).width();
    const int left = option.rect.left();
    // A row that is scrolled left of the viewport always keeps its tooltip. When the width from
    // the sizeHint fits, the event is consumed and any shown tooltip is hidden.
    if (left >= 0 && left + needed <= view->viewport()->width()) {
      QToolTip::hideText();
      return true;
    }
  }
  return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QSize TreeItemDelegate::sizeHint(const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const {
  QSize s = QStyledItemDelegate::sizeHint(option, index);
  // The width adds the state column, and the height is at least 16 to fit the state image.
  return QSize(s.width() + kStateWidth, qMax(s.height(), 16));
}

} // namespace velloran
