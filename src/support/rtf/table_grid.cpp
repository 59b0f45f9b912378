#include "support/rtf/table_grid.h"

#include <algorithm>

namespace velloran::rtf {
namespace {

// Edges this close (a screen pixel) are the same column boundary: producers round their
// twips differently from row to row.
constexpr int kSameEdge = 15;
// Beyond this many distinct edges the rows do not share a grid; they take columns in order.
constexpr int kMaxGridColumns = 128;

bool UsableEdges(const TableRow &row) {
  const auto &edges = row.cellRightEdges;
  return !edges.empty() && edges.size() == row.cells.size() && edges.front() > 0 &&
         std::adjacent_find(edges.begin(), edges.end(), [](int a, int b) { return b <= a; }) ==
             edges.end();
}

int ColumnOfEdge(const std::vector<int> &edges, int edge) {
  const auto it = std::lower_bound(edges.begin(), edges.end(), edge - kSameEdge);
  return static_cast<int>(std::min<size_t>(it - edges.begin(), edges.size() - 1));
}

} // namespace

TableColumns ColumnsOf(const Table &table, size_t rowCount) {
  TableColumns columns;
  rowCount = std::min(rowCount, table.rows.size());
  std::vector<int> edges;
  bool usable = rowCount > 0;
  for (size_t r = 0; r < rowCount; ++r) {
    const TableRow &row = table.rows[r];
    columns.count = std::max(columns.count, static_cast<int>(row.cells.size()));
    if (!usable) continue;
    if (!UsableEdges(row)) {
      usable = false;
      continue;
    }
    edges.insert(edges.end(), row.cellRightEdges.begin(), row.cellRightEdges.end());
    // Kept short as it goes. So many different edges are more boundaries than a grid
    // has: every kSameEdge + 1 of them make at least one.
    constexpr size_t kTooMany = (kSameEdge + 1) * (kMaxGridColumns + 1);
    if (edges.size() > kTooMany) {
      std::sort(edges.begin(), edges.end());
      edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
      if (edges.size() > kTooMany) usable = false;
    }
  }
  if (!usable) return columns;
  std::sort(edges.begin(), edges.end());
  std::vector<int> distinct;
  for (int edge : edges)
    if (distinct.empty() || edge - distinct.back() > kSameEdge) distinct.push_back(edge);
  if (distinct.size() > static_cast<size_t>(kMaxGridColumns)) return columns;
  columns.count = static_cast<int>(distinct.size());
  int left = 0;
  for (int edge : distinct) {
    columns.widths.push_back(edge - left);
    left = edge;
  }
  columns.edges = std::move(distinct);
  return columns;
}

std::vector<PlacedCell> PlaceCells(const Table &table, const TableColumns &columns, size_t firstRow,
                                   size_t rowCount) {
  std::vector<PlacedCell> placed;
  if (columns.count <= 0) return placed;
  // For each column, the placed cell that reaches down to the row above and starts there.
  std::vector<int> above(static_cast<size_t>(columns.count), -1);
  const size_t end = std::min(table.rows.size(), firstRow + rowCount);
  for (size_t r = firstRow; r < end; ++r) {
    const TableRow &row = table.rows[r];
    const int rowIndex = static_cast<int>(r - firstRow);
    const bool byEdges = !columns.widths.empty() && UsableEdges(row);
    std::vector<int> startsHere(static_cast<size_t>(columns.count), -1);
    int next = 0;      // the first free column
    int previous = -1; // the cell that took the row's last columns
    for (size_t c = 0; c < row.cells.size(); ++c) {
      const TableCell &cell = row.cells[c];
      if (next >= columns.count) {
        // Past the grid's last column: the text joins the row's last cell rather than vanish.
        placed[static_cast<size_t>(previous)].parts.push_back(&cell);
        continue;
      }
      const int last = byEdges ? std::clamp(ColumnOfEdge(columns.edges, row.cellRightEdges[c]),
                                            next, columns.count - 1)
                               : next;
      int into = -1;
      if (cell.mergedLeft && previous >= 0 &&
          placed[static_cast<size_t>(previous)].row == rowIndex) {
        into = previous;
        placed[static_cast<size_t>(into)].columns =
            last - placed[static_cast<size_t>(into)].column + 1;
      } else if (const int owner = above[static_cast<size_t>(next)];
                 cell.mergedUp && owner >= 0 &&
                 placed[static_cast<size_t>(owner)].column +
                         placed[static_cast<size_t>(owner)].columns - 1 ==
                     last) {
        into = owner;
        ++placed[static_cast<size_t>(into)].rows;
        startsHere[static_cast<size_t>(next)] = into;
      }
      if (into >= 0) {
        placed[static_cast<size_t>(into)].parts.push_back(&cell);
      } else {
        placed.push_back(PlacedCell{rowIndex, next, 1, last - next + 1, {&cell}});
        into = static_cast<int>(placed.size() - 1);
        startsHere[static_cast<size_t>(next)] = into;
      }
      previous = into;
      next = last + 1;
    }
    above = std::move(startsHere);
  }
  return placed;
}

} // namespace velloran::rtf
