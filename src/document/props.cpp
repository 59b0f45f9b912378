// TProps: ordered name/value pairs with the text and binary forms.
#include "document/props.h"

#include "support/cp1250.h"
#include "support/error.h"
#include "support/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace velloran {
namespace {

[[noreturn]] void ThrowReadError() { throw Error("Stream read error"); }

// Reads the binary form's integers: 32-bit signed little-endian.
class BinaryReader {
public:
  explicit BinaryReader(std::string_view bytes) : bytes_(bytes) {}

  // Assembles four bytes in little-endian order; pos_ never passes the end, so the size check
  // cannot wrap.
  std::int32_t ReadInt() {
    if (bytes_.size() - pos_ < 4) ThrowReadError();
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
      v = (v << 8) | static_cast<unsigned char>(bytes_[pos_ + static_cast<size_t>(i)]);
    pos_ += 4;
    return static_cast<std::int32_t>(v);
  }

  std::string_view ReadText() {
    const std::int32_t length = ReadInt();
    if (length < 0 || static_cast<size_t>(length) > bytes_.size() - pos_) ThrowReadError();
    // The view points into the caller's bytes; Add copies it, so no view is kept once
    // LoadFromBinary returns.
    std::string_view text = bytes_.substr(pos_, static_cast<size_t>(length));
    pos_ += static_cast<size_t>(length);
    return text;
  }

private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

void AppendInt(std::string &out, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

} // namespace

std::uint32_t TProps::NameHash(std::string_view name) {
  std::uint32_t h = 2166136261u; // FNV-1a over the upper-cased bytes
  for (char c : name)
    h = (h ^ UpperCp1250(static_cast<unsigned char>(c))) * 16777619u;
  return h;
}

// Uses linear probing from the hash's slot. The table is at most half full, so a free slot ends
// every miss. The hash is compared before the slower case-insensitive name test.
int TProps::Find(std::string_view name, std::uint32_t hash) const {
  if (slots_.empty()) return -1;
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot &slot = slots_[i];
    if (slot.index < 0) return -1;
    if (slot.hash == hash && SameTextCi(items_[static_cast<size_t>(slot.index)].Name, name))
      return slot.index;
  }
}

void TProps::Place(std::uint32_t hash, int index) {
  const size_t mask = slots_.size() - 1;
  size_t i = hash & mask;
  while (slots_[i].index >= 0)
    i = (i + 1) & mask;
  slots_[i] = Slot{hash, index};
}

// Called after the pair is pushed, so 2 * Count above the slot count means the table must grow.
// With 16 slots, the ninth pair gives 18 > 16 and a rebuild at 32; the first pair in an empty
// table gives 2 > 0 and a rebuild at 16.
void TProps::Insert(std::uint32_t hash, int index) {
  if (2 * items_.size() > slots_.size())
    Reindex(); // items_ already holds the new pair
  else
    Place(hash, index);
}

void TProps::Reindex(size_t room) {
  // Picks the smallest power of two, starting from 16, that is at least twice the larger of room
  // and Count.
  size_t size = 16;
  while (size < 2 * std::max(room, items_.size()))
    size *= 2;
  slots_.assign(size, Slot{});
  for (size_t n = 0; n < items_.size(); ++n)
    Place(NameHash(items_[n].Name), static_cast<int>(n));
}

// The name is not trimmed here, so " Typ" never finds the stored "Typ".
int TProps::IndexOf(std::string_view name) const { return Find(name, NameHash(name)); }

std::string TProps::GetValue(std::string_view name) const {
  const int i = IndexOf(name);
  return i < 0 ? std::string() : items_[static_cast<size_t>(i)].Value;
}

void TProps::Add(std::string_view name, std::string_view value) {
  const std::string_view trimmed = TrimBlanks(name);
  if (trimmed.empty()) return;
  const std::uint32_t hash = NameHash(trimmed);
  const int i = Find(trimmed, hash);
  // A known name, matched in any case, keeps its place and first spelling and takes the new value,
  // even an empty one when KeepEmpty is off.
  if (i >= 0) {
    items_[static_cast<size_t>(i)].Value = std::string(value);
    return;
  }
  if (keepEmpty_ || !value.empty()) {
    items_.push_back(TProp{std::string(trimmed), std::string(value)});
    Insert(hash, Count() - 1);
  }
}

void TProps::SetValue(std::string_view name, std::string_view value) {
  const int i = IndexOf(name);
  if (i >= 0)
    items_[static_cast<size_t>(i)].Value = std::string(value);
  else
    Add(name, value);
}

void TProps::AddLine(std::string_view line) {
  const size_t eq = line.find('=');
  // Splits at the first "=": "a=b=c" gives name "a" and value "b=c".
  if (eq == std::string_view::npos || eq == 0) return;
  Add(line.substr(0, eq), line.substr(eq + 1));
}

void TProps::AddText(std::string_view text, std::string_view prefix) {
  if (text.empty()) return;
  // The walk stops at the first NUL, as it does over a C string.
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);

  std::string normalised;
  // With the '\r' separator, each "\r\n" becomes one "\r", so a Windows line end closes one line
  // without leaving a '\n' before the next name; a lone '\n' is not a separator.
  if (separator_ == '\r') {
    normalised.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      normalised.push_back(text[i]);
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    text = normalised;
  }

  std::string line;
  size_t start = 0;
  for (;;) {
    const size_t sep = text.find(separator_, start);
    const std::string_view piece =
        text.substr(start, sep == std::string_view::npos ? std::string_view::npos : sep - start);
    line.assign(prefix);
    line.append(piece);
    AddLine(line);
    // A text ending in the separator leaves an empty last piece, which AddLine skips unless the
    // prefix holds "=".
    if (sep == std::string_view::npos) break;
    start = sep + 1;
  }
}

void TProps::SetText(std::string_view text) {
  Clear();
  if (!text.empty()) AddText(text, {});
}

std::string TProps::GetText() const {
  std::string out;
  for (const TProp &p : items_) {
    if (!keepEmpty_ && p.Value.empty()) continue;
    out += p.Name;
    out += '=';
    out += p.Value;
    // Every pair, including the last, ends with the separator: a=1 and b=2 give "a=1\rb=2\r".
    out += separator_;
  }
  return out;
}

void TProps::LoadFromBinary(std::string_view bytes) {
  Clear();
  if (bytes.empty()) return;
  BinaryReader reader(bytes);
  const std::int32_t count = reader.ReadInt();
  // Every pair takes at least 8 bytes of the form, which bounds what a count may reserve.
  const size_t room = std::min(static_cast<size_t>(std::max(count, 0)), bytes.size() / 8);
  items_.reserve(room);
  // Sizing the slots for room up front avoids rehashing while the pairs are added; names repeated
  // in the form collapse into one pair.
  Reindex(room);
  // A negative count makes the loop read nothing.
  for (std::int32_t i = 0; i < count; ++i) {
    const std::string_view name = reader.ReadText();
    const std::string_view value = reader.ReadText();
    Add(name, value);
  }
}

std::string TProps::SaveToBinary() const {
  std::string out;
  AppendInt(out, Count());
  for (const TProp &p : items_) {
    AppendInt(out, static_cast<std::int32_t>(p.Name.size()));
    out += p.Name;
    AppendInt(out, static_cast<std::int32_t>(p.Value.size()));
    out += p.Value;
  }
  return out;
}

void TProps::SetKeepEmpty(bool keep) {
  keepEmpty_ = keep;
  if (keep || items_.empty()) return;
  // Deliberately not order-preserving: each hole takes the last remaining non-empty
  // pair, the order lists compacted this way have always had.
  int low = 0;
  int high = Count() - 1;
  auto empty = [this](int i) { return items_[static_cast<size_t>(i)].Value.empty(); };
  while (high > low) {
    if (!empty(low)) {
      ++low;
      continue;
    }
    while (high > low && empty(high))
      --high;
    if (low < high) {
      items_[static_cast<size_t>(low)] = items_[static_cast<size_t>(high)];
      --high;
      ++low;
    }
  }
  if (empty(high)) --high;
  items_.resize(static_cast<size_t>(high + 1));
  // Indices have changed, so the slots are rebuilt from the compacted list.
  Reindex();
}

} // namespace velloran
