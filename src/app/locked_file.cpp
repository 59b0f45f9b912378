/*
 * Implements UpdateLockedFile. It creates the target's folder, takes a lock file beside the
 * target, and reads the current bytes if the file exists. It then asks the change callback for new
 * bytes and writes them through QSaveFile, which commits by replacing the file as a whole.
 */
#include "app/locked_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

namespace velloran {

bool UpdateLockedFile(const QString &path, const FileChange &change, QString *error) {
  const auto fail = [error](const QString &why) {
    if (error) *error = why;
    return false;
  };
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    return fail(QStringLiteral("cannot create the folder of ") + path);
  QLockFile lock(path + QStringLiteral(".lock"));
  // A lock left by a program that died is taken over after this long.
  lock.setStaleLockTime(10000);
  // Waits up to three seconds for another holder; the lock is released when lock goes out of scope
  // on every return path.
  if (!lock.tryLock(3000)) return fail(QStringLiteral("cannot lock ") + path);

  std::optional<QByteArray> current;
  QFile in(path);
  if (in.exists()) {
    if (!in.open(QIODevice::ReadOnly)) return fail(in.errorString());
    current = in.readAll();
    if (in.error() != QFileDevice::NoError) return fail(in.errorString());
    in.close();
  }
  const std::optional<QByteArray> next = change(current);
  // Nothing is written when the callback declines or returns identical bytes, so the file stays
  // untouched.
  if (!next || next == current) return true;
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(*next) != next->size() || !out.commit())
    return fail(out.errorString());
  return true;
}

} // namespace velloran
