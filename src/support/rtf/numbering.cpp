/*
 * Turns list-level number formats and written marks into list kinds, and formats a list's n-th
 * number. Field instructions are split into arguments once by FieldArguments. HyperlinkTarget and
 * ParseSymbolField then read those arguments: the first takes out a link target, the second a
 * character number, a font and a Unicode flag.
 */
#include "support/rtf/numbering.h"

#include "support/cp1250.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

namespace velloran::rtf {

ListKind KindFromNfc(int nfc) {
  switch (nfc) {
  case 0:
    return ListKind::Decimal;
  case 1:
    return ListKind::UpperRoman;
  case 2:
    return ListKind::LowerRoman;
  case 3:
    return ListKind::UpperAlpha;
  case 4:
    return ListKind::LowerAlpha;
  default:
    // Codes 0 to 4 pick their own kind. Codes 5 to 22 count as plain decimal numbers, and anything
    // else, negatives included, gives a bullet.
    return nfc >= 5 && nfc <= 22 ? ListKind::Decimal : ListKind::Bullet;
  }
}

// Any digit makes the mark a number. With letters of one case only, the mark is Roman when every
// one of them is a Roman digit. So "ii." is LowerRoman, "b)" is LowerAlpha, and "c." is
// LowerRoman. Mixed case, or no letters at all, gives a bullet.
ListKind KindFromMarkText(std::string_view text) {
  bool digit = false, lower = false, upper = false, romanLower = true, romanUpper = true;
  for (unsigned char c : text) {
    if (std::isdigit(c)) digit = true;
    if (std::islower(c)) {
      lower = true;
      if (!std::strchr("ivxlcdm", c)) romanLower = false;
    }
    if (std::isupper(c)) {
      upper = true;
      if (!std::strchr("IVXLCDM", c)) romanUpper = false;
    }
  }
  if (digit) return ListKind::Decimal;
  if (lower && !upper) return romanLower ? ListKind::LowerRoman : ListKind::LowerAlpha;
  if (upper && !lower) return romanUpper ? ListKind::UpperRoman : ListKind::UpperAlpha;
  return ListKind::Bullet;
}

std::string Roman(int n, bool upper) {
  static constexpr std::pair<int, const char *> kDigits[] = {
      {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
      {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
  std::string out;
  // Out-of-range n is clamped, so 0 gives "i" and 5000 gives the numeral for 3999. The digits are
  // then taken greedily. For example, 1994 gives m, cm, xc, iv, which makes "mcmxciv".
  n = std::clamp(n, 1, 3999);
  for (const auto &[value, digits] : kDigits)
    for (; n >= value; n -= value)
      out += digits;
  if (upper)
    for (char &c : out)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string NumberText(ListKind kind, int n) {
  switch (kind) {
  case ListKind::Bullet:
    return "\xE2\x80\xA2";
  case ListKind::Decimal:
    return std::to_string(n);
  case ListKind::LowerAlpha:
  case ListKind::UpperAlpha: {
    std::string out;
    // Letters count without a zero: 1 is "a", 26 is "z", 27 is "aa". For 28, the remainder
    // (28-1)%26=1 gives 'b' and n becomes 1. Then (1-1)%26=0 puts 'a' in front, giving "ab". An n
    // below 1 is read as 1.
    for (n = std::max(n, 1); n > 0; n = (n - 1) / 26)
      out.insert(out.begin(),
                 static_cast<char>((kind == ListKind::LowerAlpha ? 'a' : 'A') + (n - 1) % 26));
    return out;
  }
  case ListKind::LowerRoman:
    return Roman(n, false);
  case ListKind::UpperRoman:
    return Roman(n, true);
  }
  return {};
}

namespace {

struct FieldArgument {
  std::string_view text;
  bool quoted = false;
  // A switch such as \l or \f: a backslash and one letter, not in quotes.
  char Switch() const {
    // A switch is a backslash and exactly one letter outside quotes, read in lower case; any other
    // argument gives 0.
    return !quoted && text.size() == 2 && text[0] == '\\'
               ? static_cast<char>(std::tolower(static_cast<unsigned char>(text[1])))
               : 0;
  }
};

// The words of a field instruction after its name, if the instruction is that field:
// arguments split at spaces, "quoted text" one argument.
bool FieldArguments(std::string_view inst, std::string_view name,
                    std::vector<FieldArgument> &arguments) {
  size_t at = inst.find_first_not_of(' ');
  if (at == std::string_view::npos) return false;
  inst.remove_prefix(at);
  if (!SameTextCi(inst.substr(0, name.size()), name)) return false;
  inst.remove_prefix(name.size());
  // The name must end at a space, a quote, a backslash or the end of the text. This keeps
  // "HYPERLINKS" from matching HYPERLINK. Arguments are appended to the vector without clearing it
  // first.
  if (!inst.empty() && inst[0] != ' ' && inst[0] != '"' && inst[0] != '\\') return false;
  while (!inst.empty()) {
    at = inst.find_first_not_of(' ');
    if (at == std::string_view::npos) break;
    inst.remove_prefix(at);
    if (inst[0] == '"') {
      // A quote that is never closed takes the rest of the instruction as the argument.
      const size_t end = inst.find('"', 1);
      arguments.push_back(
          {inst.substr(1, end == std::string_view::npos ? inst.size() - 1 : end - 1), true});
      inst.remove_prefix(end == std::string_view::npos ? inst.size() : end + 1);
    } else {
      const size_t end = inst.find(' ');
      arguments.push_back({inst.substr(0, end), false});
      inst.remove_prefix(end == std::string_view::npos ? inst.size() : end);
    }
  }
  return true;
}

} // namespace

// The first argument that is not a switch becomes the target. \l anywhere turns it into a
// bookmark, so HYPERLINK \l "Part 2" gives "#Part 2". \o, \t and \m skip only a quoted argument
// after them.
std::string HyperlinkTarget(std::string_view inst) {
  std::vector<FieldArgument> arguments;
  if (!FieldArguments(inst, "HYPERLINK", arguments)) return {};
  std::string target;
  bool bookmark = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (const char option = arguments[i].Switch()) {
      // \l names a bookmark; \o, \t and \m take an argument that is not the target.
      if (option == 'l')
        bookmark = true;
      else if ((option == 'o' || option == 't' || option == 'm') && i + 1 < arguments.size() &&
               arguments[i + 1].quoted)
        ++i;
      continue;
    }
    if (target.empty()) target = std::string(arguments[i].text);
    if (bookmark) break;
  }
  if (bookmark && !target.empty()) return "#" + target;
  return target;
}

std::optional<SymbolField> ParseSymbolField(std::string_view inst) {
  std::vector<FieldArgument> arguments;
  if (!FieldArguments(inst, "SYMBOL", arguments) || arguments.empty()) return std::nullopt;
  SymbolField field;
  std::string_view number = arguments[0].text;
  int base = 10;
  // A "0x" prefix with at least one digit after it reads hexadecimal, so "0x41" gives 65. At most
  // eight digits are read, and all of them must be used: "12a" and "-5" give nothing.
  if (number.size() > 2 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X')) {
    number.remove_prefix(2);
    base = 16;
  }
  if (number.empty() || number.size() > 8) return std::nullopt;
  const auto [end, failure] =
      std::from_chars(number.data(), number.data() + number.size(), field.code, base);
  if (failure != std::errc() || end != number.data() + number.size()) return std::nullopt;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const char option = arguments[i].Switch();
    if (option == 'u') field.unicode = true;
    // \f takes the next argument as the font, whether it is quoted or not. Other switches are
    // passed over.
    if (option == 'f' && i + 1 < arguments.size()) field.font = std::string(arguments[++i].text);
  }
  return field;
}

} // namespace velloran::rtf
