// Numbers as the program reads and writes them: always "." as the decimal separator and
// " " between thousands, whatever the user's locale says.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace velloran {

/// The number in the characters "+", "-", "0"-"9", "E", "e" and "." of the text, in their
/// order (so "12 345.50" reads 12345.5); 0 when they form no number. Never fails.
double ParseNumber(std::string_view text);

/// The value rounded to `decimals` places (half away from zero), at least one integer
/// digit, no thousands separator, "." before the decimals: the "0.0" and "0.00" patterns.
/// NaN and infinities give "NAN", "INF" and "-INF".
std::string FormatFloat(double value, int decimals);

/// The value in the pattern "### ### ### ##0.00": every space of the pattern is written,
/// also left of the first digit, so 1234.5 gives "  1 234.50" and -1234.5 "-  1 234.50".
std::string FormatAmount(double value);
/// FormatAmount of ParseNumber(text).
std::string FormatAmount(std::string_view text);

/// The largest / smallest of at least one integer.
int MaxOf(std::initializer_list<int> values);
int MinOf(std::initializer_list<int> values);

/// A rectangle by its edges; Right and Bottom lie outside it, as on the screen.
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TRect &) const = default;
};
/// The same rectangle with Left <= Right and Top <= Bottom.
TRect NormaliseRect(const TRect &r);

} // namespace velloran
