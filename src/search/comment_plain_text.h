// The text a comment shows, for searching: what the comment pane renders, as plain
// Windows-1250 text. Shared by the viewer's find bar and `velloran-cli find`.
#pragma once

#include <string>

namespace velloran {

/// The plain text of a stored comment: RTF as the pane shows it (paragraphs a line each,
/// table cells apart), plain text as it is.
std::string CommentPlainText(const std::string &stored);

} // namespace velloran
