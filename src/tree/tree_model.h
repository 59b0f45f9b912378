// The Qt face of the item tree: a lazy QAbstractItemModel over TQuorTreeNodes (each
// index points straight at its node, nothing is copied) and the delegate that draws the
// note marker before the icon and the link highlight.
#pragma once

#include "search/tree_filter.h"
#include "tree/node_tree.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QStyledItemDelegate>

namespace velloran {

/// One column; DisplayRole is the node's text, DecorationRole its icon.
class TreeModel : public QAbstractItemModel, private TreeObserver {
  Q_OBJECT
public:
  enum Role {
    StateImageRole = Qt::UserRole + 1, ///< int: the node's state index (0/-1: none)
    ImageIndexRole,                    ///< int: the node's icon number
    LinkTextRole,                      ///< QString: the node's link text
    AbsoluteIndexRole,                 ///< int: position in the pre-order walk
  };

  explicit TreeModel(QObject *parent = nullptr);
  ~TreeModel() override;

  /// Shows another node collection (or none); the model listens to it for resets.
  void setTree(TQuorTreeNodes *tree);
  TQuorTreeNodes *tree() const { return tree_; }

  TQuorTreeNode *nodeForIndex(const QModelIndex &index) const;
  /// The node's index; invalid when the filter hides it.
  QModelIndex indexForNode(const TQuorTreeNode *node) const;

  /// Shows only what the filter keeps; an inactive filter shows every node. The model
  /// resets when what it shows changes.
  void setFilter(const TreeFilter &filter);
  const TreeFilter &filter() const { return filter_; }
  /// What the active filter shows, or null when every node is shown.
  const FilteredTree *filtered() const { return filter_.Active() ? &filtered_ : nullptr; }
  /// Nodes the view can show: all of them, or those the filter keeps.
  int shownCount() const;

  QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
  QModelIndex parent(const QModelIndex &child) const override;
  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  bool hasChildren(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  QHash<int, QByteArray> roleNames() const override;

  /// The icon for item picture n, sharp at every scale the screen may use.
  static QIcon ItemIcon(int index);

signals:
  /// Icons, state images or texts changed without a change of structure.
  void repaintRequested();

private:
  void TreeAboutToChange() override;
  void TreeChanged() override;
  void TreeRepaint() override;

  // Works out afresh what the filter shows.
  void refilter();

  TQuorTreeNodes *tree_ = nullptr;
  bool resetting_ = false;
  TreeFilter filter_;
  FilteredTree filtered_;
};

/// The link highlight of a row about to be drawn: a node with a link text is blue and
/// underlined, on the selection background as well; any other row is left as it is.
void TVCustomDrawItem(QStyleOptionViewItem *option, const QModelIndex &index);

/// Contrast ratio of two colours as WCAG defines it, from 1 (equal) to 21.
double ContrastRatio(const QColor &a, const QColor &b);
/// The link blue, darkened or lightened just enough to be read on the background (a
/// contrast of 4.5:1); plain blue wherever it already is.
QColor LinkColourOn(const QColor &background);

/// Paints a row: the state image in an 8-pixel column before the icon, then the icon and
/// text; rows with a link text are blue and underlined, also when selected. The selection
/// bar spans the state column too. A row's text shows as a tooltip only where it is cut
/// off by the edge of the view.
class TreeItemDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  static constexpr int kStateWidth = 8;

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                 const QModelIndex &index) override;

protected:
  void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace velloran
