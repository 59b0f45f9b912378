// Narrowing the item tree to what the user looks for: by the status overlay on the
// item's icon, and by whether the item carries a document, a comment or a note. An
// item that does not pass is hidden, but its ancestors stay so that what passes keeps
// its place in the tree. The nodes themselves are never touched: printing and export
// read the whole tree whatever is shown.
#pragma once

#include <cstddef>
#include <vector>

namespace velloran {

class TQuorTreeNode;
class TQuorTreeNodes;

/// The seven overlays the item icons draw over their family picture.
constexpr int kStatusOverlayCount = 7;

/// The overlay drawn on the node's icon: 0 none, 1 grey dot, 2 red dot, 3 red ring,
/// 4 green dot, 5 red tick, 6 padlock (finished). The single icons of deadlines, "OI"
/// and "WI" items carry none, and count as 0.
int StatusOverlay(const TQuorTreeNode &node);

/// What the tree shows. Overlays chosen together widen the choice (any of them); each
/// of the three marks narrows it. Nothing chosen shows everything.
struct TreeFilter {
  unsigned overlays = 0;     ///< bit n set: overlay n passes
  bool withDocument = false; ///< an attached document, the one "Otwórz dokument" opens
  bool withComment = false;
  bool withNote = false; ///< the note marker before the icon

  bool Active() const { return overlays != 0 || withDocument || withComment || withNote; }
  bool Passes(const TQuorTreeNode &node) const;
  bool operator==(const TreeFilter &) const = default;
};

/// The tree as a filter shows it: which nodes are shown, and each parent's shown
/// children in their order, so that a view can page through them by row.
class FilteredTree {
public:
  /// Works out what `filter` shows of `tree`, in time linear in the number of nodes.
  void Build(const TQuorTreeNodes &tree, const TreeFilter &filter);
  void Clear();

  /// Nodes shown: those that pass and their ancestors.
  int ShownCount() const { return static_cast<int>(children_.size()); }
  /// Nodes that pass the filter themselves.
  int PassingCount() const { return passing_; }
  bool Shown(int absoluteIndex) const;
  const std::vector<char> &ShownFlags() const { return shown_; }

  /// Shown children of `parent` (null: the shown roots).
  int ChildCount(const TQuorTreeNode *parent) const;
  TQuorTreeNode *Child(const TQuorTreeNode *parent, int row) const;
  /// The node's row among its parent's shown children; -1 when it is hidden.
  int Row(const TQuorTreeNode *node) const;

private:
  static std::size_t Slot(const TQuorTreeNode *parent);

  std::vector<char> shown_;               // by absolute index
  std::vector<int> row_;                  // by absolute index
  std::vector<int> first_;                // by slot: where its children begin in children_
  std::vector<TQuorTreeNode *> children_; // every shown node, grouped by parent
  int passing_ = 0;
};

/// Sets the nodes' expanded flags so that the tree shows `levels` levels below its
/// roots: nodes above that depth with children are expanded, the others collapsed.
void ExpandToLevel(TQuorTreeNodes &tree, int levels);

} // namespace velloran
