// Cells on a table's grid: spans from the cells' edges, merged cells, and no text lost
// whatever shape the rows have.
#include "support/rtf/reader.h"
#include "support/rtf/table_grid.h"

#include <gtest/gtest.h>

namespace velloran::rtf {
namespace {

const Table &OnlyTable(const Document &doc) {
  for (const Block &b : doc.blocks)
    if (const auto *t = std::get_if<Table>(&b)) return *t;
  throw std::runtime_error("no table");
}

// "row,column rows×columns: text of each part" for every placed cell, in order.
std::vector<std::string> Layout(const Table &table) {
  const TableColumns columns = ColumnsOf(table, table.rows.size());
  std::vector<std::string> out;
  for (const PlacedCell &cell : PlaceCells(table, columns, 0, table.rows.size())) {
    std::string text = std::to_string(cell.row) + "," + std::to_string(cell.column) + " " +
                       std::to_string(cell.rows) + "x" + std::to_string(cell.columns) + ":";
    for (const TableCell *part : cell.parts)
      text += " " + (part->paragraphs.empty() ? "" : part->paragraphs[0].PlainText());
    out.push_back(text);
  }
  return out;
}

TEST(RtfTableGrid, RowDefinitionsReachTheCells) {
  const Document doc =
      ReadRtf("{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}"
              "\\trowd\\trgaph108\\clvertalc\\clcbpat1\\clbrdrt\\brdrs\\brdrw10\\clbrdrb\\brdrdb\\c"
              "lmgf\\cellx1000"
              "\\clbrdrl\\brdrnone\\clmrg\\cellx2000\\clvmgf\\cellx3000 a\\cell b\\cell "
              "{\\brdrb\\brdrs c}\\cell\\row"
              "\\trowd\\cellx1000\\cellx2000\\clvmrg\\cellx3000 d\\cell e\\cell\\cell\\row}");
  const Table &table = OnlyTable(doc);
  ASSERT_EQ(table.rows.size(), 2u);
  const auto &first = table.rows[0];
  EXPECT_EQ(first.gap, 108);
  EXPECT_EQ(first.cellRightEdges, (std::vector<int>{1000, 2000, 3000}));
  EXPECT_EQ(first.cells[0].borders, kTopBorder | kBottomBorder);
  EXPECT_EQ(first.cells[0].verticalAlign, TableCell::VerticalAlign::Center);
  EXPECT_EQ(first.cells[0].shading, (Color{false, 1, 2, 3}));
  EXPECT_EQ(first.cells[1].borders, 0); // \brdrnone draws nothing
  EXPECT_EQ(first.cells[1].verticalAlign, TableCell::VerticalAlign::Top);
  EXPECT_TRUE(first.cells[1].shading.automatic);
  EXPECT_TRUE(first.cells[1].mergedLeft);
  EXPECT_FALSE(first.cells[2].mergedUp);
  const auto &second = table.rows[1];
  EXPECT_EQ(second.gap, -1); // a new \trowd forgets the old row
  EXPECT_EQ(second.cells[0].borders, 0);
  EXPECT_FALSE(second.cells[1].mergedLeft);
  EXPECT_TRUE(second.cells[2].mergedUp);
}

TEST(RtfTableGrid, RowBordersReachTheirCells) {
  // The row's outline: the top of every cell, the right of the last; a row border without
  // a line style, and a paragraph's border, draw nothing.
  const Document doc = ReadRtf("{\\rtf1\\trowd\\trbrdrt\\brdrs\\brdrw10\\trbrdrr\\brdrdb"
                               "\\trbrdrl\\clbrdrb\\cellx1000\\cellx2000\\cellx3000"
                               "\\intbl{\\brdrl\\brdrs a}\\cell b\\cell c\\cell\\row}");
  const auto &cells = OnlyTable(doc).rows.at(0).cells;
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].borders, kTopBorder);
  EXPECT_EQ(cells[1].borders, kTopBorder);
  EXPECT_EQ(cells[2].borders, kTopBorder | kRightBorder);
}

struct GridCase {
  const char *name;
  const char *rtf;
  std::vector<std::string> layout;
};

class RtfTableGridCases : public ::testing::TestWithParam<GridCase> {};

TEST_P(RtfTableGridCases, PlacesEveryCell) {
  EXPECT_EQ(Layout(OnlyTable(ReadRtf(GetParam().rtf))), GetParam().layout);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RtfTableGridCases,
    ::testing::Values(
        // A wide cell over two narrow ones, by its edges alone (what Word writes today).
        GridCase{"SpanByEdges",
                 "{\\rtf1\\trowd\\cellx2000\\cellx3000 wide\\cell c\\cell\\row"
                 "\\trowd\\cellx1000\\cellx2000\\cellx3000 a\\cell b\\cell d\\cell\\row}",
                 {"0,0 1x2: wide", "0,2 1x1: c", "1,0 1x1: a", "1,1 1x1: b", "1,2 1x1: d"}},
        // Edges a few twips apart are one boundary.
        GridCase{"NearEdgesAgree",
                 "{\\rtf1\\trowd\\cellx1000\\cellx2000 a\\cell b\\cell\\row"
                 "\\trowd\\cellx1004\\cellx1995 c\\cell d\\cell\\row}",
                 {"0,0 1x1: a", "0,1 1x1: b", "1,0 1x1: c", "1,1 1x1: d"}},
        // Merged cells join the cell they continue; text written into them is kept.
        GridCase{
            "MergedAcrossAndDown",
            "{\\rtf1\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\clvmgf\\cellx3000 "
            "top\\cell stray\\cell tall\\cell\\row"
            "\\trowd\\cellx1000\\cellx2000\\clvmrg\\cellx3000 a\\cell b\\cell \\cell\\row"
            "\\trowd\\cellx1000\\cellx2000\\clvmrg\\cellx3000 c\\cell d\\cell more\\cell\\row}",
            {"0,0 1x2: top stray", "0,2 3x1: tall  more", "1,0 1x1: a", "1,1 1x1: b", "2,0 1x1: c",
             "2,1 1x1: d"}},
        // A cell merged down under a cell of another width starts a cell of its own.
        GridCase{"MergeDownNeedsSameColumns",
                 "{\\rtf1\\trowd\\cellx2000\\cellx3000 wide\\cell x\\cell\\row"
                 "\\trowd\\clvmrg\\cellx1000\\cellx2000\\cellx3000 a\\cell b\\cell c\\cell\\row}",
                 {"0,0 1x2: wide", "0,2 1x1: x", "1,0 1x1: a", "1,1 1x1: b", "1,2 1x1: c"}},
        // Without edges for every cell, cells take the columns in order; a row longer
        // than its edges puts its extra cell after the others.
        GridCase{"MoreCellsThanEdges",
                 "{\\rtf1\\trowd\\cellx1000 a\\cell b\\cell\\row\\trowd\\cellx1000 c\\cell\\row}",
                 {"0,0 1x1: a", "0,1 1x1: b", "1,0 1x1: c"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RtfTableGrid, CellsPastTheGridJoinTheLastCell) {
  // Two edges map to the same column; the second cell must still show.
  Table table;
  TableRow row;
  row.cellRightEdges = {1000, 1005};
  row.cells.resize(2);
  row.cells[0].paragraphs.resize(1);
  row.cells[1].paragraphs.resize(1);
  row.cells[1].paragraphs[0].runs.push_back(rtf::Run{"kept", 0, -1});
  table.rows.push_back(row);
  const TableColumns columns = ColumnsOf(table, 1);
  ASSERT_EQ(columns.count, 1);
  const auto placed = PlaceCells(table, columns, 0, 1);
  ASSERT_EQ(placed.size(), 1u);
  ASSERT_EQ(placed[0].parts.size(), 2u);
  EXPECT_EQ(placed[0].parts[1]->paragraphs[0].PlainText(), "kept");
}

} // namespace
} // namespace velloran::rtf
