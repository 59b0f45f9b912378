#include "export/save_file.h"

#include "support/cp1250.h"
#include "support/error.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace velloran {

std::string WriteErrorText(const QString &path, const QString &reason) {
  return Utf8ToCp1250(QStringLiteral("Nie można zapisać pliku \"%1\".\r%2")
                          .arg(QDir::toNativeSeparators(path), reason)
                          .toStdString());
}

void SaveDeviceReplacing(const QString &path, const std::function<void(QIODevice &)> &write) {
  QSaveFile file(path);
  // A file the user may write in a folder the user may not (a shared folder, a file
  // handed out for filling in) cannot be replaced by a rename; it is written in place.
  file.setDirectWriteFallback(true);
  if (!file.open(QIODevice::WriteOnly)) throw Error(WriteErrorText(path, file.errorString()));
  write(file); // on an exception the QSaveFile is discarded and path stays as it was
  if (!file.commit()) throw Error(WriteErrorText(path, file.errorString()));
}

void SaveBytesReplacing(const QString &path, std::string_view bytes) {
  SaveDeviceReplacing(path, [&](QIODevice &device) {
    if (device.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size()))
      throw Error(WriteErrorText(path, device.errorString()));
  });
}

namespace {

// For a folder that takes no new files: the writer fills a private temporary file,
// whose bytes then go into the existing file in place.
void SaveViaPrivateTemporary(const QString &path,
                             const std::function<void(const QString &)> &write) {
  QTemporaryFile temp(QDir::tempPath() + QStringLiteral("/velloran-XXXXXX"));
  if (!temp.open()) throw Error(WriteErrorText(path, temp.errorString()));
  const QString tempPath = temp.fileName();
  temp.close();
  write(tempPath);
  QFile made(tempPath);
  if (!made.open(QIODevice::ReadOnly)) throw Error(WriteErrorText(path, made.errorString()));
  SaveDeviceReplacing(path, [&](QIODevice &device) {
    char buffer[1 << 16];
    for (qint64 n; (n = made.read(buffer, sizeof buffer)) > 0;)
      if (device.write(buffer, n) != n) throw Error(WriteErrorText(path, device.errorString()));
  });
}

} // namespace

void SaveViaTemporaryPath(const QString &path, const std::function<void(const QString &)> &write) {
  const QFileInfo target(path);
  QTemporaryFile temp(target.absolutePath() + "/." + target.fileName() + ".XXXXXX");
  if (!temp.open()) {
    if (target.isFile() && target.isWritable()) return SaveViaPrivateTemporary(path, write);
    throw Error(WriteErrorText(path, temp.errorString()));
  }
  const QString tempPath = temp.fileName();
  temp.close();
  write(tempPath); // the temporary file is removed with temp on an exception

  // A temporary file is private to its owner; give the result the permissions the
  // replaced file had, or those of a newly created file.
  const QByteArray tempName = QFile::encodeName(tempPath);
  const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
  struct stat old {};
  mode_t mode;
  if (::stat(targetName.constData(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::chmod(tempName.constData(), mode);
  if (std::rename(tempName.constData(), targetName.constData()) != 0)
    throw Error(WriteErrorText(path, QString::fromLocal8Bit(std::strerror(errno))));
  temp.setAutoRemove(false);
}

} // namespace velloran
