// One-line text prompts, plain and masked. Every prompt returns empty text when it is
// cancelled, so callers treat an empty answer as a cancel.
#pragma once

#include <QString>

namespace velloran {

/// Asks for a line of text under the caption; the default is preselected. maxLength <= 0
/// means no limit. Returns the text on OK, empty text on "Anuluj", Esc or the close box.
QString AskText(const QString &caption, const QString &prompt, const QString &defaultText,
                int maxLength);
/// AskText captioned "Podaj".
QString AskValue(const QString &prompt, const QString &defaultText, int maxLength);
/// AskText with every character shown as "*" and at most 255 characters.
QString AskPassword(const QString &caption, const QString &prompt, const QString &defaultText);

} // namespace velloran
