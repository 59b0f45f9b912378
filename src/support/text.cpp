/*
 * Byte-level string helpers over 8-bit text that never change their input. TrimBlanks returns a
 * view into its argument, so that view is valid only while the text lives. ReplaceChars repeats
 * ReplaceText per character. RemoveSpaces is DeleteChars with a space. SplitBySet maps every set
 * character onto one separator and then hands the work to SplitToList.
 */
#include "support/text.h"

#include "support/cp1250.h"

#include <algorithm>

namespace velloran {

std::string PadToWidth(std::string_view text, int n) {
  if (n <= 0) return {};
  // substr clamps to the text's length, so ("ab", 4) gives "ab  " and ("abcdef", 4) gives "abcd".
  std::string out(text.substr(0, static_cast<size_t>(n)));
  out.resize(static_cast<size_t>(n), ' ');
  return out;
}

std::string_view TrimBlanks(std::string_view text) {
  size_t b = 0, e = text.size();
  // Bytes are compared unsigned so that Windows-1250 letters above 127 are not taken for blanks.
  while (b < e && static_cast<unsigned char>(text[b]) <= 32)
    ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32)
    --e;
  return text.substr(b, e - b);
}

std::string ExtractField(int n, std::string_view text, char separator) {
  if (text.empty() || n < 1) return {};
  size_t start = 0;
  // Each pass skips one separator: for field 3 of "a;b;c" the start goes 0, 2, 4 and "c" is
  // returned; adjacent separators give an empty field.
  for (int field = 1; field < n; ++field) {
    const size_t sep = text.find(separator, start);
    if (sep == std::string_view::npos) return {};
    start = sep + 1;
  }
  const size_t end = text.find(separator, start);
  // With no further separator the field runs to the end, since npos is a valid length for substr.
  return std::string(text.substr(start, end == std::string_view::npos ? end : end - start));
}

int CountChar(char c, std::string_view text) {
  return static_cast<int>(std::count(text.begin(), text.end(), c));
}

std::string DeleteChars(std::string_view text, std::string_view characters) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (characters.find(c) == std::string_view::npos) out.push_back(c);
  return out;
}

std::string ReplaceText(std::string_view text, std::string_view old, std::string_view replacement) {
  // An empty old would match at every position and never advance.
  if (old.empty() || old == replacement || text.empty()) return std::string(text);
  std::string out;
  size_t start = 0;
  for (;;) {
    const size_t hit = text.find(old, start);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(start, hit - start));
    out.append(replacement);
    // Searching resumes after the match, so replaced text is never rescanned: ("aaa", "aa", "b")
    // gives "ba".
    start = hit + old.size();
  }
  out.append(text.substr(start));
  return out;
}

std::string ReplaceChars(std::string_view text, std::string_view characters,
                         std::string_view replacement) {
  std::string out(text);
  // Each pass works on the running result, so a replacement holding a later character is replaced
  // again.
  for (char c : characters)
    out = ReplaceText(out, std::string_view(&c, 1), replacement);
  return out;
}

std::string RemoveSpaces(std::string_view text) { return DeleteChars(text, " "); }

int PosText(std::string_view sought, std::string_view text) {
  if (sought.empty()) return 0;
  const size_t hit = LowerCaseText(text).find(LowerCaseText(sought));
  // The 0-based find result plus one gives the 1-based position.
  return hit == std::string::npos ? 0 : static_cast<int>(hit) + 1;
}

std::string BoolToTN(bool value) { return value ? "T" : "N"; }

bool TextToBool(std::string_view text) {
  if (text.empty()) return false;
  const char c = text[0];
  return c == '1' || c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

std::string IntToBase62(std::int32_t n) {
  static constexpr char kDigits[] =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // The magnitude as an unsigned 32-bit number, so that the lowest integer works too.
  std::uint32_t v = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
  std::string out;
  // Zero skips the loop and gives "". 62 gives "10" and -61 gives "z".
  while (v != 0) {
    out.insert(out.begin(), kDigits[v % 62]);
    v /= 62;
  }
  return out;
}

std::string XmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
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
      if (u >= 1 && u <= 31) {
        // A control byte becomes a numeric reference, so a tab gives "&#9;".
        out += "&#" + std::to_string(u) + ';';
      } else {
        out.push_back(c);
      }
    }
  }
  return out;
}

void SplitToList(std::vector<std::string> &list, char separator, std::string_view text,
                 bool skipEmpty, bool trim) {
  list.clear();
  if (text.empty()) return;
  // Anything from the first NUL on is ignored.
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  auto take = [&](std::string_view piece) {
    if (trim) piece = TrimBlanks(piece);
    // With trim off, skipEmpty drops only pieces that were already empty.
    if (skipEmpty && piece.empty()) return;
    list.emplace_back(piece);
  };
  size_t start = 0;
  for (;;) {
    const size_t sep = text.find(separator, start);
    if (sep == std::string_view::npos) {
      // The piece after the last separator is always offered, so "a," yields "a" and "" unless
      // empty pieces are skipped.
      take(text.substr(start));
      return;
    }
    take(text.substr(start, sep - start));
    start = sep + 1;
  }
}

std::vector<std::string> SplitBySet(std::string_view text, std::string_view set, bool flag) {
  std::vector<std::string> list;
  if (set.empty()) {
    // Lines: a final line break does not start a further, empty line.
    size_t start = 0;
    while (start < text.size()) {
      const size_t end = text.find_first_of("\r\n", start);
      if (end == std::string_view::npos) {
        list.emplace_back(text.substr(start));
        break;
      }
      list.emplace_back(text.substr(start, end - start));
      start = end + 1;
      // CR LF counts as one break, but LF CR or CR CR leaves an empty line between.
      if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return list;
  }
  // Once all set characters map to one, any would do; picking the highest unsigned byte makes the
  // choice independent of the set's order.
  const char highest = *std::max_element(set.begin(), set.end(), [](char a, char b) {
    return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
  });
  std::string replaced(text);
  for (char &c : replaced)
    if (set.find(c) != std::string_view::npos) c = highest;
  SplitToList(list, highest, replaced, flag, flag);
  return list;
}

std::string JoinList(const std::vector<std::string> &list, std::string_view separator,
                     bool keepTrailing) {
  std::string out;
  for (const std::string &item : list) {
    out += item;
    out += separator;
  }
  // Only the single trailing separator is cut, and an empty list gives "".
  if (!out.empty() && !keepTrailing) out.resize(out.size() - separator.size());
  return out;
}

} // namespace velloran
