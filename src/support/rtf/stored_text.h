// Comments and notes as they are stored: RTF, or plain Windows-1250 text.
#pragma once

#include <string>
#include <string_view>

namespace velloran::rtf {

/// A stored comment or note as the rich-edit control receives it: split into lines at CR, LF
/// or CR LF (the text ends at its first NUL), each line followed by CR LF; empty stays empty.
std::string NormaliseLineBreaks(std::string_view text);

/// Whether a stored text is rich text: it begins with "{\rtf" in any letter case.
bool IsRichText(std::string_view text);

/// The visible text of a stored comment or note, in UTF-8, for a terminal and for
/// searching: one line a paragraph, list marks before their items, table cells separated
/// by tabs and one row a line. The comment pane shows the same text.
std::string StoredTextPlainText(std::string_view stored);

} // namespace velloran::rtf
