// Layout rules of the printed (PDF) report that do not depend on a canvas: column widths,
// which cells count as numbers, and word wrapping against a measuring function.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velloran {

/// Shares usable device pixels among the columns in proportion to their "colWidth"
/// values (equally when those add up to 0), each share truncated, then hands out the
/// remaining pixels one at a time from the first column on. A column whose colWidth is
/// -1 is left out and gets -1.
std::vector<int> ReportColumnWidths(const std::vector<int> &colWidths, int usable);

/// True when the text, with its blanks removed, reads as a decimal number.
bool IsNumericCell(std::string_view text);

/// Word-wraps text to lines no wider than maxWidth as measured; CR, LF and CR LF force
/// breaks, a word wider than a line is broken between characters. Empty text gives one
/// empty line.
std::vector<std::string> WrapText(std::string_view text, int maxWidth,
                                  const std::function<int(std::string_view)> &measure);

} // namespace velloran
