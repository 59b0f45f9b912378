#include "export/report_layout.h"

#include <algorithm>
#include <cstdint>

namespace velloran {

std::vector<int> ReportColumnWidths(const std::vector<int> &colWidths, int usable) {
  std::vector<int> widths(colWidths.size(), -1);
  std::vector<size_t> shown;
  int64_t total = 0;
  for (size_t i = 0; i < colWidths.size(); ++i) {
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
    const int64_t share = total > 0 ? int64_t(usable) * std::max(colWidths[i], 0) / total
                                    : int64_t(usable) / int64_t(shown.size());
    widths[i] = static_cast<int>(share);
    given += share;
  }
  for (size_t k = 0; given < usable; k = (k + 1) % shown.size(), ++given)
    ++widths[shown[k]];
  return widths;
}

bool IsNumericCell(std::string_view text) {
  std::string s;
  for (char ch : text)
    if (ch != ' ') s += ch;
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
    if (measure(candidate) <= maxWidth || (line.empty() && word.empty())) {
      line = std::move(candidate);
    } else {
      if (!line.empty()) {
        lines.push_back(line);
        any = true;
        line.clear();
      }
      // A word wider than the whole line is cut between characters.
      while (!word.empty() && measure(word) > maxWidth) {
        size_t fit = 1;
        while (fit < word.size() && measure(word.substr(0, fit + 1)) <= maxWidth)
          ++fit;
        lines.push_back(std::string(word.substr(0, fit)));
        any = true;
        word.remove_prefix(fit);
      }
      line = std::string(word);
    }
    pos = wordEnd + 1;
  }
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
    if (text[brk] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

} // namespace velloran
