#include "support/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace velloran {
namespace {

struct Decimal {
  bool negative = false;
  std::string integer;  // at least one digit
  std::string fraction; // exactly the requested decimals
};

// The value rounded to `decimals` places from its exact binary value, a tie going away
// from zero. to_chars with this precision writes every digit a double can have, so no
// digit is rounded twice.
Decimal Round(double value, int decimals) {
  char buffer[1500];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                               std::chars_format::fixed, 1100);
  std::string digits(buffer, r.ptr);
  const size_t point = digits.find('.');
  std::string integer = digits.substr(0, point);
  std::string fraction = digits.substr(point + 1);
  const bool up = fraction[static_cast<size_t>(decimals)] >= '5';
  fraction.resize(static_cast<size_t>(decimals));
  std::string all = integer + fraction;
  if (up) {
    size_t i = all.size();
    while (i > 0 && all[i - 1] == '9')
      all[--i] = '0';
    if (i == 0)
      all.insert(all.begin(), '1');
    else
      ++all[i - 1];
  }
  Decimal d;
  d.integer = all.substr(0, all.size() - static_cast<size_t>(decimals));
  d.fraction = all.substr(all.size() - static_cast<size_t>(decimals));
  const size_t first = d.integer.find_first_not_of('0');
  d.integer = first == std::string::npos ? "0" : d.integer.substr(first);
  // A value that rounds to zero loses its sign.
  d.negative = std::signbit(value) && all.find_first_not_of('0') != std::string::npos;
  return d;
}

const char *NonFinite(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  return nullptr;
}

} // namespace

double ParseNumber(std::string_view text) {
  std::string kept;
  for (char c : text)
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'E' || c == 'e' || c == '.')
      kept.push_back(c);
  std::string_view s = kept;
  // from_chars takes no leading plus; a second sign after it still fails below.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return 0;
  double value = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(value)) return 0;
  return value;
}

std::string FormatFloat(double value, int decimals) {
  if (const char *word = NonFinite(value)) return word;
  decimals = std::clamp(decimals, 0, 18);
  const Decimal d = Round(value, decimals);
  std::string out = d.negative ? "-" : "";
  out += d.integer;
  if (decimals > 0) out += '.' + d.fraction;
  return out;
}

std::string FormatAmount(double value) {
  if (const char *word = NonFinite(value)) return word;
  static constexpr std::string_view kPattern = "### ### ### ##0";
  constexpr size_t kPlaces = 12;
  const Decimal d = Round(value, 2);
  const std::string &digits = d.integer;
  // Digits beyond the pattern's twelve places all go to its first place.
  const size_t extra = digits.size() > kPlaces ? digits.size() - kPlaces : 0;
  const size_t firstPlace = kPlaces - (digits.size() - extra); // place of the first digit
  std::string out = d.negative ? "-" : "";
  size_t place = 0;
  for (char p : kPattern) {
    if (p == ' ') {
      out += ' ';
      continue;
    }
    if (place == firstPlace)
      out += digits.substr(0, extra + 1);
    else if (place > firstPlace)
      out += digits[extra + place - firstPlace];
    ++place;
  }
  out += '.' + d.fraction;
  return out;
}

std::string FormatAmount(std::string_view text) { return FormatAmount(ParseNumber(text)); }

int MaxOf(std::initializer_list<int> values) { return std::max(values); }
int MinOf(std::initializer_list<int> values) { return std::min(values); }

TRect NormaliseRect(const TRect &r) {
  return TRect{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
               std::max(r.Top, r.Bottom)};
}

} // namespace velloran
