// Fuzz target: the RTF reader must take any bytes without crashing, hanging or growing
// without bound, and give a document whose plain text can always be produced. Inputs that
// name East-Asian, Mac, DOS or symbol fonts take the code-page paths too. Every table, and
// every table inside a cell, is laid on its grid, where every cell must find one place.
#include "support/rtf/reader.h"
#include "support/rtf/table_grid.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

using namespace velloran::rtf;

void CheckGrid(const Table &table) {
  const auto columns = ColumnsOf(table, table.rows.size());
  size_t cells = 0, placed = 0;
  std::vector<char> taken(table.rows.size() * static_cast<size_t>(columns.count), 0);
  for (const auto &row : table.rows) {
    cells += row.cells.size();
    for (const auto &cell : row.cells)
      for (const auto &inner : cell.tables)
        CheckGrid(inner.table);
  }
  for (const auto &cell : PlaceCells(table, columns, 0, table.rows.size())) {
    if (cell.column < 0 || cell.columns < 1 || cell.column + cell.columns > columns.count ||
        cell.rows < 1 || cell.row + cell.rows > static_cast<int>(table.rows.size()))
      std::abort();
    placed += cell.parts.size();
    for (int r = cell.row; r < cell.row + cell.rows; ++r)
      for (int c = cell.column; c < cell.column + cell.columns; ++c) {
        char &slot = taken[static_cast<size_t>(r) * static_cast<size_t>(columns.count) +
                           static_cast<size_t>(c)];
        if (slot) std::abort(); // two cells in one place
        slot = 1;
      }
  }
  if (placed != cells) std::abort(); // a cell lost
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  const Document doc = ReadRtf(bytes);
  (void)doc.PlainText();
  for (const auto &block : doc.blocks)
    if (const auto *table = std::get_if<Table>(&block)) CheckGrid(*table);
  (void)StoredTextPlainText(bytes);
  (void)NormaliseLineBreaks(bytes);
  return 0;
}
