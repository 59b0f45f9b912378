// The desktop's own services behind the core's interfaces: special folders from
// QStandardPaths, opening files through QDesktopServices (xdg-open).
#pragma once

#include "support/files.h"

namespace velloran {

/// Special folders as Qt knows them: documents and generic application data.
class QtSpecialFolderResolver : public SpecialFolderResolver {
public:
  std::optional<std::string> Resolve(int folder) const override;
};

/// Opens a file with the desktop's associated application.
class QtShellOpener : public ShellOpener {
public:
  bool Open(const std::string &path) override;
};

/// Installs both; the viewer calls it once after creating its QApplication.
void InstallQtPlatformServices();

} // namespace velloran
