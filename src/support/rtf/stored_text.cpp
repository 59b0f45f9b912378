#include "support/rtf/stored_text.h"

#include "support/cp1250.h"
#include "support/rtf/reader.h"

namespace velloran::rtf {

std::string NormaliseLineBreaks(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::string out;
  out.reserve(text.size() + 2);
  size_t i = 0;
  while (i < text.size()) {
    const size_t end = text.find_first_of("\r\n", i);
    if (end == std::string_view::npos) {
      out.append(text.substr(i));
      out += "\r\n";
      break;
    }
    out.append(text.substr(i, end - i));
    out += "\r\n";
    i = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return out;
}

bool IsRichText(std::string_view text) {
  static constexpr std::string_view kMagic = "{\\rtf";
  return SameTextCi(text.substr(0, kMagic.size()), kMagic);
}

std::string StoredTextPlainText(std::string_view stored) {
  // RTF is read as stored: rejoining its lines would change the bytes of \bin data, and
  // cutting it at a NUL would lose everything after a picture that holds one.
  if (IsRichText(stored)) return ReadRtf(stored).PlainText();
  std::string text = Cp1250ToUtf8(NormaliseLineBreaks(stored));
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

} // namespace velloran::rtf
