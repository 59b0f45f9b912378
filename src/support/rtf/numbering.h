// List numbers and marks, and the targets of hyperlink fields: what the reader works out
// from list definitions and field instructions.
#pragma once

#include "support/rtf/document.h"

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

} // namespace velloran::rtf
