#include "tree/tree_model.h"

#include "support/qt_text.h"
#include "tree/icons.h"

#include <QPainter>

#include <array>

namespace velloran {

TreeModel::TreeModel(QObject *parent) : QAbstractItemModel(parent) {}

TreeModel::~TreeModel() {
  if (tree_ && tree_->Observer() == this) tree_->SetObserver(nullptr);
}

void TreeModel::setTree(TQuorTreeNodes *tree) {
  beginResetModel();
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
  if (resetting_) return;
  resetting_ = true;
  beginResetModel();
}

void TreeModel::TreeRepaint() {
  // Icons and note markers decide what a filter keeps, so new ones may show other rows.
  if (filter_.Active() && !resetting_) {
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
  if (!resetting_) return;
  resetting_ = false;
  refilter();
  endResetModel();
}

TQuorTreeNode *TreeModel::nodeForIndex(const QModelIndex &index) const {
  if (!index.isValid() || index.model() != this) return nullptr;
  return static_cast<TQuorTreeNode *>(index.internalPointer());
}

QModelIndex TreeModel::indexForNode(const TQuorTreeNode *node) const {
  if (!node || !tree_ || node->Owner() != tree_) return {};
  if (const FilteredTree *f = filtered()) {
    const int row = f->Row(node);
    return row < 0 ? QModelIndex() : createIndex(row, 0, const_cast<TQuorTreeNode *>(node));
  }
  return createIndex(node->Row(), 0, const_cast<TQuorTreeNode *>(node));
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex &parent) const {
  if (!tree_ || !hasIndex(row, column, parent)) return {};
  const TQuorTreeNode *p = nodeForIndex(parent);
  if (const FilteredTree *f = filtered()) return createIndex(row, column, f->Child(p, row));
  if (!p) return createIndex(row, column, tree_->RootAt(row));
  return createIndex(row, column, p->ChildAt(row));
}

QModelIndex TreeModel::parent(const QModelIndex &child) const {
  const TQuorTreeNode *node = nodeForIndex(child);
  if (!node || !node->Parent()) return {};
  return indexForNode(node->Parent());
}

int TreeModel::rowCount(const QModelIndex &parent) const {
  if (!tree_ || parent.column() > 0) return 0;
  const TQuorTreeNode *p = nodeForIndex(parent);
  if (const FilteredTree *f = filtered()) return f->ChildCount(p);
  return p ? p->ChildCount() : tree_->RootCount();
}

int TreeModel::columnCount(const QModelIndex &) const { return 1; }

bool TreeModel::hasChildren(const QModelIndex &parent) const { return rowCount(parent) > 0; }

QIcon TreeModel::ItemIcon(int index) {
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

void TVCustomDrawItem(QStyleOptionViewItem *option, const QModelIndex &index) {
  if (index.data(TreeModel::LinkTextRole).toString().isEmpty()) return;
  option->font.setUnderline(true);
  option->palette.setColor(QPalette::Text, Qt::blue);
  option->palette.setColor(QPalette::HighlightedText, Qt::blue);
}

void TreeItemDelegate::initStyleOption(QStyleOptionViewItem *option,
                                       const QModelIndex &index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  TVCustomDrawItem(option, index);
}

void TreeItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const {
  const int state = index.data(TreeModel::StateImageRole).toInt();
  if (state > 0) {
    const QPixmap pm = StatePixmap(state, painter->device()->devicePixelRatioF());
    const int top = option.rect.top() + (option.rect.height() - 16) / 2;
    painter->drawPixmap(QPoint(option.rect.left(), top), pm);
  }
  QStyleOptionViewItem rest(option);
  rest.rect.setLeft(option.rect.left() + kStateWidth);
  QStyledItemDelegate::paint(painter, rest, index);
}

QSize TreeItemDelegate::sizeHint(const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const {
  QSize s = QStyledItemDelegate::sizeHint(option, index);
  return QSize(s.width() + kStateWidth, qMax(s.height(), 16));
}

} // namespace velloran
