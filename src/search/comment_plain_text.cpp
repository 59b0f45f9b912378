#include "search/comment_plain_text.h"

#include "support/qt_text.h"
#include "support/rich_text.h"
#include "support/rtf_reader.h"

#include <QTextDocument>

namespace velloran {

std::string CommentPlainText(const std::string &stored) {
  // Plain comments need no layout: their words are the stored ones, and searching
  // thousands of them must not build a text document each.
  if (!rtf::IsRichText(stored)) return stored;
  QTextDocument document;
  LoadTextIntoDocument(stored, &document);
  return ToCp1250(RichTextPlainText(document));
}

} // namespace velloran
