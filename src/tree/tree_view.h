// The tree control on the "Drzewo" page: a read-only QTreeView over TreeModel with the
// look the viewer has always had (indent 19, "MS Sans Serif" 15 pixels).
#pragma once

#include "tree/tree_model.h"

#include <QTreeView>

#include <vector>

namespace velloran {

class TQuorTreeView : public QTreeView {
  Q_OBJECT
public:
  explicit TQuorTreeView(QWidget *parent = nullptr);

  /// Shows the given nodes (or none).
  void SetItems(TQuorTreeNodes *items);
  TQuorTreeNodes *Items() const { return model_->tree(); }
  TreeModel *Model() const { return model_; }

  /// The selected node, or null.
  TQuorTreeNode *Selected() const;
  void Select(const TQuorTreeNode *node);
  void FullExpand();
  void FullCollapse();
  /// Selects the node with every ancestor opened and scrolls it into view; false (and
  /// nothing changes) when the filter hides it. The nodes in `close` that are not its
  /// ancestors are closed first; the view is laid out once for all of it.
  bool Reveal(const TQuorTreeNode *node, const std::vector<const TQuorTreeNode *> &close = {});
  /// Shows the nodes' expanded flags as they stand, all at once (flags set in bulk, as
  /// when a file's last view comes back, would cost a layout per node one by one).
  void ShowNodeExpansion();
  /// Repaints every row; icons and state images are read afresh from the nodes.
  void Invalidate();

signals:
  /// Enter or Return on the current node, which opens its document as a double click does.
  void EnterPressed();
  /// The context menu is asked for over a node (which is then the current one), by the
  /// mouse or the keyboard; globalPos is where it should open.
  void NodeMenuRequested(const QPoint &globalPos);

protected:
  /// A press on empty space keeps the current node, as the native control does.
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

private:
  void ApplyNodeExpansion();

  TreeModel *model_;
  bool pressOnEmptySpace_ = false;
};

} // namespace velloran
