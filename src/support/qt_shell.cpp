#include "support/qt_platform.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

namespace velloran {

bool QtShellOpener::Open(const std::string &path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(path.c_str())));
}

} // namespace velloran
