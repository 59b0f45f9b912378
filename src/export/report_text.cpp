/*
 * Byte-level text helpers for the table writers: splitting at a separator, counting and replacing
 * characters, trimming, XML escaping and today's date. All of them walk single bytes, so
 * Windows-1250 letters pass through unchanged.
 */
#include "export/report_text.h"

#include <ctime>

namespace velloran::report_text {

std::string ExtractField(int n, std::string_view text, char sep) {
  if (n < 1 || text.empty()) return {};
  size_t start = 0;
  // Skips n-1 separators. For n = 3 in "a;b;c", start moves from 0 to 2 to 4, then the last find
  // fails and the result is "c"; too few separators return "" early.
  for (int field = 1; field < n; ++field) {
    const size_t next = text.find(sep, start);
    if (next == std::string_view::npos) return {};
    start = next + 1;
  }
  const size_t end = text.find(sep, start);
  return std::string(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
}

int CountChar(char c, std::string_view text) {
  int count = 0;
  for (char ch : text)
    count += ch == c;
  return count;
}

std::string ReplaceChars(std::string_view text, std::string_view chars,
                         std::string_view replacement) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    if (chars.find(ch) != std::string_view::npos)
      out += replacement;
    else
      out += ch;
  }
  return out;
}

std::string Trim(std::string_view text) {
  size_t begin = 0, end = text.size();
  // The cast keeps bytes of 128 and above, such as Polish letters, from reading as negative and
  // being cut.
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
    ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
    --end;
  return std::string(text.substr(begin, end - begin));
}

std::string XmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char ch : text) {
    const auto code = static_cast<unsigned char>(ch);
    switch (ch) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '\'':
      out += "&apos;";
      break;
    case '"':
      out += "&quot;";
      break;
    default:
      // TAB, LF and CR are escaped as well; code 0 is copied as it is.
      if (code >= 1 && code <= 31)
        out += "&#" + std::to_string(code) + ";";
      else
        out += ch;
    }
  }
  return out;
}

std::string TodayText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[16];
  // The buffer holds the 10 characters of yyyy-MM-dd and the terminating NUL.
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local);
  return buffer;
}

} // namespace velloran::report_text
