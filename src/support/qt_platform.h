// The desktop's own services behind the core's interfaces: special folders from
// QStandardPaths, opening files through xdg-open.
#pragma once

#include "support/files.h"

#include <functional>

namespace velloran {

/// Special folders as Qt knows them: documents and generic application data.
class QtSpecialFolderResolver : public SpecialFolderResolver {
public:
  std::optional<std::string> Resolve(int folder) const override;
};

/// Opens a file with the desktop's associated application through xdg-open, run by
/// itself so that its outcome is known. Open returns as soon as xdg-open has started
/// (false when it cannot start); whether the desktop had an application for the file is
/// known only when xdg-open ends, possibly much later, and a failure then goes to the
/// handler set with SetShellOpenFailureHandler.
class QtShellOpener : public ShellOpener {
public:
  bool Open(const std::string &path) override;
};

/// Called on the GUI thread with the file's path when xdg-open ends in failure after
/// QtShellOpener::Open returned true; an empty handler ignores such failures.
void SetShellOpenFailureHandler(std::function<void(const std::string &path)> handler);

/// Installs both; the viewer calls it once after creating its QApplication.
void InstallQtPlatformServices();

} // namespace velloran
