/*
 * Checks AppearancePass, which sets each node's status in record element 3, its kind image and its
 * state marker, and aggregates groups over their members. Build turns depth-ordered rows into a
 * tree, and a parameter table then checks the three results for every node. A random test holds
 * the pass equal to TwoWalks, which calls ApplyAppearance node by node and then AggregateGroup on
 * each group. A few direct checks cover element padding and ItemKindImage.
 */
#include "tree/appearance.h"
#include "tree/tree_text.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace velloran {
namespace {

// One node to build: its depth, its kind, written to record element 2, and further record elements
// by number.
struct NodeRow {
  int depth;
  std::string kind;
  std::map<int, std::string> elements;
};

// image is checked as both KindImage and ImageIndex; state is checked as StateIndex.
struct Expect {
  std::string status; // element 3 after the pass
  int image;
  int state;
};

struct RuleCase {
  const char *name;
  bool flag; // dokWTokuBezTerminu
  std::vector<NodeRow> nodes;
  std::vector<Expect> expected;
};

// Test names in ctest read as the case names.
void PrintTo(const RuleCase &c, std::ostream *os) { *os << c.name; }

// path keeps the last node made at each depth, and cutting it to the row's depth leaves the parent
// at its back: rows at depths 0, 1, 2, 1 put the fourth under the first. A row may go at most one
// level deeper than the row before it.
void Build(TQuorTreeNodes &items, const std::vector<NodeRow> &nodes) {
  std::vector<TQuorTreeNode *> path;
  for (const NodeRow &s : nodes) {
    path.resize(static_cast<size_t>(s.depth));
    TQuorTreeNode *n = items.AddChild(path.empty() ? nullptr : path.back(), "n");
    n->Record().Set(2, s.kind);
    for (const auto &[e, v] : s.elements)
      n->Record().Set(e, v);
    path.push_back(n);
  }
}

class AppearanceRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(AppearanceRules, GiveStatusIconAndMarker) {
  const RuleCase &c = GetParam();
  TQuorTreeNodes items;
  Build(items, c.nodes);
  AppearancePass(items, c.flag);
  ASSERT_EQ(items.Count(), static_cast<int>(c.expected.size()));
  for (int i = 0; i < items.Count(); ++i) {
    TQuorTreeNode *n = items.NodeAt(i);
    EXPECT_EQ(n->Record().Get(3), c.expected[size_t(i)].status) << "node " << i;
    EXPECT_EQ(n->KindImage(), c.expected[size_t(i)].image) << "node " << i;
    EXPECT_EQ(n->ImageIndex(), c.expected[size_t(i)].image) << "node " << i;
    EXPECT_EQ(n->StateIndex(), c.expected[size_t(i)].state) << "node " << i;
  }
}

// Shared element maps give different results by kind: kCaseN ends as "NNN" with image 2 under kind
// Inne but with image 16 under Sprawa.
const std::map<int, std::string> kCaseN = {{3, " N"}, {18, "T"}, {21, "2024-05-01"}}; // code 2
const std::map<int, std::string> kCaseTDoc = {{3, " N"}, {19, "T"}, {24, "DO-7"}};    // code 5
const std::map<int, std::string> kCaseDone = {{3, " T"}};                             // code 6

// The last lambda makes each case's name its test name, and expected rows match node rows by
// index. In GroupNThenT the group takes its first member's "NNN" with image 30, and element 10 "0"
// in GroupVariantZero turns that image to 37. In FirstNOrMInTreeOrderWins both groups take "MNN"
// from the deepest member, which comes before an "NNN" member in index order.
INSTANTIATE_TEST_SUITE_P(
    Table, AppearanceRules,
    ::testing::Values(
        RuleCase{"CaseLetterTWithoutDocument",
                 false,
                 {{0, "Sprawa", {{3, " N"}, {19, "T"}}}},
                 {{"TNN", 19, 0}}},
        RuleCase{"CaseLetterTWithDocumentReference",
                 false,
                 {{0, "Sprawa", kCaseTDoc}},
                 {{"TNN", 12, 0}}},
        RuleCase{"CaseReadAsKTIsFinished", false, {{0, "Sprawa", {{3, "KT"}}}}, {{" TN", 20, 0}}},
        RuleCase{"CaseReferenceWithoutDOKeptByLookup",
                 false,
                 {{0, "Sprawa", {{3, " N"}, {24, "X-1"}}}},
                 {{" NN", 7, 0}}},
        RuleCase{"PlainItemDeadlineN", false, {{0, "Inne", kCaseN}}, {{"NNN", 2, 0}}},
        RuleCase{"StageMarkersGiveP",
                 false,
                 {{0, "Inne", {{3, "  "}, {19, "T"}, {15, "T"}}}},
                 {{"PNN", 4, 0}}},
        RuleCase{"LetterMWithFlagOn",
                 true,
                 {{0, "Inne", {{3, " N"}, {18, "T"}, {5, "NNN"}}}},
                 {{"MNN", 3, 0}}},
        RuleCase{"LetterKWithFlagOff",
                 false,
                 {{0, "Inne", {{3, " N"}, {18, "T"}, {5, "NNN"}}}},
                 {{"KNN", 1, 0}}},
        RuleCase{"LetterKWithShortFlagString",
                 true,
                 {{0, "Inne", {{3, " N"}, {18, "T"}, {5, "NN"}}}},
                 {{"KNN", 1, 0}}},
        RuleCase{"ApplicationWithNoteFlag",
                 false,
                 {{0, "Aplikacja", {{3, " N"}, {5, "NT"}}}},
                 {{" NN", 21, 1}}},
        RuleCase{"FinishedItemNoteMarkerTwo",
                 false,
                 {{0, "Sprawa", {{3, " T"}, {5, "NT"}}}},
                 {{" TN", 20, 2}}},
        RuleCase{"TerminLetterNKeepsStatusAsRead",
                 false,
                 {{0, "Termin", {{3, "N"}, {5, "NT"}}}},
                 {{"N", 52, 1}}},
        RuleCase{"TerminOtherwise", false, {{0, "Termin", {}}}, {{"", 51, 0}}},
        RuleCase{"OIAndWI",
                 false,
                 {{0, "OI", {{3, "N"}}}, {0, "WI", {{3, "N"}}}, {0, "WI", {{3, "K"}}}},
                 {{"N", 49, 0}, {"N", 54, 0}, {"K", 53, 0}}},
        RuleCase{"GroupNThenT",
                 false,
                 {{0, "Grupa", {}}, {1, "Sprawa", kCaseN}, {1, "Sprawa", kCaseTDoc}},
                 {{"NNN", 30, 0}, {"NNN", 16, 0}, {"TNN", 12, 0}}},
        RuleCase{"GroupVariantZero",
                 false,
                 {{0, "Grupa", {{10, "0"}}}, {1, "Sprawa", kCaseN}, {1, "Sprawa", kCaseTDoc}},
                 {{"NNN", 37, 0}, {"NNN", 16, 0}, {"TNN", 12, 0}}},
        RuleCase{"GroupAllFinished",
                 false,
                 {{0, "Grupa", {}}, {1, "Sprawa", kCaseDone}, {1, "Inne", kCaseDone}},
                 {{" TN", 34, 0}, {" TN", 20, 0}, {" TN", 6, 0}}},
        RuleCase{"GroupOfUncountedKindsIsFinished",
                 false,
                 {{0, "Grupa", {{3, "KNN"}}},
                  {1, "Termin", {{3, "N"}}},
                  {1, "Grupa", {{3, " N"}}},
                  {1, "OI", {}}},
                 {{" TN", 34, 0}, {"N", 52, 0}, {" N ", 28, 0}, {"", 49, 0}}},
        RuleCase{"ChildlessGroupKeepsFinishedMark",
                 false,
                 {{0, "Grupa", {{3, "KT"}}}, {0, "Grupa", {{3, "K"}}}},
                 {{" T ", 34, 0}, {"   ", 28, 0}}},
        RuleCase{"FirstNOrMInTreeOrderWins",
                 true,
                 {{0, "Grupa", {}},
                  {1, "Grupa", {}},
                  {2, "Inne", {{3, " N"}, {18, "T"}, {5, "NNN"}}},
                  {1, "Inne", kCaseN}},
                 {{"MNN", 31, 0}, {"MNN", 31, 0}, {"MNN", 3, 0}, {"NNN", 2, 0}}},
        RuleCase{"PBeatsK",
                 false,
                 {{0, "Grupa", {}},
                  {1, "Inne", {{3, " N"}, {18, "T"}}},
                  {1, "Inne", {{3, " N"}, {19, "T"}, {12, "T"}}}},
                 {{"PNN", 32, 0}, {"KNN", 1, 0}, {"PNN", 4, 0}}},
        RuleCase{"UnfinishedItemClearsFinishedMark",
                 false,
                 {{0, "Grupa", {}}, {1, "Inne", {{3, " N"}}}, {1, "Inne", kCaseDone}},
                 {{" NN", 28, 0}, {" NN", 0, 0}, {" TN", 6, 0}}}),
    [](const auto &info) { return std::string(info.param.name); });

// Element 5 of a Sprawa is padded with spaces to ten characters, and element 10 is cut to two, so
// "123" becomes "12".
TEST(Appearance, ItemElementsArePadded) {
  TQuorTreeNodes items;
  Build(items, {{0, "Sprawa", {{5, "NT"}, {10, "123"}}}, {0, "OI", {{5, "N"}}}});
  AppearancePass(items, false);
  EXPECT_EQ(items.NodeAt(0)->Record().Get(5), "NT        ");
  EXPECT_EQ(items.NodeAt(0)->Record().Get(10), "12");
  EXPECT_EQ(items.NodeAt(1)->Record().Get(5), "N"); // other kinds are left as read
}

// The pass must give exactly what the rules give when applied node by node and then
// group by group; this is that literal order, walks and all.
void TwoWalks(TQuorTreeNodes &items, bool flag) {
  // First walk: every node alone, with its state index then taken from its status value.
  for (int i = 0; i < items.Count(); ++i) {
    TQuorTreeNode *n = items.NodeAt(i);
    ApplyAppearance(*n, flag);
    n->SetStateIndex(n->StatusValue());
  }
  // Second walk, after every node has its own appearance: each node whose element 2 reads Grupa is
  // aggregated, in index order.
  for (int i = 0; i < items.Count(); ++i) {
    TQuorTreeNode *n = items.NodeAt(i);
    if (n->Record().Get(2) == "Grupa") AggregateGroup(n, true);
  }
}

std::string RandomTreeText(std::mt19937 &rng) {
  static const char *kinds[] = {"Grupa", "Grupa",     "Sprawa", "Termin", "OI",
                                "WI",    "Aplikacja", "Inne",   ""};
  static const char *statuses[] = {"", "N", "T", "KT", " N", "NNN", "TTN", " T ", "MN", "X"};
  static const char *flags[] = {"", "N", "NT", "NNN", "NTN", "TTNNNNNNNNNN"};
  static const char *variants[] = {"", "0", "1", "01", "0 "};
  static const char *marks[] = {"", "", "T"};
  static const char *deadlines[] = {"", "", "2024-01-01", "x"};
  static const char *refs[] = {"", "", "DO-1", "REF"};
  // arr is a reference to an array, so the sizeof quotient is its entry count.
  auto pick = [&](const auto &arr) {
    return std::string(arr[rng() % (sizeof arr / sizeof arr[0])]);
  };
  int count = 1 + static_cast<int>(rng() % 60);
  int depth = 0;
  std::string text;
  for (int i = 0; i < count; ++i) {
    // Depth moves keep every text loadable: r from 0 to 3 goes one deeper, r of 4 or 5 jumps to
    // any depth from 0 to the current one, and r from 6 to 9 keeps it, so no line is more than one
    // level below the line before.
    int r = static_cast<int>(rng() % 10);
    if (i == 0)
      depth = 0;
    else if (r < 4)
      ++depth;
    else if (r < 6)
      depth = static_cast<int>(rng() % static_cast<unsigned>(depth + 1));
    // Index 0 is unused; elements 1 to 40 form the record, and unpicked ones stay empty.
    std::vector<std::string> e(41);
    e[2] = pick(kinds);
    e[3] = pick(statuses);
    e[5] = pick(flags);
    e[10] = pick(variants);
    for (int m : {12, 13, 15, 16, 18, 19})
      e[size_t(m)] = pick(marks);
    e[21] = pick(deadlines);
    e[24] = pick(refs);
    text += std::string(size_t(depth), '\t');
    for (int n = 1; n <= 40; ++n)
      text += (n > 1 ? "," : "") + e[size_t(n)];
    // Each line has its TAB indent, the forty elements joined by commas, a bar and the display
    // text item, so every node carries a record.
    text += "|item\r\n";
  }
  return text;
}

TEST(Appearance, PassEqualsTheTwoWalksOnRandomTrees) {
  // A fixed seed gives the same rounds on every run, so a text printed on a failure can be loaded
  // again.
  std::mt19937 rng(20240312);
  for (int round = 0; round < 2000; ++round) {
    std::string text = RandomTreeText(rng);
    bool flag = rng() % 2 == 0;
    TQuorTreeNodes direct, fast;
    // Two trees loaded from one text match node for node before either is changed.
    LoadTreeText(direct, text);
    LoadTreeText(fast, text);
    TwoWalks(direct, flag);
    AppearancePass(fast, flag);
    for (int i = 0; i < direct.Count(); ++i) {
      TQuorTreeNode *d = direct.NodeAt(i), *f = fast.NodeAt(i);
      // ASSERT ends the test at the first mismatch, printing the whole text.
      ASSERT_EQ(f->ToCommaText(), d->ToCommaText()) << "round " << round << " node " << i << "\n"
                                                    << text;
      ASSERT_EQ(f->KindImage(), d->KindImage()) << "round " << round << " node " << i;
      ASSERT_EQ(f->ImageIndex(), d->ImageIndex());
      ASSERT_EQ(f->SelectedImageIndex(), d->SelectedImageIndex());
      ASSERT_EQ(f->StatusValue(), d->StatusValue());
      ASSERT_EQ(f->StateIndex(), d->StateIndex()) << "round " << round << " node " << i;
    }
  }
}

TEST(Appearance, KindImageTable) {
  // Sprawa gives 12 with the first flag set and letter T, and 20 with the second flag set and
  // letter N.
  EXPECT_EQ(ItemKindImage("Sprawa", true, false, 'T'), 12);
  EXPECT_EQ(ItemKindImage("Sprawa", false, true, 'N'), 20);
  EXPECT_EQ(ItemKindImage("Aplikacja", false, false, 'M'), 24);
  EXPECT_EQ(ItemKindImage("Grupa", false, false, 'P'), 4); // groups never come here
  EXPECT_EQ(ItemKindImage("", false, false, 'Z'), 0);
}

} // namespace
} // namespace velloran
