#include "document/item_record.h"

#include "support/text.h"

#include <cstring>

namespace velloran {

std::string_view TPt::Get(int n) const {
  if (n < 0 || n >= kLength) return {};
  uint32_t b = Begin(n);
  return std::string_view(buf_).substr(b, ends_[n] - b);
}

void TPt::Set(int n, std::string_view value) {
  if (n < 0 || n >= kLength) return;
  uint32_t b = Begin(n);
  uint32_t oldLen = ends_[n] - b;
  if (oldLen == value.size() && buf_.compare(b, oldLen, value) == 0) return;
  buf_.replace(b, oldLen, value);
  int64_t delta = static_cast<int64_t>(value.size()) - static_cast<int64_t>(oldLen);
  for (int k = n; k < kLength; ++k)
    ends_[k] = static_cast<uint32_t>(ends_[k] + delta);
}

char TPt::CharAt(int n, size_t pos) const {
  std::string_view v = Get(n);
  return pos < v.size() ? v[pos] : '\0';
}

void TPt::SetCharAt(int n, size_t pos, char c) {
  if (n < 0 || n >= kLength) return;
  uint32_t b = Begin(n);
  if (b + pos < ends_[n]) buf_[b + pos] = c;
}

void TPt::Pad(int n, int width) { Set(n, PadToWidth(Get(n), width)); }

std::string TPt::ToCommaText() const {
  std::string out;
  out.reserve(buf_.size() - ends_[0] + kLength);
  out.append(Get(1));
  for (int n = 2; n < kLength; ++n) {
    out.push_back(',');
    out.append(Get(n));
  }
  return out;
}

void TPt::FromCommaText(std::string_view text) {
  // One pass over the text: the buffer is the text without its commas, and each comma
  // closes one element. Most elements are empty, so a search or an append per field
  // would cost more than copying byte by byte.
  std::string_view zero = Get(0);
  std::string nb(zero.size() + text.size(), '\0');
  char *base = nb.data();
  char *w = base;
  std::memcpy(w, zero.data(), zero.size());
  w += zero.size();
  std::array<uint32_t, kLength> ends{};
  ends[0] = static_cast<uint32_t>(zero.size());
  int n = 1;
  for (char c : text) {
    if (c != ',') {
      *w++ = c;
      continue;
    }
    ends[n] = static_cast<uint32_t>(w - base);
    if (++n == kLength) break;
  }
  for (; n < kLength; ++n)
    ends[n] = static_cast<uint32_t>(w - base);
  nb.resize(static_cast<size_t>(w - base));
  buf_ = std::move(nb);
  ends_ = ends;
}

} // namespace velloran
