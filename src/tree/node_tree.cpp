/*
 * Implements the item tree's nodes and their owning collection. Each node owns its children
 * through unique_ptr and keeps its parent, its row among its siblings and its depth, and GetNext
 * and GetPrev walk the whole tree in pre-order from these links. The collection keeps a pre-order
 * list for absolute-index lookups: AddChild keeps the list fresh when the new node ends the walk,
 * every other change marks it stale, and EnsureOrder rebuilds it on the next lookup. Each
 * structural change runs between AboutToChange and Changed, which raise the generation and tell
 * the observer, once per bracket while BeginUpdate is open.
 */
#include "tree/node_tree.h"

#include "support/error.h"

namespace velloran {
namespace {

// Frees a subtree without recursion: a file may nest items a hundred thousand deep.
void FreeSubtrees(std::vector<std::unique_ptr<TQuorTreeNode>> &&roots,
                  std::vector<std::unique_ptr<TQuorTreeNode>> *(*childrenOf)(TQuorTreeNode *)) {
  // Each popped node first hands its children to the work list, so when it is destroyed at the end
  // of the iteration its children_ is already empty and no destructor recurses down a deep chain.
  std::vector<std::unique_ptr<TQuorTreeNode>> work = std::move(roots);
  while (!work.empty()) {
    std::unique_ptr<TQuorTreeNode> node = std::move(work.back());
    work.pop_back();
    auto *kids = childrenOf(node.get());
    for (auto &k : *kids)
      work.push_back(std::move(k));
    kids->clear();
  }
}

} // namespace

// Depth follows the parent, so a root has depth 0 and a child of a root has depth 1. Each node
// starts with its own new record.
TQuorTreeNode::TQuorTreeNode(TQuorTreeNodes *owner, TQuorTreeNode *parent, std::string text)
    : owner_(owner), parent_(parent), record_(std::make_shared<TPt>()), text_(std::move(text)),
      depth_(parent ? parent->depth_ + 1 : 0) {}

TQuorTreeNode *TQuorTreeNode::NextSibling() const {
  // A root has no parent, so its siblings are the owner's roots_. This relies on row_ matching the
  // node's slot, which AddChild and RemoveNode both keep.
  const auto &sibs = parent_ ? parent_->children_ : owner_->roots_;
  size_t next = static_cast<size_t>(row_) + 1;
  return next < sibs.size() ? sibs[next].get() : nullptr;
}

TQuorTreeNode *TQuorTreeNode::PrevSibling() const {
  const auto &sibs = parent_ ? parent_->children_ : owner_->roots_;
  return row_ > 0 ? sibs[static_cast<size_t>(row_) - 1].get() : nullptr;
}

// With roots A (child B) and C, GetNext of B finds no sibling for B, climbs to A and returns C.
TQuorTreeNode *TQuorTreeNode::GetNext() const {
  if (!children_.empty()) return children_.front().get();
  for (const TQuorTreeNode *n = this; n; n = n->parent_)
    if (TQuorTreeNode *s = n->NextSibling()) return s;
  return nullptr;
}

// In the same tree, GetPrev of C is B, the last descendant of its previous sibling A.
TQuorTreeNode *TQuorTreeNode::GetPrev() const {
  if (TQuorTreeNode *s = PrevSibling()) return s->LastDescendant();
  return parent_;
}

TQuorTreeNode *TQuorTreeNode::LastDescendant() const {
  const TQuorTreeNode *n = this;
  while (!n->children_.empty())
    n = n->children_.back().get();
  return const_cast<TQuorTreeNode *>(n);
}

// The first call after a structural change rebuilds the whole pre-order list.
int TQuorTreeNode::AbsoluteIndex() const {
  owner_->EnsureOrder();
  return index_;
}

// The images are overwritten only when the kind changes. Setting the same kind again keeps images
// set through SetImageIndex.
void TQuorTreeNode::SetKindImage(int v) {
  if (v == kind_) return;
  kind_ = v;
  image_ = v;
  selectedImage_ = v;
}

void TQuorTreeNode::Expand(bool recursive) {
  if (!children_.empty()) expanded_ = true;
  if (!recursive) return;
  TQuorTreeNode *stop = LastDescendant();
  // The walk stops before LastDescendant, which has no children. On a childless node, stop is the
  // node itself and the loop does not run.
  for (TQuorTreeNode *n = this; n && n != stop; n = n->GetNext())
    if (n->HasChildren()) n->expanded_ = true;
}

void TQuorTreeNode::Collapse(bool recursive) {
  expanded_ = false;
  if (!recursive) return;
  TQuorTreeNode *stop = LastDescendant();
  for (TQuorTreeNode *n = this; n && n != stop; n = n->GetNext())
    n->expanded_ = false;
}

void TQuorTreeNode::Delete() { owner_->RemoveNode(this); }

TQuorTreeNodes::~TQuorTreeNodes() {
  FreeSubtrees(std::move(roots_), [](TQuorTreeNode *n) { return &n->children_; });
}

TQuorTreeNode *TQuorTreeNodes::NodeAt(int index) const {
  // The range check uses count_, so an out-of-range index throws without forcing a rebuild.
  if (index < 0 || index >= count_) throw Error("Invalid index");
  EnsureOrder();
  return order_[static_cast<size_t>(index)];
}

TQuorTreeNode *TQuorTreeNodes::AddChild(TQuorTreeNode *parent, std::string text) {
  AboutToChange();
  auto &sibs = parent ? parent->children_ : roots_;
  // The new node ends the pre-order walk when its parent lies on the path from the
  // last node up to the root; then the order stays fresh and loading stays linear.
  bool appends = false;
  if (orderFresh_) {
    if (!parent || order_.empty()) {
      // An empty list with a parent given leaves appends false, so the order is rebuilt later.
      appends = !parent;
    } else {
      // With a chain R, A, B, L at depths 0 to 3 and L last, adding under A visits L, B, A and
      // finds A. Adding under another depth-1 node stops at R, whose depth is 0.
      for (TQuorTreeNode *n = order_.back(); n && n->depth_ >= parent->depth_; n = n->parent_)
        if (n == parent) {
          appends = true;
          break;
        }
    }
  }
  auto node = std::make_unique<TQuorTreeNode>(this, parent, std::move(text));
  // The sibling count before the push is the new node's slot.
  node->row_ = static_cast<int>(sibs.size());
  TQuorTreeNode *raw = node.get();
  sibs.push_back(std::move(node));
  ++count_;
  if (appends) {
    raw->index_ = static_cast<int>(order_.size());
    order_.push_back(raw);
  } else {
    Invalidate();
  }
  Changed();
  return raw;
}

void TQuorTreeNodes::Clear() {
  AboutToChange();
  FreeSubtrees(std::move(roots_), [](TQuorTreeNode *n) { return &n->children_; });
  roots_.clear();
  order_.clear();
  // An empty tree has a valid, empty order.
  orderFresh_ = true;
  count_ = 0;
  Changed();
}

void TQuorTreeNodes::RemoveNode(TQuorTreeNode *node) {
  AboutToChange();
  int removed = 0;
  TQuorTreeNode *stop = node->LastDescendant();
  // The walk counts the node and its whole subtree while the links are still intact. For a node
  // with two childless children, removed is 3.
  for (TQuorTreeNode *n = node;; n = n->GetNext()) {
    ++removed;
    if (n == stop) break;
  }
  TQuorTreeNode *parent = node->parent_;
  auto &sibs = parent ? parent->children_ : roots_;
  // Taking ownership before erasing keeps the subtree alive for the iterative free. Later siblings
  // then move up one row.
  std::unique_ptr<TQuorTreeNode> owned = std::move(sibs[static_cast<size_t>(node->row_)]);
  sibs.erase(sibs.begin() + node->row_);
  for (size_t i = static_cast<size_t>(node->row_); i < sibs.size(); ++i)
    sibs[i]->row_ = static_cast<int>(i);
  // A parent left childless is marked collapsed.
  if (parent && sibs.empty()) parent->expanded_ = false;
  std::vector<std::unique_ptr<TQuorTreeNode>> gone;
  gone.push_back(std::move(owned));
  // After this call, the node and every pointer into its subtree dangle.
  FreeSubtrees(std::move(gone), [](TQuorTreeNode *n) { return &n->children_; });
  count_ -= removed;
  Invalidate();
  Changed();
}

void TQuorTreeNodes::EnsureOrder() const {
  if (orderFresh_) return;
  order_.clear();
  order_.reserve(static_cast<size_t>(count_));
  for (TQuorTreeNode *n = FirstRoot(); n; n = n->GetNext()) {
    n->index_ = static_cast<int>(order_.size());
    order_.push_back(n);
  }
  orderFresh_ = true;
}

void TQuorTreeNodes::BeginUpdate() {
  // Only the outermost BeginUpdate resets the pending flag.
  if (updateDepth_++ == 0) pendingChange_ = false;
}

void TQuorTreeNodes::EndUpdate() {
  // An unmatched EndUpdate is ignored. The outermost EndUpdate sends one TreeChanged only if
  // something changed inside the bracket.
  if (updateDepth_ == 0) return;
  if (--updateDepth_ == 0 && pendingChange_) {
    pendingChange_ = false;
    if (observer_) observer_->TreeChanged();
  }
}

void TQuorTreeNodes::AboutToChange() {
  // The generation rises on every change, even inside a bracket. Inside a bracket the observer
  // hears TreeAboutToChange only on the first change.
  ++generation_;
  if (updateDepth_ > 0) {
    if (!pendingChange_ && observer_) observer_->TreeAboutToChange();
    pendingChange_ = true;
    return;
  }
  if (observer_) observer_->TreeAboutToChange();
}

void TQuorTreeNodes::Changed() {
  // Inside a bracket, EndUpdate sends this notice instead.
  if (updateDepth_ == 0 && observer_) observer_->TreeChanged();
}

void TQuorTreeNodes::FullExpand() {
  for (auto &r : roots_)
    r->Expand(true);
}

void TQuorTreeNodes::FullCollapse() {
  for (auto &r : roots_)
    r->Collapse(true);
}

} // namespace velloran
