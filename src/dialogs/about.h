// The About box and the version text it shows.
#pragma once

#include <QString>

namespace velloran {

/// The version of an executable as "%d.%d.%d.%d". Only the program's own executable
/// carries one (compiled in); any other file gives empty text.
QString FileVersionText(const QString &path);
/// The About box: "Informacja" with the program's name, the years and its version.
void ShowAbout(const QString &years);
/// The text the About box shows.
QString AboutText(const QString &years);

} // namespace velloran
