// Finding items by text and narrowing the tree: case folding through the code page,
// which field a hit counts in, stepping through matches, what a filter keeps, and
// reading every comment once.
#include "document/reader.h"
#include "iep_writer.h"
#include "search/item_search.h"
#include "search/tree_filter.h"
#include "support/cp1250.h"
#include "support/error.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <random>

namespace velloran {
namespace {

// A node given by depth, display text (UTF-8 here, stored as Windows-1250) and link.
struct NodeRow {
  // Rows must be listed in tree order, each row's depth at most one more than the row before it;
  // depth 0 is a top-level node.
  int depth;
  const char *text;
  const char *link = "";
};

// Keeps the chain of ancestors of the row being added, so a row is attached to the last node seen
// one level above it.
void Build(TQuorTreeNodes &tree, const std::vector<NodeRow> &rows) {
  std::vector<TQuorTreeNode *> path;
  for (const NodeRow &s : rows) {
    // Truncating to the row's depth drops the ancestors of the previous row's deeper branch,
    // leaving the new node's parent at path.back().
    path.resize(static_cast<size_t>(s.depth));
    TQuorTreeNode *n = tree.AddChild(path.empty() ? nullptr : path.back(), Utf8ToCp1250(s.text));
    n->SetLinkText(Utf8ToCp1250(s.link));
    path.push_back(n);
  }
}

// Keeps only the item indexes, so the find cases compare which items hit and not which field
// matched.
std::vector<int> Indexes(const std::vector<ItemMatch> &matches) {
  std::vector<int> out;
  for (const ItemMatch &m : matches)
    out.push_back(m.index);
  return out;
}

// found lists item indexes in the order of the rows passed to Build.
struct FindCase {
  const char *name;
  const char *needle; // UTF-8
  std::vector<int> found;
};
// Makes gtest print the case's name instead of dumping the struct's bytes.
void PrintTo(const FindCase &c, std::ostream *os) { *os << c.name; }

class FindText : public ::testing::TestWithParam<FindCase> {};

// Items are 0 "Zażółć gęślą jaźń", 1 "ŁÓDŹ i okolice", 2 "Sprawa ab" with link "DOK:.Wniosek", 3
// "cd końcówka" and 4 "Ślimak". For "a", item 2 holds several hits but appears once; "abcd" finds
// nothing although item 2 ends in "ab" and item 3 starts with "cd".
TEST_P(FindText, IgnoresCaseThroughTheCodePage) {
  TQuorTreeNodes tree;
  Build(tree, {{0, "Zażółć gęślą jaźń"},
               {1, "ŁÓDŹ i okolice"},
               {1, "Sprawa ab", "DOK:.Wniosek"},
               {2, "cd końcówka"},
               {0, "Ślimak"}});
  // Index has to run before Find; the search holds no tree of its own until then.
  ItemSearch search;
  search.Index(tree);
  const FindCase &c = GetParam();
  // The needle is converted because the index holds Windows-1250 text; false keeps comments out of
  // the search.
  EXPECT_EQ(Indexes(search.Find(Utf8ToCp1250(c.needle), false)), c.found);
}

INSTANTIATE_TEST_SUITE_P(Search, FindText,
                         ::testing::Values(FindCase{"PolishLowerFindsUpper", "łódź", {1}},
                                           FindCase{"PolishUpperFindsLower", "ZAŻÓŁĆ GĘŚLĄ", {0}},
                                           FindCase{"AccentsAreNotDropped", "lodz", {}},
                                           FindCase{"LinkTextCounts", "wniosek", {2}},
                                           FindCase{"OneEntryPerItem", "a", {0, 2, 3, 4}},
                                           FindCase{"NoMatchAcrossItems", "abcd", {}},
                                           FindCase{"EmptyFindsNothing", "", {}},
                                           FindCase{"UpperSOfAcuteFolds", "śLIMAK", {4}}),
                         [](const auto &info) { return std::string(info.param.name); });

// Item 0 matches in both text and link, yet it is reported once, as a Text hit.
TEST(Search, FieldOrderAndComments) {
  TQuorTreeNodes tree;
  Build(tree, {{0, "Umowa", "umowa.doc"}, {1, "Aneks", "DOK:.umowa"}, {1, "Pismo"}, {1, "Inne"}});
  ItemSearch search;
  search.Index(tree);
  // Comments are searched only when asked and once they are given.
  EXPECT_EQ(search.Find("umowa", true).size(), 2u);
  // One comment per item, by position; only item 2 gets one, and it matches once although "umowa"
  // occurs in it twice.
  search.SetComments({"", "", Utf8ToCp1250("Dotyczy UMOWY i umowa"), ""});
  const std::vector<ItemMatch> all = search.Find("UMOWA", true);
  EXPECT_EQ(all, (std::vector<ItemMatch>{
                     {0, MatchField::Text}, {1, MatchField::Link}, {2, MatchField::Comment}}));
  // With comments loaded but not asked for, only the text and link hits remain.
  EXPECT_EQ(search.Find("UMOWA", false).size(), 2u);
  // A fresh index drops the comments of the old tree.
  search.Index(tree);
  EXPECT_FALSE(search.HasComments());
}

// Next and Previous step from the item index they are given, not from the stored position, and the
// position then follows the returned match. For example, Previous(3) finds no match below 3 and
// wraps to 12.
TEST(Search, CursorStepsFromWhereTheUserStands) {
  SearchCursor cursor;
  EXPECT_EQ(cursor.Next(0), nullptr);
  std::vector<ItemMatch> matches{
      {3, MatchField::Text}, {7, MatchField::Text}, {12, MatchField::Link}};
  // Reset puts the position on the first match whose index is not below the start item.
  cursor.Reset(matches, 7);
  EXPECT_EQ(cursor.Position(), 1); // the match at the start item itself
  cursor.Reset(matches, 13);
  EXPECT_EQ(cursor.Position(), 0); // past the last: the first
  EXPECT_EQ(cursor.Next(3)->index, 7);
  EXPECT_EQ(cursor.Next(12)->index, 3); // wraps
  EXPECT_EQ(cursor.Next(5)->index, 7);  // the user clicked item 5 meanwhile
  EXPECT_EQ(cursor.Previous(3)->index, 12);
  EXPECT_EQ(cursor.Previous(10)->index, 7);
  EXPECT_EQ(cursor.Position(), 1);
}

// ---- Filter -------------------------------------------------------------------------

TEST(Filter, OverlayOfFamiliesAndSingleIcons) {
  TQuorTreeNodes tree;
  TQuorTreeNode *n = tree.AddChild(nullptr, "x");
  // Each pair is a kind image and the overlay StatusOverlay must give for it; -1 stands for a node
  // with no image.
  const std::pair<int, int> cases[] = {{-1, 0}, {0, 0},  {9, 2},  {20, 6}, {30, 2},
                                       {37, 2}, {48, 6}, {49, 0}, {52, 0}, {55, 0}};
  for (const auto &[image, overlay] : cases) {
    n->SetKindImage(image);
    // The streamed image number names the failing pair in the test output.
    EXPECT_EQ(StatusOverlay(*n), overlay) << "image " << image;
  }
}

// What the filter keeps, worked out the slow way: a node is shown when it passes or
// anything below it does.
std::vector<char> NaiveShown(const TQuorTreeNodes &tree, const TreeFilter &f) {
  // Each node is checked against itself and every node of its subtree, walked in document order
  // until its last descendant. The check does not use FilteredTree.
  std::vector<char> shown(static_cast<size_t>(tree.Count()), 0);
  for (int i = 0; i < tree.Count(); ++i) {
    const TQuorTreeNode *n = tree.NodeAt(i);
    for (const TQuorTreeNode *d = n; d; d = d->GetNext()) {
      if (f.Passes(*d)) shown[static_cast<size_t>(i)] = 1;
      // The break stops the walk at the end of n's subtree; for a leaf only the leaf itself is
      // checked.
      if (d == n->LastDescendant()) break;
    }
  }
  return shown;
}

TEST(Filter, KeepsWhatPassesWithItsAncestorsInOrder) {
  // The fixed seed makes a failing round repeat on every run.
  std::mt19937 rng(17);
  for (int round = 0; round < 40; ++round) {
    TQuorTreeNodes tree;
    std::vector<TQuorTreeNode *> path;
    const int count = 1 + static_cast<int>(rng() % 300);
    for (int i = 0; i < count; ++i) {
      // A depth between 0 and the path's length gives each node a parent somewhere on the current
      // chain, or no parent at all.
      const size_t depth = i == 0 ? 0 : rng() % (path.size() + 1);
      path.resize(depth);
      TQuorTreeNode *n = tree.AddChild(path.empty() ? nullptr : path.back(), "n");
      n->SetKindImage(static_cast<int>(rng() % 56));
      n->SetStateIndex(static_cast<int>(rng() % 3));
      if (rng() % 3 == 0) n->Record().Set(25, "1234");
      if (rng() % 4 == 0) n->Record().Set(26, rng() % 2 ? "0" : "99");
      path.push_back(n);
    }
    TreeFilter f;
    // Any of the 128 seven-bit overlay masks can be drawn.
    f.overlays = rng() % 128;
    f.withDocument = rng() % 3 == 0;
    f.withComment = rng() % 3 == 0;
    f.withNote = rng() % 3 == 0;
    FilteredTree shown;
    shown.Build(tree, f);
    ASSERT_EQ(shown.ShownFlags(), NaiveShown(tree, f)) << "round " << round;
    // Every shown node is reached once from its parent's list, at its own row, in order.
    int reached = 0;
    // i = -1 stands for the invisible root, so the list of top-level nodes is checked too.
    for (int i = -1; i < count; ++i) {
      const TQuorTreeNode *parent = i < 0 ? nullptr : tree.NodeAt(i);
      int last = -1;
      for (int row = 0; row < shown.ChildCount(parent); ++row) {
        const TQuorTreeNode *c = shown.Child(parent, row);
        ASSERT_EQ(c->Parent(), parent);
        ASSERT_EQ(shown.Row(c), row);
        // Strictly rising indexes mean no child is listed twice and siblings keep their tree
        // order.
        ASSERT_GT(c->AbsoluteIndex(), last);
        last = c->AbsoluteIndex();
        ++reached;
      }
    }
    // Each node has one parent, so this total catches any shown node that is missing from its
    // parent's list.
    EXPECT_EQ(reached, shown.ShownCount());
  }
}

// Overlay bits in one filter widen it, so (1<<2)|(1<<6) passes nodes 0, 1 and 2. The flag after
// the mask narrows it, so {1u << 2, true} passes node 1 alone.
TEST(Filter, MarksNarrowAndOverlaysWiden) {
  TQuorTreeNodes tree;
  Build(tree, {{0, "grupa"}, {1, "red dot, document"}, {1, "padlock, note"}, {1, "grey dot"}});
  tree.NodeAt(0)->SetKindImage(30);
  tree.NodeAt(1)->SetKindImage(16);
  tree.NodeAt(1)->Record().Set(25, "512");
  tree.NodeAt(2)->SetKindImage(13);
  tree.NodeAt(2)->SetStateIndex(2);
  tree.NodeAt(3)->SetKindImage(1);
  const auto passing = [&](const TreeFilter &f) {
    std::vector<int> out;
    for (int i = 0; i < tree.Count(); ++i)
      if (f.Passes(*tree.NodeAt(i))) out.push_back(i);
    return out;
  };
  EXPECT_FALSE(TreeFilter{}.Active());
  EXPECT_EQ(passing(TreeFilter{}), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(passing({(1u << 2) | (1u << 6)}), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(passing({1u << 2, true}), (std::vector<int>{1}));
  EXPECT_EQ(passing({0, false, false, true}), (std::vector<int>{2}));
  // No node here has a comment, so asking for one passes nothing.
  EXPECT_EQ(passing({0, false, true}), (std::vector<int>{}));
  FilteredTree shown;
  // Only node 3 passes; its group is shown as well, and node 3 takes row 0 because its siblings
  // are hidden.
  shown.Build(tree, {1u << 1});
  EXPECT_EQ(shown.PassingCount(), 1);
  EXPECT_EQ(shown.ShownCount(), 2); // the grey dot and its group
  EXPECT_EQ(shown.Row(tree.NodeAt(3)), 0);
  // A hidden node has row -1.
  EXPECT_EQ(shown.Row(tree.NodeAt(1)), -1);
}

// FullExpand opens everything first, so the test shows that ExpandToLevel also closes nodes, not
// only opens them.
TEST(Filter, ExpandToLevel) {
  TQuorTreeNodes tree;
  Build(tree, {{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}, {1, "e"}, {0, "f"}});
  tree.FullExpand();
  ExpandToLevel(tree, 2);
  std::vector<bool> open;
  for (int i = 0; i < tree.Count(); ++i)
    open.push_back(tree.NodeAt(i)->Expanded());
  // Depths 0 and 1 with children open; "c" at depth 2 closes; leaves never open.
  EXPECT_EQ(open, (std::vector<bool>{true, true, false, false, false, false}));
}

// ---- Comments -----------------------------------------------------------------------

TEST(Search, ReadsEveryCommentOnceInFileOrder) {
  namespace fx = fixture;
  fx::Description d;
  d.Named("p");
  for (int i = 0; i < 4; ++i) {
    fx::Item it;
    it.depth = i == 0 ? 0 : 1;
    it.text = "item " + std::to_string(i);
    d.items.push_back(it);
  }
  d.items[1].comment = "{\\rtf1 Pierwszy}";
  d.items[3].comment = "drugi";
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("velloran_search_" + std::to_string(getpid()));
  fx::WriteIepFile(d, file.string());
  Procedure proc;
  ASSERT_EQ(LoadProcedure(file.string(), nullptr, proc, nullptr).outcome, ReadResult::Read);
  std::vector<std::string> seen;
  // The callback turns a stored comment into its text. It is called only for items that have a
  // comment, and items without one get "".
  const auto texts = ReadCommentTexts(proc, [&](const std::string &stored) {
    seen.push_back(stored);
    return "<" + stored + ">";
  });
  EXPECT_EQ(texts, (std::vector<std::string>{"", "<{\\rtf1 Pierwszy}>", "", "<drugi>"}));
  EXPECT_EQ(seen.size(), 2u);

  // A position past the end is a block that cannot be read: that item finds nothing.
  proc.Tree.NodeAt(3)->Record().Set(26, "999999");
  EXPECT_EQ(ReadCommentTexts(proc, [](const std::string &s) { return s; })[3], "");
  // Once the file is gone, reading the comments throws, because ReadCommentTexts reads from the
  // file on disk each time it is called.
  std::filesystem::remove(file);
  EXPECT_THROW(ReadCommentTexts(proc, [](const std::string &s) { return s; }), Error);
}

} // namespace
} // namespace velloran
