// How much of a rich text a printout takes: a long comment or notes text prints up to a
// limit of characters, and a notice stands where the limit cut it short.
#pragma once

#include "support/rtf/document.h"

#include <cstddef>
#include <string>

namespace velloran::rtf {

/// The characters a document counts for against the printing limit: a paragraph its
/// text and its end, a picture one, a table cell's paragraph its plain text and its end.
size_t PrintedChars(const Document &doc);

/// Keeps about the first `budget` of the document's `total` characters, as PrintedChars
/// counts them, and ends the document with a notice that says how much was left out.
void KeepFirstChars(Document &doc, size_t budget, size_t total);

/// What a printout says where the printing limit cut it short (UTF-8).
std::string PrintLimitNotice(size_t printed, size_t total);

} // namespace velloran::rtf
