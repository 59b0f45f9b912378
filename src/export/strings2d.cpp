/*
 * Keeps a rows x columns grid of strings with one property text per column. A table is filled
 * empty, from a grid's caption and data rows, or by picking columns of another table. Names and
 * widths are not stored apart: each reader parses the column's text again through TProps, so
 * writers and readers must both use the CR separator.
 */
#include "export/strings2d.h"

#include "document/props.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace velloran {

namespace {

// Column properties are kept in the property list's text form, so that a column
// without a caption can still show something.
std::string PropsText(const std::vector<std::pair<std::string, std::string>> &pairs) {
  TProps props('\r');
  for (const auto &[name, value] : pairs)
    props.Add(name, value);
  return props.GetText();
}

std::string PropsValue(std::string_view text, std::string_view name) {
  TProps props('\r');
  props.SetText(text);
  return props.GetValue(name);
}

} // namespace

// Negative counts become 0; every row gets columns_ empty strings.
TStrings2D::TStrings2D(int rows, int columns)
    : columns_(std::max(columns, 0)),
      cells_(static_cast<size_t>(std::max(rows, 0)), std::vector<std::string>(columns_)),
      columnProps_(static_cast<size_t>(columns_)) {}

const std::string &TStrings2D::Cell(int row, int column) const {
  // at() throws std::out_of_range for a bad index; a negative int becomes a huge size_t and fails
  // the same way.
  return cells_.at(static_cast<size_t>(row)).at(static_cast<size_t>(column));
}

void TStrings2D::SetCell(int row, int column, std::string text) {
  cells_.at(static_cast<size_t>(row)).at(static_cast<size_t>(column)) = std::move(text);
}

const std::string &TStrings2D::ColumnProps(int column) const {
  return columnProps_.at(static_cast<size_t>(column));
}

void TStrings2D::SetColumnProps(int column, std::string propsText) {
  columnProps_.at(static_cast<size_t>(column)) = std::move(propsText);
}

void TStrings2D::SetColumn(int column, const std::string &caption, int width) {
  SetColumnProps(column, PropsText({{"colWidth", std::to_string(width)},
                                    {"colName", caption},
                                    {"fieldName", caption}}));
}

std::string TStrings2D::ColumnProp(int column, std::string_view name) const {
  return PropsValue(ColumnProps(column), name);
}

std::string TStrings2D::ColumnCaption(int column) const {
  std::string caption = ColumnProp(column, "colName");
  return caption.empty() ? ColumnProps(column) : caption;
}

int TStrings2D::ColumnWidth(int column) const {
  const std::string text = ColumnProp(column, "colWidth");
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must parse: "120" gives 120, while "12px", "" or a value beyond int gives 0.
  return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

const std::vector<std::string> &TStrings2D::ColumnValues(int column) {
  // The one member vector is refilled each time, so the returned reference changes on the next
  // call.
  workList_.clear();
  for (const auto &row : cells_)
    workList_.push_back(row.at(static_cast<size_t>(column)));
  return workList_;
}

void TStrings2D::FromGrid(const GridContents &grid) {
  constexpr int kGridColumns = 2;
  // Rows[0] holds the captions, so a grid of 5 rows gives 4 table rows; an empty grid gives 0.
  const int rows = grid.Rows.empty() ? 0 : static_cast<int>(grid.Rows.size()) - 1;
  *this = TStrings2D(rows, kGridColumns);
  auto gridText = [&grid](size_t row, size_t column) -> std::string {
    // Grid rows that are too short yield "" instead of failing.
    if (row >= grid.Rows.size() || column >= grid.Rows[row].size()) return {};
    return grid.Rows[row][column];
  };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < kGridColumns; ++c)
      cells_[static_cast<size_t>(r)][static_cast<size_t>(c)] =
          gridText(static_cast<size_t>(r) + 1, static_cast<size_t>(c));
  for (int c = 0; c < kGridColumns; ++c) {
    const size_t col = static_cast<size_t>(c);
    SetColumn(c, gridText(0, col), col < grid.ColumnWidths.size() ? grid.ColumnWidths[col] : 0);
  }
}

void TStrings2D::CopyColumns(const TStrings2D &source, const std::vector<int> &columns) {
  // Filling a separate table lets source be *this, as in CopyColumns(*this, {1, 0}), and lets a
  // column be listed twice.
  TStrings2D copy(source.RowCount(), static_cast<int>(columns.size()));
  for (size_t c = 0; c < columns.size(); ++c) {
    const int from = columns[c];
    // The check comes before *this is touched, so a bad index throws and leaves the table as it
    // was.
    if (from < 0 || from >= source.columns_) throw std::out_of_range("column index");
    for (int r = 0; r < source.RowCount(); ++r)
      copy.cells_[static_cast<size_t>(r)][c] = source.Cell(r, from);
    copy.columnProps_[c] = source.columnProps_[static_cast<size_t>(from)];
  }
  // The tab width is kept from this table, not taken from source.
  copy.tabWidth_ = tabWidth_;
  *this = std::move(copy);
}

} // namespace velloran
