// TProps: the system's ordered list of name/value pairs with case-insensitive lookup,
// a text form (one name=value line per pair) and a binary form (count, then
// length-prefixed names and values).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velloran {

/// One pair; the name is stored trimmed and never empty.
struct TProp {
  std::string Name;
  std::string Value;
};

/// Ordered name/value pairs; names compare case-insensitively under Windows-1250 rules.
class TProps {
public:
  explicit TProps(char separator = '\r') : separator_(separator) {}

  int Count() const { return static_cast<int>(items_.size()); }
  const std::vector<TProp> &Items() const { return items_; }
  char Separator() const { return separator_; }
  bool KeepEmpty() const { return keepEmpty_; }
  void Clear() {
    items_.clear();
    slots_.clear();
  }

  /// Index of the pair with this name (compared untrimmed), or -1.
  int IndexOf(std::string_view name) const;
  /// Value for the name, or "" when absent.
  std::string GetValue(std::string_view name) const;
  const std::string &ValueAt(int index) const { return items_[static_cast<size_t>(index)].Value; }
  const std::string &NameAt(int index) const { return items_[static_cast<size_t>(index)].Name; }
  /// Adds a pair, or updates the value of an existing name in place.
  void Add(std::string_view name, std::string_view value);
  void SetValue(std::string_view name, std::string_view value);
  /// Parses one name=value line; lines without "=" or beginning with "=" are skipped.
  void AddLine(std::string_view line);
  /// Parses a text of lines, giving each the prefix before it is parsed.
  void AddText(std::string_view text, std::string_view prefix);
  void SetText(std::string_view text);
  /// name=value + separator for every pair (pairs with empty values only with KeepEmpty).
  std::string GetText() const;
  /// Clears, then reads the binary form. Throws Error("Stream read error") when a count
  /// or length runs past the end; the pairs read before stay.
  void LoadFromBinary(std::string_view bytes);
  /// The binary form that LoadFromBinary reads (for tests and tools; the viewer never
  /// writes it).
  std::string SaveToBinary() const;
  /// Clearing the flag drops the pairs with empty values (see the compaction rule).
  void SetKeepEmpty(bool keep);

private:
  // Positions in items_ by the case-folded name, so that a header of many thousands of
  // names reads in linear time; items_ keeps the order and the spelling. Open
  // addressing over small slots: even a few hundred thousand names keep the slots within
  // the processor's cache, which a node per name would not.
  struct Slot {
    std::uint32_t hash = 0;
    std::int32_t index = -1; // -1: free
  };
  static std::uint32_t NameHash(std::string_view name);
  int Find(std::string_view name, std::uint32_t hash) const;
  /// Puts the pair at `index` in the first free slot from its hash; there is one.
  void Place(std::uint32_t hash, int index);
  void Insert(std::uint32_t hash, int index);
  /// Rebuilds the slots for the pairs there are, with room for `room` pairs in all.
  void Reindex(size_t room = 0);

  std::vector<TProp> items_;
  std::vector<Slot> slots_; // a power of two in size, at most half full
  char separator_;
  bool keepEmpty_ = true;
};

} // namespace velloran
