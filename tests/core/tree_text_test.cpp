/*
 * Tests the tree text format: reading by LoadTreeText and by the piecewise TreeTextLoader, writing
 * by SaveTreeText, round trips, the line limit, observer notices on failure and very large texts.
 * Each LoadCase runs twice. Loads reads the whole text into a tree that already holds a node.
 * LoadsInPieces feeds it one byte at a time into an empty tree. Both must give the same Dump or
 * the same error message. Dump flattens the tree to one string, so each expectation is a single
 * comparison.
 */
#include "support/error.h"
#include "tree/tree_text.h"

#include <gtest/gtest.h>

namespace velloran {
namespace {

// One node as "depth|link|record elements 1..3 (empty when all are)|display".
std::string Dump(const TQuorTreeNodes &items) {
  std::string out;
  for (TQuorTreeNode *n = items.FirstRoot(); n; n = n->GetNext()) {
    out += std::to_string(n->Depth()) + "|" + n->LinkText() + "|";
    std::string rec = std::string(n->Record().Get(1)) + "," + std::string(n->Record().Get(2)) +
                      "," + std::string(n->Record().Get(3));
    // All three elements empty give ",,", shown as an empty field. "x,y|Name" gives "x,y," because
    // element 3 is empty.
    out += (rec == ",," ? "" : rec) + "|" + n->DisplayText() + ";";
  }
  return out;
}

struct LoadCase {
  const char *name;
  std::string text;
  std::string expected; // Dump of the result, or the error message
  // Chooses whether expected holds a Dump or an error message.
  bool fails = false;
};

// Test names in ctest read as the case names.
void PrintTo(const LoadCase &c, std::ostream *os) { *os << c.name; }

class TreeTextLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(TreeTextLoad, Loads) {
  const LoadCase &c = GetParam();
  TQuorTreeNodes items;
  // No expected Dump holds "old", so a load replaces what the tree held.
  items.AddChild(nullptr, "old");
  if (c.fails) {
    try {
      LoadTreeText(items, c.text);
      // Reached only when the text loaded without throwing.
      FAIL() << "no error";
    } catch (const Error &e) {
      EXPECT_EQ(e.what(), c.expected);
    }
  } else {
    LoadTreeText(items, c.text);
    EXPECT_EQ(Dump(items), c.expected);
  }
}

// The same text fed one byte at a time, as the reader feeds inflated pieces.
TEST_P(TreeTextLoad, LoadsInPieces) {
  const LoadCase &c = GetParam();
  TQuorTreeNodes items;
  std::string error;
  try {
    TreeTextLoader loader(items);
    for (char ch : c.text)
      loader.Feed(std::string_view(&ch, 1));
    loader.Finish();
  } catch (const Error &e) {
    error = e.what();
  }
  // One comparison covers both outcomes. On failure the partial tree is not compared here.
  EXPECT_EQ(c.fails ? error : Dump(items), c.expected);
  // The update depth is back at 0 even after a thrown error, so no update bracket is left open.
  EXPECT_EQ(items.UpdateDepth(), 0);
}

// Tabs and spaces each count as one level, and a line may go at most one level below the previous
// one. In SpacesCountAsLevels, the lines sit at 0, 1, 2 and then 4, so "x" fails. A first line
// that is too deep becomes a root instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, TreeTextLoad,
    ::testing::Values(LoadCase{"Empty", "", ""},
                      LoadCase{"FirstLineDeepBecomesRoot", "\t\tA\r\n\tB\r\n", "0|||A;1|||B;"},
                      LoadCase{"JumpOfTwoFails", "\t\tA\r\n\t\tB\r\n",
                               "Invalid level (2) for item \"B\"", true},
                      LoadCase{"SpacesCountAsLevels", "R\r\n C\r\n  D\r\n    x\r\n",
                               "Invalid level (4) for item \"x\"", true},
                      LoadCase{"LinkWithoutRecord", "A~B", "0|A||B;"},
                      LoadCase{"RecordFieldsStartAtOne", "x,y|Name", "0||x,y,|Name;"},
                      LoadCase{"BarBeforeTildeIsLink", "a|b~c", "0|a|b||c;"},
                      LoadCase{"BarBeforeTildeThenRecord", "a|b~r1,r2|c", "0|a|b|r1,r2,|c;"},
                      LoadCase{"CrLfAtEndAddsNothing", "A\r\n", "0|||A;"},
                      LoadCase{"CrLfLfAddsEmptyNode", "A\r\n\n", "0|||A;0|||;"},
                      LoadCase{"LfCrMakesEmptyNodeBetween", "A\n\rB", "0|||A;0|||;0|||B;"},
                      LoadCase{"LoneCrBreaks", "A\rB", "0|||A;0|||B;"},
                      LoadCase{"NulEndsText", std::string("A\r\nB\0\r\nC", 8), "0|||A;0|||B;"},
                      LoadCase{"ClimbsSeveralLevels", "a\r\n\tb\r\n\t\tc\r\n\t\t\td\r\n\te\r\nf",
                               "0|||a;1|||b;2|||c;3|||d;1|||e;0|||f;"},
                      LoadCase{"DisplayTextNotTrimmed", "x|  Name  ", "0||x,,|  Name  ;"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TreeText, FailureKeepsNodesMadeBeforeAndNotifiesOnce) {
  struct Obs : TreeObserver {
    int about = 0, changed = 0, repaints = 0;
    void TreeAboutToChange() override { ++about; }
    void TreeChanged() override { ++changed; }
    void TreeRepaint() override { ++repaints; }
  } obs;
  TQuorTreeNodes items;
  items.SetObserver(&obs);
  // C jumps from depth 1 to 3, so A and B stay, D is never read, and each notice fires exactly
  // once.
  EXPECT_THROW(LoadTreeText(items, "A\r\n\tB\r\n\t\t\tC\r\nD\r\n"), Error);
  EXPECT_EQ(Dump(items), "0|||A;1|||B;");
  EXPECT_EQ(items.UpdateDepth(), 0);
  EXPECT_EQ(obs.about, 1);
  EXPECT_EQ(obs.changed, 1);
  EXPECT_EQ(obs.repaints, 1);
}

// A line past the bound fails as soon as it is known to be too long, whether it comes
// whole or in pieces, and before its break arrives; the detail names the line.
TEST(TreeText, LineLimitStopsALineBeforeItIsHeld) {
  // Pieces of 1, 3 and 100 bytes cover byte-wise, split-line and whole-text feeding.
  for (size_t piece : {size_t{1}, size_t{3}, size_t{100}}) {
    TQuorTreeNodes items;
    TreeTextLoader loader(items);
    loader.SetLineLimit(4);
    const std::string text = "abcd\r\nefghij";
    std::string error, detail;
    size_t fedWhenFailed = 0;
    // Stops feeding at the first error, so fedWhenFailed records where it came.
    for (size_t at = 0; at < text.size() && error.empty(); at += piece) {
      try {
        loader.Feed(std::string_view(text).substr(at, piece));
      } catch (const Error &e) {
        error = e.what();
        detail = e.Detail();
        fedWhenFailed = std::min(text.size(), at + piece);
      }
    }
    EXPECT_EQ(error, "Too many characters in a line (more than 4)") << piece;
    EXPECT_EQ(detail, "line 2") << piece;
    if (piece == 1) {
      EXPECT_EQ(fedWhenFailed, 11u) << "the fifth character of the line";
    }
    EXPECT_EQ(Dump(items), "0|||abcd;") << piece;
    EXPECT_EQ(items.UpdateDepth(), 0);
  }
}

TEST(TreeText, SaveWritesTabsLinkRecordAndCrLf) {
  TQuorTreeNodes items;
  EXPECT_EQ(SaveTreeText(items), "");
  TQuorTreeNode *r = items.AddChild(nullptr, "Root");
  TQuorTreeNode *c = items.AddChild(r, "Child");
  c->SetLinkText("L");
  c->Record().Set(2, "Sprawa");
  // Each record is written as 40 comma-separated elements, so an empty record is 39 commas. Child:
  // empty element 1, ",Sprawa", then 38 commas for elements 3 to 40, after the tab and "L~".
  std::string commas(39, ',');
  EXPECT_EQ(SaveTreeText(items),
            commas + "|Root\r\n\tL~," + "Sprawa" + std::string(38, ',') + "|Child\r\n");
}

TEST(TreeText, RoundTripKeepsTreeAndLineNumbersAreIndexes) {
  TQuorTreeNodes items;
  LoadTreeText(items, "a,Grupa|G\r\n\tlink~b,Sprawa,KNN|S1\r\n\t\tc|S2\r\n\td|S3\r\ne|G2\r\n");
  std::string saved = SaveTreeText(items);
  TQuorTreeNodes back;
  LoadTreeText(back, saved);
  EXPECT_EQ(Dump(back), Dump(items));
  EXPECT_EQ(SaveTreeText(back), saved);
  // NodeAt counts in tree order across depths: G, S1, S2, S3, G2, so index 3 is "S3".
  EXPECT_EQ(back.NodeAt(3)->DisplayText(), "S3");
  for (int i = 0; i < back.Count(); ++i)
    EXPECT_EQ(back.NodeAt(i)->AbsoluteIndex(), i);
}

// What the format cannot carry changes the tree when read back, as it always has.
TEST(TreeText, LossyCasesChangeTheTree) {
  TQuorTreeNodes items;
  // The saved line is 39 commas, then "|a~b". With the bar before the tilde, the reload takes
  // everything up to "~" as the link and "b" as the display.
  TQuorTreeNode *n = items.AddChild(nullptr, "a~b");
  TQuorTreeNode *m = items.AddChild(nullptr, "x");
  // The saved line starts with the space of " lead", which reads as one level, so "x" comes back
  // at depth 1.
  m->Record().Set(1, " lead");
  (void)n;
  TQuorTreeNodes back;
  LoadTreeText(back, SaveTreeText(items));
  EXPECT_EQ(back.NodeAt(0)->LinkText(), std::string(39, ',') + "|a");
  EXPECT_EQ(back.NodeAt(0)->DisplayText(), "b");
  EXPECT_EQ(back.NodeAt(1)->Depth(), 1);
}

TEST(TreeText, DeepAndWideTexts) {
  std::string text;
  for (int i = 0; i < 2000; ++i)
    text += std::string(static_cast<size_t>(i), '\t') + "n\r\n";
  for (int i = 0; i < 100000; ++i)
    text += "root\r\n";
  TQuorTreeNodes items;
  LoadTreeText(items, text);
  EXPECT_EQ(items.Count(), 102000);
  EXPECT_EQ(items.NodeAt(1999)->Depth(), 1999);
  EXPECT_EQ(items.NodeAt(2000)->Depth(), 0);
  EXPECT_EQ(items.RootCount(), 100001);
  EXPECT_EQ(items.NodeAt(101999)->AbsoluteIndex(), 101999);
}

} // namespace
} // namespace velloran
