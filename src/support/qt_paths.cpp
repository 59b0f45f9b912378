/*
 * Answers special-folder requests from Qt's writable standard locations, and installs that
 * resolver together with the xdg-open shell opener as the process-wide services.
 */
#include "support/qt_platform.h"

#include <QFile>
#include <QStandardPaths>

namespace velloran {

std::optional<std::string> QtSpecialFolderResolver::Resolve(int folder) const {
  QString path;
  switch (folder) {
  case kPersonalFolder:
    path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    break;
  case kAppDataFolder:
    path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    break;
  default:
    return std::nullopt;
  }
  // An empty location from Qt means the folder cannot be determined, reported as nullopt.
  if (path.isEmpty()) return std::nullopt;
  // File names are the file system's bytes, not Windows-1250 text.
  return std::string(QFile::encodeName(path).constData());
}

void InstallQtPlatformServices() {
  SetSpecialFolderResolver(std::make_shared<QtSpecialFolderResolver>());
  SetShellOpener(std::make_shared<QtShellOpener>());
}

} // namespace velloran
