// How the viewer presents itself to the desktop: its names, Qt's own Polish texts for
// the standard dialogs, and the fonts its fixed layouts were drawn for.
#pragma once

namespace velloran {

/// Names the program (application, organisation, version, desktop file), loads Qt's
/// Polish translations and installs the font substitutions. Call once after creating the
/// QApplication. No display name is set: Qt would append it to every window caption.
void SetUpDesktopApplication();

/// Loads Qt's own Polish translations (qtbase_pl) for the standard dialogs and makes Polish
/// the default locale; false when the translations are not installed.
bool InstallPolishQtTranslations();

} // namespace velloran
