/*
 * Layout helpers shared by the report writers: column widths fitted to a page, tests for numeric
 * cells, length cuts, and greedy word wrapping driven by the caller's measure function.
 * ReportColumnWidths and WrapText work in whatever units the caller measures in.
 * SpreadsheetNumberOf accepts a cell as a number only when printing the parsed value gives back
 * the cell's own text.
 */
#include "export/report_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace velloran {

std::vector<int> ReportColumnWidths(const std::vector<int> &colWidths, int usable) {
  std::vector<int> widths(colWidths.size(), -1);
  std::vector<size_t> shown;
  int64_t total = 0;
  for (size_t i = 0; i < colWidths.size(); ++i) {
    // A width of -1 hides the column: it keeps -1 in the result and takes no share. Any other
    // negative width counts as 0.
    if (colWidths[i] == -1) continue;
    shown.push_back(i);
    total += std::max(colWidths[i], 0);
  }
  if (shown.empty() || usable <= 0) {
    for (size_t i : shown)
      widths[i] = 0;
    return widths;
  }
  int64_t given = 0;
  for (size_t i : shown) {
    // Shares are proportional to the given widths and rounded down, or equal when all widths are
    // 0. For example, {100, -1, 50} on 10 gives 6 and 3 here.
    const int64_t share = total > 0 ? int64_t(usable) * std::max(colWidths[i], 0) / total
                                    : int64_t(usable) / int64_t(shown.size());
    widths[i] = static_cast<int>(share);
    given += share;
  }
  // The rounding remainder goes out one unit at a time around the shown columns, starting from the
  // first, so the widths sum to exactly usable: {7, -1, 3}.
  for (size_t k = 0; given < usable; k = (k + 1) % shown.size(), ++given)
    ++widths[shown[k]];
  return widths;
}

bool IsNumericCell(std::string_view text) {
  std::string s;
  for (char ch : text)
    if (ch != ' ') s += ch;
  // With blanks removed, the text must consist entirely of an optional sign, digits with an
  // optional fraction (at least one digit in all) and an optional exponent with digits of its own.
  // "-.5" and "1 000" pass; "1,5" and "1e" fail.
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9')
    ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
      ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
      ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == s.size();
}

std::string CutCellText(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  if (limit == 0) return {};
  // The mark takes the last allowed byte, so a cut text is exactly limit bytes long.
  std::string cut(text.substr(0, limit - 1));
  cut += '\x85'; // "…"
  return cut;
}

namespace {

// "12 345 678" for "12345678": blanks between groups of three integer digits.
std::string GroupThousands(const std::string &plain) {
  const size_t sign = plain.starts_with('-') ? 1 : 0;
  const size_t point = std::min(plain.find('.'), plain.size());
  std::string out = plain.substr(0, sign);
  for (size_t i = sign; i < point; ++i) {
    // A blank goes before each integer digit, other than the first, that starts a group of three
    // counted back from the point: "-1234567.5" gives "-1 234 567.5".
    if (i > sign && (point - i) % 3 == 0) out += ' ';
    out += plain[i];
  }
  return out + plain.substr(point);
}

} // namespace

std::optional<SpreadsheetNumber> SpreadsheetNumberOf(std::string_view text) {
  constexpr int kSignificantDigits = 15;
  // 15 digits with a sign, a point and group blanks fit well within this; a longer text
  // is never a number, and huge cells are not copied to find that out.
  constexpr size_t kLongestNumber = 64;
  if (text.size() > kLongestNumber) return std::nullopt;
  std::string plain;
  for (char ch : text)
    if (ch != ' ') plain += ch;
  if (plain.empty()) return std::nullopt;

  SpreadsheetNumber number;
  const char *begin = plain.data();
  const char *end = begin + plain.size();
  const auto [stop, ec] = std::from_chars(begin, end, number.Value, std::chars_format::fixed);
  if (ec != std::errc() || stop != end || !std::isfinite(number.Value)) return std::nullopt;
  const size_t point = plain.find('.');
  number.Decimals = point == std::string::npos ? 0 : static_cast<int>(plain.size() - point - 1);
  int significant = 0;
  bool leading = true;
  for (char ch : plain) {
    // Characters below '1' that come before the first nonzero digit (sign, point, leading zeros)
    // are not significant. After that digit, every digit counts, zeros included.
    if (ch < '1' && leading) continue;
    if (ch >= '0' && ch <= '9') {
      leading = false;
      ++significant;
    }
  }
  if (significant > kSignificantDigits) return std::nullopt;

  char printed[96];
  const auto [printedEnd, printedEc] = std::to_chars(
      printed, printed + sizeof printed, number.Value, std::chars_format::fixed, number.Decimals);
  if (printedEc != std::errc()) return std::nullopt;
  const std::string back(printed, printedEnd);
  // The value must print back to the cell's exact text, so "007" and ".5" stay text, while "1.50"
  // keeps its two decimals.
  if (back == text) return number;
  // Blanks are accepted only as thousands separators: "1 234.50" is a number with Grouped set, but
  // "12 34" is not.
  number.Grouped = text.find(' ') != std::string_view::npos;
  if (number.Grouped && GroupThousands(back) == text) return number;
  return std::nullopt;
}

namespace {

// Greedy wrap of one paragraph (no line breaks inside).
void WrapParagraph(std::string_view text, int maxWidth,
                   const std::function<int(std::string_view)> &measure,
                   std::vector<std::string> &lines) {
  std::string line;
  size_t pos = 0;
  bool any = false;
  while (pos < text.size()) {
    size_t wordEnd = text.find(' ', pos);
    if (wordEnd == std::string_view::npos) wordEnd = text.size();
    std::string_view word = text.substr(pos, wordEnd - pos);
    std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
    // Two blanks in a row give an empty word, which keeps one blank in the line. At the start of a
    // line, an empty word is taken even when nothing fits.
    if (measure(candidate) <= maxWidth || (line.empty() && word.empty())) {
      line = std::move(candidate);
    } else {
      if (!line.empty()) {
        lines.push_back(line);
        any = true;
        line.clear();
      }
      // A word wider than the whole line is cut between characters. Only prefixes as
      // long as a line are measured, never the rest of a long word over and over.
      if (!word.empty() && measure(word) > maxWidth) {
        for (;;) {
          // At least one character goes on each line, even one wider than maxWidth, so the loop
          // always advances.
          size_t fit = 1;
          while (fit < word.size() && measure(word.substr(0, fit + 1)) <= maxWidth)
            ++fit;
          if (fit == word.size()) break; // the rest fits on a line of its own
          lines.push_back(std::string(word.substr(0, fit)));
          any = true;
          word.remove_prefix(fit);
        }
      }
      line = std::string(word);
    }
    pos = wordEnd + 1;
  }
  // An empty paragraph still yields one empty line, so blank lines between breaks are kept:
  // "a\n\nb" wraps to "a", "" and "b".
  if (!line.empty() || !any) lines.push_back(line);
}

} // namespace

std::vector<std::string> WrapText(std::string_view text, int maxWidth,
                                  const std::function<int(std::string_view)> &measure) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t brk = text.find_first_of("\r\n", start);
    WrapParagraph(text.substr(start, brk == std::string_view::npos ? text.npos : brk - start),
                  maxWidth, measure, lines);
    if (brk == std::string_view::npos) break;
    start = brk + 1;
    // CR LF counts as a single break, so "a\r\nb" gives two paragraphs, while "a\n\rb" gives
    // three.
    if (text[brk] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

} // namespace velloran
