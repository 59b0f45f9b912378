#include "support/rtf/numbering.h"

#include "support/cp1250.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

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
    return nfc >= 5 && nfc <= 22 ? ListKind::Decimal : ListKind::Bullet;
  }
}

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

std::string HyperlinkTarget(std::string_view inst) {
  size_t at = inst.find_first_not_of(' ');
  if (at == std::string_view::npos) return {};
  inst.remove_prefix(at);
  constexpr std::string_view kWord = "HYPERLINK";
  if (!SameTextCi(inst.substr(0, kWord.size()), kWord)) return {};
  inst.remove_prefix(kWord.size());
  std::string target;
  bool bookmark = false;
  while (!inst.empty()) {
    at = inst.find_first_not_of(' ');
    if (at == std::string_view::npos) break;
    inst.remove_prefix(at);
    std::string_view argument;
    if (inst[0] == '"') {
      const size_t end = inst.find('"', 1);
      argument = inst.substr(1, end == std::string_view::npos ? inst.size() - 1 : end - 1);
      inst.remove_prefix(end == std::string_view::npos ? inst.size() : end + 1);
    } else {
      const size_t end = inst.find(' ');
      argument = inst.substr(0, end);
      inst.remove_prefix(end == std::string_view::npos ? inst.size() : end);
    }
    if (argument.size() == 2 && argument[0] == '\\') {
      // \l names a bookmark; \o, \t and \m take an argument that is not the target.
      const char option = static_cast<char>(std::tolower(static_cast<unsigned char>(argument[1])));
      if (option == 'l') {
        bookmark = true;
      } else if (option == 'o' || option == 't' || option == 'm') {
        at = inst.find_first_not_of(' ');
        if (at != std::string_view::npos && inst[at] == '"') {
          const size_t end = inst.find('"', at + 1);
          inst.remove_prefix(end == std::string_view::npos ? inst.size() : end + 1);
        }
      }
      continue;
    }
    if (target.empty()) target = std::string(argument);
    if (bookmark) break;
  }
  if (bookmark && !target.empty()) return "#" + target;
  return target;
}

} // namespace velloran::rtf
