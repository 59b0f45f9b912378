// A short-lived notice: yellow bold text on blue, no frame, shown for a fraction of a
// second while the program keeps processing events.
#pragma once

#include <QString>

namespace velloran {

/// Shows text (lines separated by CR) centred on the screen for the given seconds, then
/// frees the window. Events are processed meanwhile, so other commands may run.
void ShowNotice(const QString &text, double seconds);
/// "Wykonano" for half a second, after a copy to the clipboard.
void ShowDoneNotice();

} // namespace velloran
