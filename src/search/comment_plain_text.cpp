#include "search/comment_plain_text.h"

#include "support/cp1250.h"
#include "support/rtf/stored_text.h"

namespace velloran {

std::string CommentPlainText(const std::string &stored) {
  // Plain comments are searched as stored: their words are the stored ones.
  if (!rtf::IsRichText(stored)) return stored;
  return Utf8ToCp1250(rtf::StoredTextPlainText(stored));
}

} // namespace velloran
