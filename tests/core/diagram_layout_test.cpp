// Building the diagram from the item tree: automatic layout, ids, parent ids, the
// left-out kinds and failures on malformed layout values.
#include "diagram/diagram.h"
#include "support/error.h"
#include "tree/node_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velloran {
namespace {

struct ItemFields {
  std::string kind = "Sprawa";
  std::string left = "-1", top = "-1", width = "-1", height = "27";
  std::string id = "-1";
};

TQuorTreeNode *Add(TQuorTreeNodes &tree, TQuorTreeNode *parent, const std::string &text,
                   const ItemFields &s = {}) {
  TQuorTreeNode *n = tree.AddChild(parent, text);
  TPt &r = n->Record();
  r.Set(2, s.kind);
  r.Set(27, s.left);
  r.Set(28, s.top);
  r.Set(29, s.width);
  r.Set(30, s.height);
  r.Set(31, "SB");
  r.Set(32, s.id);
  r.Set(33, "-1");
  return n;
}

struct Placed {
  std::string caption;
  int left, top, width, height, tag, parentId, parentElement;
  bool operator==(const Placed &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Placed &p) {
  return os << p.caption << " @" << p.left << "," << p.top << " " << p.width << "x" << p.height
            << " id " << p.tag << " parent " << p.parentId << "/" << p.parentElement;
}

std::vector<Placed> Layout(const TDiagram &d) {
  std::vector<Placed> out;
  for (const TPX &e : d.Elements())
    out.push_back(
        {e.caption, e.left, e.top, e.width, e.height, e.tag, e.parentId, e.parentElement});
  return out;
}

std::vector<std::string> RecordTexts(const TQuorTreeNodes &tree) {
  std::vector<std::string> out;
  for (int i = 0; i < tree.Count(); ++i)
    out.push_back(tree.NodeAt(i)->DisplayText() + "|" + tree.NodeAt(i)->ToCommaText());
  return out;
}

TEST(DiagramLayout, AutomaticColumnOfRowsAndIndents) {
  TQuorTreeNodes tree;
  TQuorTreeNode *root = Add(tree, nullptr, "root", {.width = "126"});
  TQuorTreeNode *child = Add(tree, root, "child", {.width = "126"});
  Add(tree, child, "grandchild");
  TQuorTreeNode *narrow = Add(tree, nullptr, "narrow root"); // width "-1"
  Add(tree, narrow, "under narrow");

  TDiagram d;
  d.Init();
  d.Rebuild(tree);
  // Rows 36 apart from y = 12 with heights of 27; a child of a 126-wide root at 84; a
  // child of a "-1"-wide parent only 10 in (snapped to 24) although the parent is 126 wide.
  EXPECT_EQ(Layout(d), (std::vector<Placed>{
                           {"root", 12, 12, 126, 27, 0, -1, -1},
                           {"child", 84, 48, 126, 27, 1, 0, 0},
                           {"grandchild", 156, 84, 126, 27, 2, 1, 1},
                           {"narrow root", 12, 120, 126, 27, 3, -1, -1},
                           {"under narrow", 24, 156, 126, 27, 4, 3, 3},
                       }));
  // The layout is written into the shared records, element by element.
  const TPt &r = child->Record();
  EXPECT_EQ(r.Get(27), "84");
  EXPECT_EQ(r.Get(28), "48");
  EXPECT_EQ(r.Get(32), "1");
  EXPECT_EQ(r.Get(33), "0");
  EXPECT_EQ(root->Record().Get(33), "-1");
  EXPECT_EQ(d.Element(1).record.get(), child->ItemRecord().get());
}

TEST(DiagramLayout, StoredPositionsAreKeptAndTheRowsAdvancePastThem) {
  TQuorTreeNodes tree;
  TQuorTreeNode *root = Add(tree, nullptr, "root", {.left = "200", .top = "300", .height = "40"});
  Add(tree, root, "auto child"); // under the stored root
  Add(tree, nullptr, "stored high", {.left = "30", .top = "5", .height = "10"}); // above y
  Add(tree, nullptr, "auto root");
  TDiagram d;
  d.Init();
  d.Rebuild(tree);
  ASSERT_EQ(d.Count(), 4);
  EXPECT_EQ(d.Element(0).left, 200);
  EXPECT_EQ(d.Element(0).top, 300);
  // y = snap6(300 + 40 + 10) = 348; x = snap6(200 + (-1 div 2 = 0) + 10) = 210.
  EXPECT_EQ(d.Element(1).top, 348);
  EXPECT_EQ(d.Element(1).left, 210);
  // An item stored above the running row does not pull it back.
  EXPECT_EQ(d.Element(2).top, 5);
  EXPECT_EQ(d.Element(3).top, 384);
  EXPECT_EQ(d.Element(3).left, 12);
}

TEST(DiagramLayout, NewIdsGoAboveTheHighestInTreeOrderAndASecondBuildIsTheSame) {
  TQuorTreeNodes tree;
  TQuorTreeNode *a = Add(tree, nullptr, "a", {.id = "5"});
  Add(tree, a, "b", {.id = "-1"});
  Add(tree, a, "c", {.id = ""});
  Add(tree, nullptr, "d", {.id = "9"});
  Add(tree, nullptr, "e", {.id = "-1"});
  TDiagram d;
  d.Init();
  d.Rebuild(tree);
  std::vector<int> ids;
  for (const TPX &e : d.Elements())
    ids.push_back(e.tag);
  EXPECT_EQ(ids, (std::vector<int>{5, 10, 11, 9, 12}));
  EXPECT_EQ(d.HighestId(), 12);
  EXPECT_EQ(d.Element(2).parentId, 5);

  const auto first = Layout(d);
  const auto records = RecordTexts(tree);
  d.Rebuild(tree);
  EXPECT_EQ(Layout(d), first);
  EXPECT_EQ(RecordTexts(tree), records);
}

TEST(DiagramLayout, ParentIdsComeFromTheTreeAndDuplicatesResolveToTheFirst) {
  TQuorTreeNodes tree;
  Add(tree, nullptr, "first 7", {.id = "7"});
  TQuorTreeNode *second = Add(tree, nullptr, "second 7", {.id = "7"});
  TQuorTreeNode *child = Add(tree, second, "child", {.id = "3"});
  child->Record().Set(33, "42"); // stale parent id from the file
  TDiagram d;
  d.Init();
  d.Rebuild(tree);
  EXPECT_EQ(child->Record().Get(33), "7");
  EXPECT_EQ(d.Element(2).parentElement, 1);
  // The connector goes to the first element with that id.
  EXPECT_EQ(d.ResolveParent(2), 0);

  // A parent id naming no element is dropped for the rest of the build.
  d.Element(2).parentId = 999;
  EXPECT_EQ(d.ResolveParent(2), -1);
  EXPECT_EQ(d.Element(2).parentId, -1);
  EXPECT_EQ(child->Record().Get(33), "7");
}

// The left-out kinds stay in the tree; the rest is laid out and numbered exactly as when
// those items and everything below them are deleted first.
TEST(DiagramLayout, LeftOutKindsStayInTheTreeAndLayOutAsIfDeleted) {
  auto build = [](TQuorTreeNodes &tree) {
    TQuorTreeNode *g = Add(tree, nullptr, "group", {.kind = "Grupa", .width = "126"});
    Add(tree, g, "case 1");
    TQuorTreeNode *t = Add(tree, g, "deadline", {.kind = "Termin", .id = "50"});
    Add(tree, t, "under deadline", {.kind = "Sprawa", .id = "60"});
    TQuorTreeNode *c2 = Add(tree, g, "case 2", {.width = "126"});
    Add(tree, c2, "oi", {.kind = "OI"});
    Add(tree, c2, "app", {.kind = "Aplikacja", .id = "4"});
    Add(tree, nullptr, "wi", {.kind = "WI", .top = "900"});
    Add(tree, nullptr, "last");
  };
  TQuorTreeNodes kept, deleted;
  build(kept);
  build(deleted);
  for (int i = deleted.Count() - 1; i >= 0; --i) {
    if (i >= deleted.Count()) continue;
    std::string_view kind = deleted.NodeAt(i)->Record().Get(2);
    if (kind == "Termin" || kind == "OI" || kind == "WI") deleted.NodeAt(i)->Delete();
  }
  ASSERT_EQ(deleted.Count(), 5);

  const auto before = RecordTexts(kept);
  TDiagram withKept, withDeleted;
  withKept.Init();
  withDeleted.Init();
  withKept.Rebuild(kept);
  withDeleted.Rebuild(deleted);

  EXPECT_EQ(Layout(withKept), Layout(withDeleted));
  EXPECT_EQ(withKept.HighestId(), withDeleted.HighestId());
  EXPECT_EQ(withKept.HighestId(), 8); // 4 was the highest id left; ids 50 and 60 do not count

  // Nothing was removed, and the left-out items' records are untouched.
  ASSERT_EQ(kept.Count(), 9);
  const auto after = RecordTexts(kept);
  for (int i : {2, 3, 5, 7})
    EXPECT_EQ(after[static_cast<size_t>(i)], before[static_cast<size_t>(i)]) << i;
}

TEST(DiagramLayout, EmptyTreeGivesNoElements) {
  TQuorTreeNodes tree;
  TDiagram d;
  d.Init();
  d.Rebuild(tree);
  EXPECT_EQ(d.Count(), 0);
  EXPECT_EQ(d.SelectedElement(), -1);
  EXPECT_TRUE(d.Extent().IsEmpty());
}

struct BadValueCase {
  const char *name;
  int element;
  const char *value;
  int madeBefore; // elements that stay from before the failure
};

class DiagramBadValue : public testing::TestWithParam<BadValueCase> {};

TEST_P(DiagramBadValue, StopsTheBuildWithTheConversionMessage) {
  TQuorTreeNodes tree;
  TQuorTreeNode *root = Add(tree, nullptr, "root", {.width = "126"});
  TQuorTreeNode *child = Add(tree, root, "child");
  const BadValueCase &c = GetParam();
  (c.element == 29 ? root : child)->Record().Set(c.element, c.value);
  TDiagram d;
  d.Init();
  try {
    d.Rebuild(tree);
    FAIL() << "no error";
  } catch (const Error &e) {
    EXPECT_EQ(std::string(e.what()), std::string("'") + c.value + "' is not a valid integer value");
  }
  EXPECT_EQ(d.Count(), c.madeBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DiagramBadValue,
    testing::Values(BadValueCase{"Left", 27, "1O", 1}, BadValueCase{"Top", 28, "", 1},
                    BadValueCase{"RootWidth", 29, "wide", 0}, BadValueCase{"Height", 30, "27 ", 1},
                    BadValueCase{"Id", 32, "x", 0}, BadValueCase{"TooLarge", 30, "2147483648", 1}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace velloran
