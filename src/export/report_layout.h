// Layout rules of the printed (PDF) report that do not depend on a canvas: column widths,
// which cells count as numbers, and word wrapping against a measuring function.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velloran {

/// Shares usable device pixels among the columns in proportion to their "colWidth"
/// values (equally when those add up to 0), each share truncated, then hands out the
/// remaining pixels one at a time from the first column on. A column whose colWidth is
/// -1 is left out and gets -1.
std::vector<int> ReportColumnWidths(const std::vector<int> &colWidths, int usable);

/// Whether a report of that many columns goes on landscape pages: the PDF report's own
/// pages and the workbook's print setup turn alike.
inline bool LandscapeReport(int columns) { return columns > 5; }

/// True when the text, with its blanks removed, reads as a decimal number.
bool IsNumericCell(std::string_view text);

/// The most characters a report cell holds: the spreadsheet's own limit per cell. The
/// printed report keeps to it too, so that one huge value cannot run to thousands of
/// pages or exhaust memory while it is measured.
inline constexpr std::size_t kMaxCellText = 32767;

/// The text cut to at most limit characters, its last one then "…" (Windows-1250 0x85),
/// so that a reader sees the value goes on; shorter texts are returned unchanged.
std::string CutCellText(std::string_view text, std::size_t limit = kMaxCellText);

/// How a spreadsheet stores a cell that is a number.
struct SpreadsheetNumber {
  double Value = 0;
  int Decimals = 0;     ///< digits after the "."
  bool Grouped = false; ///< the integer part is in groups of three split by blanks
};
/// The number a cell holds when storing it as one loses nothing: the text reads as a
/// finite decimal number of at most 15 significant digits (what spreadsheets keep) and
/// printing that number with the same decimals (and grouping) gives the text back.
/// "00123", "1e999", "+5", ".5" and 20-digit numbers stay text.
std::optional<SpreadsheetNumber> SpreadsheetNumberOf(std::string_view text);

/// Word-wraps text to lines no wider than maxWidth as measured; CR, LF and CR LF force
/// breaks, a word wider than a line is broken between characters. Empty text gives one
/// empty line.
std::vector<std::string> WrapText(std::string_view text, int maxWidth,
                                  const std::function<int(std::string_view)> &measure);

} // namespace velloran
