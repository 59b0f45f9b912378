/*
 * TQuorTreeNodes keeps its nodes in one pre-order sequence that AbsoluteIndex, NodeAt, GetNext and
 * GetPrev walk. AddChild puts a node after its parent's last descendant, and Delete removes a
 * whole subtree. An index outside the tree throws Error. Expansion, defaults of a new node,
 * observer notices bracketed by BeginUpdate and EndUpdate, and a tree 100000 levels deep are
 * checked too.
 */
#include "support/error.h"
#include "tree/node_tree.h"

#include <gtest/gtest.h>

namespace velloran {
namespace {

// Root A (children A1 (child A1a), A2), root B.
struct SmallTree : ::testing::Test {
  TQuorTreeNodes items;
  TQuorTreeNode *a, *a1, *a1a, *a2, *b;
  void SetUp() override {
    a = items.AddChild(nullptr, "A");
    a1 = items.AddChild(a, "A1");
    a1a = items.AddChild(a1, "A1a");
    a2 = items.AddChild(a, "A2");
    b = items.AddChild(nullptr, "B");
  }
};

TEST_F(SmallTree, NavigationFollowsPreOrder) {
  // Each node comes before its children, and a parent's children come before its next sibling.
  std::vector<TQuorTreeNode *> order = {a, a1, a1a, a2, b};
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(items.NodeAt(static_cast<int>(i)), order[i]);
    EXPECT_EQ(order[i]->AbsoluteIndex(), static_cast<int>(i));
    EXPECT_EQ(order[i]->GetNext(), i + 1 < order.size() ? order[i + 1] : nullptr);
    EXPECT_EQ(order[i]->GetPrev(), i > 0 ? order[i - 1] : nullptr);
  }
  EXPECT_EQ(a->LastDescendant(), a2);
  EXPECT_EQ(a1->LastDescendant(), a1a);
  // The last descendant of a leaf is the leaf itself.
  EXPECT_EQ(b->LastDescendant(), b);
  EXPECT_EQ(a1a->Depth(), 2);
  EXPECT_EQ(a2->PrevSibling(), a1);
  EXPECT_EQ(a->NextSibling(), b);
}

TEST_F(SmallTree, InvalidIndexOutsideTheTree) {
  // Negative indexes and indexes at or beyond Count throw, with the message "Invalid index".
  for (int index : {-1, 5, 1000}) {
    try {
      items.NodeAt(index);
      FAIL() << index;
    } catch (const Error &e) {
      EXPECT_STREQ(e.what(), "Invalid index");
    }
  }
  TQuorTreeNodes empty;
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_THROW(empty.NodeAt(0), Error);
}

TEST_F(SmallTree, IndexesFollowInsertionsInTheMiddleAndDeletions) {
  TQuorTreeNode *a1b = items.AddChild(a1, "A1b"); // lands before A2: not an append
  // A1b goes after A1a, A1's last descendant, so it takes index 3 and A2 moves to 4.
  EXPECT_EQ(a1b->AbsoluteIndex(), 3);
  EXPECT_EQ(items.NodeAt(4), a2);
  EXPECT_EQ(items.Count(), 6);
  // Deleting A1 also removes A1a and A1b, so 6 nodes become 3 and the later indexes shift down.
  a1->Delete();
  EXPECT_EQ(items.Count(), 3);
  EXPECT_EQ(items.NodeAt(1), a2);
  EXPECT_EQ(b->AbsoluteIndex(), 2);
  EXPECT_EQ(a2->Row(), 0);
  a2->Delete();
  // Removing a parent's last child leaves it without children and not expanded.
  EXPECT_FALSE(a->HasChildren());
  EXPECT_FALSE(a->Expanded());
  EXPECT_EQ(a->LastDescendant(), a);
}

TEST_F(SmallTree, ExpandAndCollapseRecursively) {
  // FullExpand marks only nodes with children as expanded.
  items.FullExpand();
  EXPECT_TRUE(a->Expanded());
  EXPECT_TRUE(a1->Expanded());
  EXPECT_FALSE(a1a->Expanded()); // no children, nothing to show
  EXPECT_FALSE(b->Expanded());
  items.FullCollapse();
  EXPECT_FALSE(a->Expanded());
  EXPECT_FALSE(a1->Expanded());
  // Expand(false) opens only the node itself, not its descendants.
  a->Expand(false);
  EXPECT_TRUE(a->Expanded());
  EXPECT_FALSE(a1->Expanded());
}

TEST(NodeTree, NewNodeDefaultsAndKindImage) {
  TQuorTreeNodes items;
  TQuorTreeNode *n = items.AddChild(nullptr, "x");
  EXPECT_EQ(n->KindImage(), -1);
  EXPECT_EQ(n->StatusValue(), -1);
  EXPECT_EQ(n->StateIndex(), -1);
  EXPECT_EQ(n->ImageIndex(), 0);
  // Every record holds 41 elements, numbered 0 to 40.
  EXPECT_EQ(n->Record().Count(), 41);
  n->SetImageIndex(3);
  // A kind of -1 leaves the image indexes as they are; 12 sets both the image and the selected
  // image.
  n->SetKindImage(-1); // unchanged: the image indexes stay
  EXPECT_EQ(n->ImageIndex(), 3);
  n->SetKindImage(12);
  EXPECT_EQ(n->ImageIndex(), 12);
  EXPECT_EQ(n->SelectedImageIndex(), 12);
}

struct CountingObserver : TreeObserver {
  int about = 0, changed = 0, repaints = 0;
  void TreeAboutToChange() override { ++about; }
  void TreeChanged() override { ++changed; }
  void TreeRepaint() override { ++repaints; }
};

TEST(NodeTree, UpdateBracketsNestAndNotifyOnce) {
  TQuorTreeNodes items;
  CountingObserver obs;
  items.SetObserver(&obs);
  items.BeginUpdate();
  items.BeginUpdate();
  TQuorTreeNode *r = items.AddChild(nullptr, "r");
  items.AddChild(r, "c");
  items.EndUpdate();
  // Changes inside the brackets send nothing. Only the outermost EndUpdate sends one
  // about-to-change and one changed notice, even with Clear in between.
  EXPECT_EQ(obs.changed, 0);
  items.Clear();
  items.EndUpdate();
  EXPECT_EQ(obs.about, 1);
  EXPECT_EQ(obs.changed, 1);
  // Outside brackets each change brings its own pair of notices.
  items.AddChild(nullptr, "single");
  EXPECT_EQ(obs.about, 2);
  EXPECT_EQ(obs.changed, 2);
  items.Repaint();
  EXPECT_EQ(obs.repaints, 1);
}

// A file may nest items as deep as it has items: nothing may recurse per level.
TEST(NodeTree, HundredThousandLevelsDeep) {
  constexpr int kDepth = 100000;
  auto items = std::make_unique<TQuorTreeNodes>();
  TQuorTreeNode *n = nullptr;
  for (int i = 0; i < kDepth; ++i)
    n = items->AddChild(n, "d");
  EXPECT_EQ(n->Depth(), kDepth - 1);
  EXPECT_EQ(n->AbsoluteIndex(), kDepth - 1);
  EXPECT_EQ(items->FirstRoot()->LastDescendant(), n);
  EXPECT_EQ(n->GetNext(), nullptr);
  items->AddChild(nullptr, "second root");
  EXPECT_EQ(items->NodeAt(kDepth)->DisplayText(), "second root");
  items->FullExpand();
  // Deleting the first root's child removes 99999 nodes, leaving only the two roots.
  items->FirstRoot()->GetNext()->Delete();
  EXPECT_EQ(items->Count(), 2);
  for (int i = 0; i < kDepth; ++i)
    n = items->AddChild(i ? n : items->FirstRoot(), "d");
  items.reset(); // destruction frees every level without recursion
}

} // namespace
} // namespace velloran
