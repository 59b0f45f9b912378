// Connector routes, the twelve arrowhead rules, arrowhead blocks and document links.
#include "diagram/diagram.h"
#include "diagram/geometry.h"
#include "tree/node_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velloran {

// Found by argument lookup, so failures print points rather than bytes.
void PrintTo(const DiagramPoint &p, std::ostream *os) { *os << "(" << p.x << "," << p.y << ")"; }

namespace {

using Route = std::vector<DiagramPoint>;

// The parent of every case: PL 100, PR 200, PT 100, PB 120, centre (150, 110).
constexpr DiagramBox kParent{100, 100, 100, 20};

// Boxes are given as left, top, width and height. The route lists the bend points from the child's
// centre to the parent's centre.
struct RouteCase {
  const char *name;
  DiagramBox child;
  DiagramBox parent;
  const char *kind;
  Route route;
};

class ConnectorRoutes : public testing::TestWithParam<RouteCase> {};

TEST_P(ConnectorRoutes, RunFromTheChildCentreToTheParentCentre) {
  const RouteCase &c = GetParam();
  EXPECT_EQ(ConnectorRoute(c.child, c.parent, c.kind), c.route);
}

// With child centre (50,210) and parent centre (150,110): SB goes across to x 150, then up. SS
// goes up to the middle y of 160, across, then up. BB goes across to the middle x of 100, up, then
// across. BS goes up to y 110, then across. Only the exact upper-case two-letter kinds give a
// route.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ConnectorRoutes,
    testing::Values(
        RouteCase{"SB", {0, 200, 100, 20}, kParent, "SB", {{50, 210}, {150, 210}, {150, 110}}},
        RouteCase{
            "SS", {0, 200, 100, 20}, kParent, "SS", {{50, 210}, {50, 160}, {150, 160}, {150, 110}}},
        RouteCase{"BB",
                  {0, 200, 100, 20},
                  kParent,
                  "BB",
                  {{50, 210}, {100, 210}, {100, 110}, {150, 110}}},
        RouteCase{"BS", {0, 200, 100, 20}, kParent, "BS", {{50, 210}, {50, 110}, {150, 110}}},
        // (-90 + -21) div 2 truncates toward zero: -55, not -56.
        RouteCase{"SSNegativeMiddleTruncates",
                  {0, -31, 100, 20},
                  {100, -100, 100, 20},
                  "SS",
                  {{50, -21}, {50, -55}, {150, -55}, {150, -90}}},
        RouteCase{"OddWidthCentre", {0, 0, 7, 5}, {20, 0, 7, 5}, "BS", {{3, 2}, {3, 2}, {23, 2}}},
        RouteCase{"LowerCaseKindHasNone", {0, 200, 100, 20}, kParent, "sb", {}},
        RouteCase{"SingleLetterHasNone", {0, 200, 100, 20}, kParent, "S", {}},
        RouteCase{"EmptyKindHasNone", {0, 200, 100, 20}, kParent, "", {}}),
    [](const auto &info) { return std::string(info.param.name); });

struct ArrowCase {
  const char *name;
  DiagramBox child;
  const char *kind;
  Arrowhead expected;
};

class ArrowheadRules : public testing::TestWithParam<ArrowCase> {};

TEST_P(ArrowheadRules, FirstRuleThatHoldsPlacesTheArrowhead) {
  const ArrowCase &c = GetParam();
  // On failure the same call is repeated only to print the side, position and rule number.
  EXPECT_EQ(ChooseArrowhead(c.child, kParent, c.kind), c.expected)
      << "side " << static_cast<int>(ChooseArrowhead(c.child, kParent, c.kind).side) << " at "
      << ChooseArrowhead(c.child, kParent, c.kind).at << " rule "
      << ChooseArrowhead(c.child, kParent, c.kind).rule;
}

using S = ArrowSide;
// The rules are tried in order and the first one that holds decides. For R1_BB_OverlapIsNotEnough
// the child's left edge at 190 is inside the parent, so rule 6 wins with 150 - (150 - 240) div 2 =
// 195. Identical centres or an unknown kind give the empty Arrowhead.
INSTANTIATE_TEST_SUITE_P(
    Rules, ArrowheadRules,
    testing::Values(
        // Rule 1 also wins over rule 5, which holds as well (the child is lower).
        ArrowCase{"R1_SB_RightOfParentCentre", {160, 200, 100, 20}, "SB", {S::Left, 210, 1}},
        ArrowCase{"R1_BB_RightOfParent", {210, 200, 100, 20}, "BB", {S::Left, 210, 1}},
        ArrowCase{"R1_BB_OverlapIsNotEnough", {190, 200, 100, 20}, "BB", {S::Top, 195, 6}},
        ArrowCase{"R2_SB_LeftOfParentCentre", {0, 200, 100, 20}, "SB", {S::Right, 210, 2}},
        ArrowCase{"R2_BB_LeftOfParent", {-10, 200, 100, 20}, "BB", {S::Right, 210, 2}},
        ArrowCase{"R3_SS_EntirelyAbove", {300, 0, 100, 20}, "SS", {S::Bottom, 350, 3}},
        ArrowCase{"R3_BS_AboveParentCentre", {300, 80, 100, 20}, "BS", {S::Bottom, 350, 3}},
        ArrowCase{"R4_SS_EntirelyBelow", {300, 200, 100, 20}, "SS", {S::Top, 350, 4}},
        ArrowCase{"R4_BS_BelowParentCentre", {300, 115, 100, 20}, "BS", {S::Top, 350, 4}},
        ArrowCase{"R5_SB_Below", {120, 200, 100, 20}, "SB", {S::Top, 150, 5}},
        // px - (px - cx) div 2 = 150 - (-51 div 2) = 150 + 25.
        ArrowCase{"R6_BB_Below", {151, 200, 100, 20}, "BB", {S::Top, 175, 6}},
        ArrowCase{"R7_SB_Above", {120, 0, 100, 20}, "SB", {S::Bottom, 150, 7}},
        ArrowCase{"R8_BB_Above", {151, 0, 100, 20}, "BB", {S::Bottom, 175, 8}},
        ArrowCase{"R9_BS_Left", {0, 100, 100, 20}, "BS", {S::Right, 110, 9}},
        // py - (py - cy) div 2 = 110 - (-5 div 2) = 112.
        ArrowCase{"R10_SS_Left", {0, 105, 100, 20}, "SS", {S::Right, 112, 10}},
        ArrowCase{"R11_BS_Right", {200, 100, 100, 20}, "BS", {S::Left, 110, 11}},
        ArrowCase{"R12_SS_Right", {200, 105, 100, 20}, "SS", {S::Left, 112, 12}},
        ArrowCase{"None_SB_SameBox", {100, 100, 100, 20}, "SB", {}},
        ArrowCase{"None_SS_SameCentre", {125, 105, 50, 10}, "SS", {}},
        ArrowCase{"None_BS_SameCentre", {100, 100, 100, 20}, "BS", {}},
        ArrowCase{"None_UnknownKind", {0, 200, 100, 20}, "XY", {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ArrowheadBlocks, PointIntoEachSide) {
  const DiagramBox b = kParent; // L 100, R 200, T 100, B 120
  using Blocks = std::array<PixelBlock, 2>;
  // Each side gets two blocks just outside the box edge. The one farther from the edge spans more
  // pixels across the arrow's line: 108 to 112 against 109 to 111.
  EXPECT_EQ(ArrowheadBlocks(b, S::Left, 110), (Blocks{{{95, 108, 96, 112}, {97, 109, 98, 111}}}));
  EXPECT_EQ(ArrowheadBlocks(b, S::Right, 110),
            (Blocks{{{204, 108, 205, 112}, {202, 109, 203, 111}}}));
  EXPECT_EQ(ArrowheadBlocks(b, S::Top, 150), (Blocks{{{148, 95, 152, 96}, {149, 97, 151, 98}}}));
  EXPECT_EQ(ArrowheadBlocks(b, S::Bottom, 150),
            (Blocks{{{148, 123, 152, 124}, {149, 121, 151, 122}}}));
}

TEST(DocumentLinkGeometry, LoopsOutToTheRightAndPointsIntoTheTargetsRightEdge) {
  const DiagramBox child{0, 0, 100, 20}, target{50, 100, 200, 20};
  // The route leaves the child's centre at (50,10). It runs right to x 270, which is the target's
  // right edge of 250 plus 20, then down to the target's centre y of 110, then left to its centre
  // x of 150. The arrowhead sits right of the edge at 250.
  EXPECT_EQ(DocumentLinkRoute(child, target), (Route{{50, 10}, {270, 10}, {270, 110}, {150, 110}}));
  EXPECT_EQ(DocumentLinkArrowhead(child, target),
            (std::array<PixelBlock, 2>{{{254, 108, 255, 112}, {252, 109, 253, 111}}}));
  // Linked to itself: out 20 pixels right and back in.
  EXPECT_EQ(DocumentLinkRoute(child, child), (Route{{50, 10}, {120, 10}, {120, 10}, {50, 10}}));
}

TEST(DocumentLinkGeometry, MarkerIsCaseInsensitivePrefix) {
  // The marker is "DOK:." at the very start, in any letter case, and the dot is required. Nothing
  // has to follow it.
  EXPECT_TRUE(IsDocumentLink("DOK:.x"));
  EXPECT_TRUE(IsDocumentLink("dOk:."));
  EXPECT_FALSE(IsDocumentLink(" DOK:.x"));
  EXPECT_FALSE(IsDocumentLink("DOK:x"));
  EXPECT_FALSE(IsDocumentLink("DOK"));
}

TEST(DocumentLinkTarget, FirstElementWhoseIdentifierOccursInTheLinkText) {
  struct Item {
    const char *identifier;
    const char *link;
  };
  const std::vector<Item> items = {
      {"", "DOK:.nothing here"}, // 0: empty identifiers are never targets
      {"B1", "dok:.AB12"},       // 1: lower-case marker; "B1" inside "AB12" wins
      {"AB12", "DOK:.AB12"},     // 2: also finds 1, which comes first
      {"SELF", "DOK:.SELF"},     // 3: links to itself
      {"Q", "DOC:.AB12"},        // 4: not a link
      {"R", "DOK:.ab12"},        // 5: the identifier test is case-sensitive
      {"Z", ""},                 // 6: no link text
  };
  TQuorTreeNodes tree;
  for (const Item &it : items) {
    TQuorTreeNode *n = tree.AddChild(nullptr, it.identifier);
    TPt &r = n->Record();
    // Elements 27 to 30 and 32 get automatic position, width and id with a height of 27, so
    // Rebuild can lay the items out. Element 39 holds the identifier that link texts are searched
    // for.
    for (auto [e, v] : {std::pair{27, "-1"}, {28, "-1"}, {29, "-1"}, {30, "27"}, {32, "-1"}})
      r.Set(e, v);
    r.Set(39, it.identifier);
    n->SetLinkText(it.link);
  }
  TDiagram d;
  d.Init();
  d.Rebuild(tree);
  std::vector<int> targets;
  for (int i = 0; i < d.Count(); ++i)
    targets.push_back(d.DocumentLinkTarget(i));
  // Item 2's link text also contains "B1", and item 1 comes first, so item 2 links to 1. Items 4
  // to 6 have no valid link or no case-sensitive match, so they give -1.
  EXPECT_EQ(targets, (std::vector<int>{-1, 1, 1, 3, -1, -1, -1}));
}

} // namespace
} // namespace velloran
