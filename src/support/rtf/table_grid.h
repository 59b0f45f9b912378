// Where the cells of a table go on a grid of columns. A row's cells span the columns
// between their right edges (\cellx), so rows of different cell counts line up as the
// author drew them; cells merged into a neighbour (\clmrg, \clvmrg) widen or lengthen it.
#pragma once

#include "support/rtf/document.h"

#include <cstddef>
#include <vector>

namespace velloran::rtf {

/// The columns of a table: the distinct right edges of its rows' cells.
struct TableColumns {
  int count = 0;
  /// Twips, one per column; empty when the rows give no usable edges and cells simply
  /// take the columns in order.
  std::vector<int> widths;
  std::vector<int> edges; ///< right edge of each column, when `widths` is not empty
};

/// The columns for the first `rowCount` rows of `table`.
TableColumns ColumnsOf(const Table &table, size_t rowCount);

struct PlacedCell {
  int row = 0; ///< counted from the first row placed
  int column = 0;
  int rows = 1;
  int columns = 1;
  /// The cell and, after it, the cells merged into it, so that no text is lost.
  std::vector<const TableCell *> parts;
};

/// The cells of rows [firstRow, firstRow + rowCount) on the grid of `columns`. Cells
/// merge only within these rows.
std::vector<PlacedCell> PlaceCells(const Table &table, const TableColumns &columns, size_t firstRow,
                                   size_t rowCount);

} // namespace velloran::rtf
