// The tree control on the "Drzewo" page: a read-only QTreeView over TreeModel with the
// look the viewer has always had (indent 19, "MS Sans Serif" 15 pixels).
#pragma once

#include "tree/tree_model.h"

#include <QTreeView>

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
  /// Repaints every row; icons and state images are read afresh from the nodes.
  void Invalidate();

private:
  void ApplyNodeExpansion();

  TreeModel *model_;
};

} // namespace velloran
