// The procedure's item tree as a plain data structure: nodes that own their children,
// each carrying an item record, a link text, a display text and the icon numbers that
// the appearance rules give it. The Qt model and the diagram read it; the view never
// owns it.
#pragma once

#include "document/item_record.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velloran {

class TQuorTreeNodes;

/// One item of the tree.
class TQuorTreeNode {
public:
  TQuorTreeNode(TQuorTreeNodes *owner, TQuorTreeNode *parent, std::string text);
  TQuorTreeNode(const TQuorTreeNode &) = delete;
  TQuorTreeNode &operator=(const TQuorTreeNode &) = delete;

  TQuorTreeNodes *Owner() const { return owner_; }

  const std::string &DisplayText() const { return text_; }
  void SetDisplayText(std::string text) { text_ = std::move(text); }
  const std::string &LinkText() const { return link_; }
  void SetLinkText(std::string link) {
    if (link != link_) link_ = std::move(link);
  }
  /// The record, shared with any diagram element made for this node.
  const TPtRef &ItemRecord() const { return record_; }
  TPt &Record() const { return *record_; }
  void FromCommaText(std::string_view text) { record_->FromCommaText(text); }
  std::string ToCommaText() const { return record_->ToCommaText(); }

  TQuorTreeNode *Parent() const { return parent_; }
  TQuorTreeNode *FirstChild() const {
    return children_.empty() ? nullptr : children_.front().get();
  }
  TQuorTreeNode *LastChild() const { return children_.empty() ? nullptr : children_.back().get(); }
  TQuorTreeNode *NextSibling() const;
  TQuorTreeNode *PrevSibling() const;
  /// Next node in pre-order, or null after the last.
  TQuorTreeNode *GetNext() const;
  /// Previous node in pre-order, or null before the first.
  TQuorTreeNode *GetPrev() const;
  /// The node itself when childless, else the last child's last descendant.
  TQuorTreeNode *LastDescendant() const;
  bool HasChildren() const { return !children_.empty(); }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  TQuorTreeNode *ChildAt(int row) const { return children_[static_cast<size_t>(row)].get(); }
  /// Position among its siblings (or among the roots).
  int Row() const { return row_; }
  int Depth() const { return depth_; }
  /// Position in the pre-order walk of the whole tree, from 0.
  int AbsoluteIndex() const;

  int ImageIndex() const { return image_; }
  void SetImageIndex(int v) { image_ = v; }
  int SelectedImageIndex() const { return selectedImage_; }
  void SetSelectedImageIndex(int v) { selectedImage_ = v; }
  /// State image before the icon; 0 and negative values show none.
  int StateIndex() const { return state_; }
  void SetStateIndex(int v) { state_ = v; }
  int StatusValue() const { return status_; }
  void SetStatusValue(int v) { status_ = v; }
  int KindImage() const { return kind_; }
  /// Stores the value and, when it changed, makes it the image and selected image.
  void SetKindImage(int v);

  bool Expanded() const { return expanded_; }
  void Expand(bool recursive);
  void Collapse(bool recursive);
  /// Removes this node and its descendants from the tree and frees them.
  void Delete();

private:
  friend class TQuorTreeNodes;
  TQuorTreeNodes *owner_;
  TQuorTreeNode *parent_;
  std::vector<std::unique_ptr<TQuorTreeNode>> children_;
  TPtRef record_;
  std::string text_;
  std::string link_;
  int row_ = 0;
  int depth_ = 0;
  mutable int index_ = -1; // pre-order position, valid while the owner's order is fresh
  int image_ = 0;
  int selectedImage_ = 0;
  int state_ = -1;
  int status_ = -1;
  int kind_ = -1;
  bool expanded_ = false;
};

/// Told about structural changes so that a view can reset itself.
class TreeObserver {
public:
  virtual ~TreeObserver() = default;
  virtual void TreeAboutToChange() = 0;
  virtual void TreeChanged() = 0;
  /// Node texts, icons or state images changed without a change of structure.
  virtual void TreeRepaint() {}
};

/// The node collection: the roots, absolute-index lookups and the update bracket.
class TQuorTreeNodes {
public:
  TQuorTreeNodes() = default;
  TQuorTreeNodes(const TQuorTreeNodes &) = delete;
  TQuorTreeNodes &operator=(const TQuorTreeNodes &) = delete;
  ~TQuorTreeNodes();

  int Count() const { return count_; }
  /// The node at an absolute index; throws Error("Invalid index") outside 0..Count-1.
  TQuorTreeNode *NodeAt(int index) const;
  TQuorTreeNode *FirstRoot() const { return roots_.empty() ? nullptr : roots_.front().get(); }
  int RootCount() const { return static_cast<int>(roots_.size()); }
  TQuorTreeNode *RootAt(int row) const { return roots_[static_cast<size_t>(row)].get(); }
  /// Adds a node as the last child of parent, or as the last root when parent is null.
  TQuorTreeNode *AddChild(TQuorTreeNode *parent, std::string text);
  void Clear();
  /// Bracket around bulk changes; they nest, and the observer hears once per bracket.
  void BeginUpdate();
  void EndUpdate();
  int UpdateDepth() const { return updateDepth_; }
  /// Grows with every change of nodes or structure, so that what was worked out from
  /// the tree (a search index, say) can tell that it is stale.
  unsigned long long Generation() const { return generation_; }
  /// Asks the view to redraw every node (icons and texts may have changed).
  void Repaint() const {
    if (observer_) observer_->TreeRepaint();
  }

  void FullExpand();
  void FullCollapse();

  void SetObserver(TreeObserver *observer) { observer_ = observer; }
  TreeObserver *Observer() const { return observer_; }

private:
  friend class TQuorTreeNode;
  void EnsureOrder() const;
  void Invalidate() { orderFresh_ = false; }
  void AboutToChange();
  void Changed();
  void RemoveNode(TQuorTreeNode *node);

  std::vector<std::unique_ptr<TQuorTreeNode>> roots_;
  // Pre-order list of all nodes. Appending at the end of the walk (what loading does)
  // keeps it fresh; any other change marks it stale and the next lookup rebuilds it.
  mutable std::vector<TQuorTreeNode *> order_;
  mutable bool orderFresh_ = true;
  int count_ = 0;
  int updateDepth_ = 0;
  unsigned long long generation_ = 0;
  bool pendingChange_ = false;
  TreeObserver *observer_ = nullptr;
};

} // namespace velloran
