// TStrings2D: the rectangular text table that travels from a property grid to the
// table writers, with one property text per column naming and sizing it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velloran {

/// What a grid hands to the export: its caption row first, then its data rows, and the
/// pixel width of each column as shown. Texts are Windows-1250.
struct GridContents {
  std::vector<std::vector<std::string>> Rows; ///< Rows[0] is the caption row
  std::vector<int> ColumnWidths;              ///< pixels per column; missing ones count as 0
};

/// A rows x columns table of text. Each column carries a property list text form
/// (CR-separated name=value lines) with "colName", "fieldName" and "colWidth".
class TStrings2D {
public:
  TStrings2D() = default;
  TStrings2D(int rows, int columns);

  /// The number of columns; 0 when the table has no rows.
  int ColCount() const { return cells_.empty() ? 0 : columns_; }
  int RowCount() const { return static_cast<int>(cells_.size()); }
  const std::string &Cell(int row, int column) const;
  void SetCell(int row, int column, std::string text);

  /// The column's whole property text.
  const std::string &ColumnProps(int column) const;
  void SetColumnProps(int column, std::string propsText);
  /// Names and sizes a column: "colName" and "fieldName" are the caption, "colWidth"
  /// the width in pixels.
  void SetColumn(int column, const std::string &caption, int width);
  /// One property of a column ("" when absent); names compare case-insensitively.
  std::string ColumnProp(int column, std::string_view name) const;
  /// "colName", or the whole property text when that is empty.
  std::string ColumnCaption(int column) const;
  /// "colWidth" as an integer; 0 when absent or not a number.
  int ColumnWidth(int column) const;
  /// The values of one column, top to bottom.
  const std::vector<std::string> &ColumnValues(int column);

  int TabWidth() const { return tabWidth_; }

  /// Rebuilds the table from a two-column grid: the caption row becomes the column
  /// properties, the other rows the cells.
  void FromGrid(const GridContents &grid);
  /// Rebuilds the table from the listed columns of source, in list order.
  void CopyColumns(const TStrings2D &source, const std::vector<int> &columns);

private:
  int columns_ = 0;
  std::vector<std::vector<std::string>> cells_;
  std::vector<std::string> columnProps_;
  std::vector<std::string> workList_;
  int tabWidth_ = 9;
};

} // namespace velloran
