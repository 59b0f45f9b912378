// List numbers and marks, hyperlink targets and symbol characters: what the reader works
// out from list definitions and field instructions.
#pragma once

#include "support/rtf/document.h"

#include <optional>
#include <string>
#include <string_view>

namespace velloran::rtf {

/// The kind of a list level's number format (\levelnfcN).
ListKind KindFromNfc(int nfc);

/// What a mark written as text stands for: "3." is a number, "b)" a letter, "•" a bullet.
ListKind KindFromMarkText(std::string_view text);

/// Number n in a list's style: "12", "l", "xii", "XII"; a bullet for bullets.
std::string NumberText(ListKind kind, int n);

/// Small or capital Roman numerals of n (1 to 3999).
std::string Roman(int n, bool upper);

/// The target of a HYPERLINK field instruction: its first argument, or "#" and the
/// bookmark after \l; empty for any other field.
std::string HyperlinkTarget(std::string_view inst);

/// A SYMBOL field: a character by its number, in a font (\f "Symbol"), as Unicode (\u)
/// or else in the document's code page.
struct SymbolField {
  unsigned long code = 0;
  bool unicode = false;
  std::string font; ///< empty when not given
};

/// The SYMBOL field of an instruction; nothing for any other field or an unreadable number.
std::optional<SymbolField> ParseSymbolField(std::string_view inst);

} // namespace velloran::rtf
