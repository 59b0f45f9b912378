/*
 * Works out which nodes a TreeFilter shows: those that pass, plus every ancestor of a passing
 * node. It then lays the shown nodes out grouped by parent, in one array indexed through
 * per-parent start offsets. Build fills every array, and the lookups after it only index into
 * them, with guards for nodes that are hidden or out of range. Slot maps a parent to its group: 0
 * for the roots, absolute index + 1 otherwise.
 */
#include "search/tree_filter.h"

#include "tree/node_tree.h"

#include <algorithm>

namespace velloran {
namespace {

// The icon families take images 0 to 48, seven to a family, the position inside the
// family being the overlay; the single icons come after them.
constexpr int kFamilyImages = 49;

// Empty text or "0" counts as no position, the same rule CommentPosition applies without parsing.
bool IsSet(std::string_view position) { return !position.empty() && position != "0"; }

} // namespace

int StatusOverlay(const TQuorTreeNode &node) {
  const int image = node.KindImage();
  if (image < 0 || image >= kFamilyImages) return 0;
  // Inside the family range the overlay is the position within the family, so image 16 gives 2.
  // Anything outside that range gives 0.
  return image % kStatusOverlayCount;
}

bool TreeFilter::Passes(const TQuorTreeNode &node) const {
  // With overlays 0b100 only overlay 2 passes, while 0 means no overlay test at all.
  if (overlays != 0 && !(overlays & (1u << StatusOverlay(node)))) return false;
  const TPt &record = node.Record();
  // Each mark narrows the result: record fields 25 and 26 must hold a set position, and a note
  // needs StateIndex above 0.
  if (withDocument && !IsSet(record.Get(25))) return false;
  if (withComment && !IsSet(record.Get(26))) return false;
  if (withNote && node.StateIndex() <= 0) return false;
  return true;
}

size_t FilteredTree::Slot(const TQuorTreeNode *parent) {
  return parent ? static_cast<size_t>(parent->AbsoluteIndex()) + 1 : 0;
}

void FilteredTree::Clear() {
  shown_.clear();
  row_.clear();
  first_.clear();
  children_.clear();
  passing_ = 0;
}

void FilteredTree::Build(const TQuorTreeNodes &tree, const TreeFilter &filter) {
  Clear();
  const int count = tree.Count();
  shown_.assign(static_cast<size_t>(count), 0);
  row_.assign(static_cast<size_t>(count), -1);
  // From the last node back: a node is shown when it passes or a shown node lies below.
  for (int i = count - 1; i >= 0; --i) {
    const TQuorTreeNode *n = tree.NodeAt(i);
    if (filter.Passes(*n)) {
      shown_[static_cast<size_t>(i)] = 1;
      ++passing_;
    }
    // Marking the parent on the backward pass relies on a parent's absolute index being lower than
    // its children's. Otherwise the parent would already have been visited and would not pass the
    // mark up to its own ancestors.
    if (shown_[static_cast<size_t>(i)] && n->Parent())
      shown_[static_cast<size_t>(n->Parent()->AbsoluteIndex())] = 1;
  }
  // Children grouped by parent, each group in tree order: count, then place.
  std::vector<int> fill(static_cast<size_t>(count) + 1, 0);
  int shown = 0;
  for (int i = 0; i < count; ++i)
    if (shown_[static_cast<size_t>(i)]) {
      ++fill[Slot(tree.NodeAt(i)->Parent())];
      ++shown;
    }
  // These are prefix sums with one trailing end entry. Two shown roots and one shown child of node
  // 0 give fill {2,1,0,...} and first_ {0,2,3,3,...}.
  first_.assign(static_cast<size_t>(count) + 2, 0);
  for (size_t s = 0; s < fill.size(); ++s)
    first_[s + 1] = first_[s] + fill[s];
  children_.assign(static_cast<size_t>(shown), nullptr);
  // fill is reused as each slot's cursor. Placing nodes in increasing index keeps tree order and
  // gives each node its row.
  std::fill(fill.begin(), fill.end(), 0);
  for (int i = 0; i < count; ++i) {
    if (!shown_[static_cast<size_t>(i)]) continue;
    TQuorTreeNode *n = tree.NodeAt(i);
    const size_t slot = Slot(n->Parent());
    row_[static_cast<size_t>(i)] = fill[slot];
    children_[static_cast<size_t>(first_[slot] + fill[slot]++)] = n;
  }
}

bool FilteredTree::Shown(int absoluteIndex) const {
  return absoluteIndex >= 0 && static_cast<size_t>(absoluteIndex) < shown_.size() &&
         shown_[static_cast<size_t>(absoluteIndex)];
}

int FilteredTree::ChildCount(const TQuorTreeNode *parent) const {
  const size_t slot = Slot(parent);
  // This guards the case where Build has not run and first_ is empty.
  if (slot + 1 >= first_.size()) return 0;
  return first_[slot + 1] - first_[slot];
}

TQuorTreeNode *FilteredTree::Child(const TQuorTreeNode *parent, int row) const {
  if (row < 0 || row >= ChildCount(parent)) return nullptr;
  return children_[static_cast<size_t>(first_[Slot(parent)] + row)];
}

int FilteredTree::Row(const TQuorTreeNode *node) const {
  const int i = node ? node->AbsoluteIndex() : -1;
  return Shown(i) ? row_[static_cast<size_t>(i)] : -1;
}

void ExpandToLevel(TQuorTreeNodes &tree, int levels) {
  for (TQuorTreeNode *n = tree.FirstRoot(); n; n = n->GetNext()) {
    // With levels 0 every node is collapsed.
    if (n->Depth() < levels)
      n->Expand(false);
    else
      n->Collapse(false);
  }
}

} // namespace velloran
