// Which pages a printed diagram needs: the grid of columns and strips, and the pages left
// out because nothing of the diagram lies on them.
#include "print/diagram_pages.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace velloran {
namespace {

using Pages = std::vector<std::pair<int, int>>;

// Columns of 100, a first strip of 50 under the title, later strips of 80.
DiagramPageGrid Grid(int right, int bottom, int firstRow = 50) {
  return {100, firstRow, 80, right, bottom};
}

Pages Plan(const DiagramPageGrid &grid, const std::vector<std::vector<DiagramRect>> &elements) {
  DiagramPagePlan plan(grid);
  for (const auto &marks : elements)
    plan.AddMarks(marks);
  Pages out;
  int row, column;
  while (plan.Next(row, column))
    out.emplace_back(row, column);
  return out;
}

TEST(DiagramPageGrid, StripsAndColumns) {
  const DiagramPageGrid g = Grid(250, 211);
  EXPECT_EQ(g.Columns(), 3);
  EXPECT_EQ(g.Rows(), 4); // 0-49, 50-129, 130-209, 210
  EXPECT_EQ(g.RowOf(49), 0);
  EXPECT_EQ(g.RowOf(50), 1);
  EXPECT_EQ(g.RowOf(130), 2);
  EXPECT_EQ(g.PageRect(0, 0), (DiagramRect{0, 0, 100, 50}));
  EXPECT_EQ(g.PageRect(2, 2), (DiagramRect{200, 130, 250, 210})); // cut at the extent
  EXPECT_EQ(g.PageRect(3, 1), (DiagramRect{100, 210, 200, 211}));
  // The title takes the whole first page: the diagram starts on the second.
  const DiagramPageGrid t = Grid(100, 30, 0);
  EXPECT_EQ(t.RowOf(0), 1);
  EXPECT_TRUE(t.PageRect(0, 0).IsEmpty());
}

struct PlanCase {
  const char *name;
  DiagramPageGrid grid;
  std::vector<std::vector<DiagramRect>> elements;
  Pages pages;
};

void PrintTo(const PlanCase &c, std::ostream *os) { *os << c.name; }

class DiagramPagePlanTest : public testing::TestWithParam<PlanCase> {};

TEST_P(DiagramPagePlanTest, PrintsThePagesSomethingLiesOn) {
  EXPECT_EQ(Plan(GetParam().grid, GetParam().elements), GetParam().pages);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiagramPagePlanTest,
    testing::Values(PlanCase{"EmptyDiagramPrintsTheTitlePage", Grid(0, 0), {}, {{0, 0}}},
                    PlanCase{"OneColumnAllStrips",
                             Grid(90, 200),
                             {{{10, 0, 60, 30}}, {{10, 60, 60, 90}}, {{10, 140, 60, 199}}},
                             {{0, 0}, {1, 0}, {2, 0}}},
                    PlanCase{"WideDiagramLeftToRightThenDown",
                             Grid(350, 120),
                             {{{10, 10, 340, 20}}, {{150, 60, 160, 70}}},
                             {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 1}}},
                    // A staircase leaves most pages of its bounding box white.
                    PlanCase{"StaircaseSkipsWhitePages",
                             Grid(400, 290),
                             {{{0, 0, 30, 20}},
                              {{120, 70, 150, 90}},
                              {{250, 150, 280, 170}},
                              {{370, 230, 390, 250}}},
                             {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
                    // The title page comes first even when nothing lies on it; a gap between
                    // stored positions prints no page.
                    PlanCase{"TitlePageAndGapRows",
                             Grid(300, 600),
                             {{{210, 10, 230, 20}}, {{10, 500, 30, 520}}},
                             {{0, 0}, {0, 2}, {6, 0}}},
                    // A long vertical connector crosses every strip of its column; marks outside
                    // the extent (negative positions) print nothing.
                    PlanCase{"LongLegAndMarksOutsideTheExtent",
                             Grid(150, 300),
                             {{{120, 5, 121, 280}, {-50, -50, -10, -10}}, {{20, 250, 40, 260}}},
                             {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 0}, {3, 1}}},
                    PlanCase{"ContentOnlyBelowAFullTitlePage",
                             Grid(100, 30, 0),
                             {{{0, 0, 50, 30}}},
                             {{0, 0}, {1, 0}}}),
    [](const testing::TestParamInfo<PlanCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace velloran
