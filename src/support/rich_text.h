// Rich text views: stored comments and notes (RTF or plain Windows-1250 text) shown in a
// QTextEdit, and the same rendering for the command-line tool.
#pragma once

#include <QString>

#include <string>

#include "support/rtf/reader.h"

class QTextDocument;
class QTextEdit;

namespace velloran {

/// Replaces the contents of `target` with the document read by the RTF reader.
void BuildRichText(const rtf::Document &source, QTextDocument *target);

/// Fills a text document from a stored comment or note: rich text when the text begins
/// with "{\rtf" in any letter case, otherwise plain Windows-1250 text, one paragraph a line.
void LoadTextIntoDocument(const std::string &cp1250Text, QTextDocument *target);

/// The one way a stored comment or note reaches a rich text view. The view gets a new
/// document, built before it is shown; hyperlinks in it open in the desktop's browser.
void LoadTextIntoRichEdit(const std::string &cp1250Text, QTextEdit *edit);

/// How much of a comment or note is printed: Qt needs seconds for every megabyte it lays
/// out and draws on a printer, however the document is shaped.
inline constexpr size_t kMaxPrintedChars = 1'000'000;

/// Fills `target` for printing from the stored text of a document that LoadTextIntoRichEdit
/// filled, up to `maxChars` characters and a smaller budget of table cells; where the
/// limit stops it, a notice says so. False for any other document.
bool BuildPrintableDocument(const QTextDocument &shown, QTextDocument *target,
                            size_t maxChars = kMaxPrintedChars);

/// The visible text of a document for a terminal: one line a paragraph, list marks before
/// their items, table cells separated by tabs, one row a line.
QString RichTextPlainText(const QTextDocument &document);

} // namespace velloran
