// The item record: 41 text elements that describe one procedure item. A tree node and
// the diagram element made for it hold the same record, so writes through one are seen
// through the other.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace velloran {

/// Item record of 41 Windows-1250 text elements, numbered 0 to 40. Element 0 takes no
/// part in the text form. The elements live in one buffer: a procedure can hold a
/// hundred thousand records, most of whose elements are empty.
class TPt {
public:
  static constexpr int kLength = 41;

  TPt() { ends_.fill(0); }

  int Count() const { return kLength; }
  /// Element n as text; an element never written is empty. n outside 0..40 reads empty.
  std::string_view Get(int n) const;
  /// Replaces element n; n outside 0..40 is ignored.
  void Set(int n, std::string_view value);
  bool IsSet(int n) const { return !Get(n).empty(); }
  /// Character at 0-based position pos of element n, or '\0' past its end (a position
  /// an element does not reach matches no letter).
  char CharAt(int n, size_t pos) const;
  /// Writes one character of element n; the element must already reach that position.
  void SetCharAt(int n, size_t pos, char c);
  /// Brings element n to exactly width characters (filled with spaces, or cut).
  void Pad(int n, int width);

  /// Elements 1 to 40 joined by ","; always 39 commas.
  std::string ToCommaText() const;
  /// Fills elements 1 to 40 from comma text; missing fields become empty, surplus fields
  /// are dropped, element 0 is left alone. There is no quoting: every "," ends a field.
  void FromCommaText(std::string_view text);

private:
  std::string buf_;
  std::array<uint32_t, kLength> ends_; // end offset of element n in buf_
  uint32_t Begin(int n) const { return n == 0 ? 0 : ends_[n - 1]; }
};

using TPtRef = std::shared_ptr<TPt>;

} // namespace velloran
