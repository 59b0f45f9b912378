// The files opened last: the Open button's list (ten, newest first, kept in the settings
// file) and the desktop's own recent list (`recently-used.xbel`, the freedesktop desktop
// bookmark format) that file managers show under "Recent".
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace velloran {

/// The Open button's list in the settings list: file URLs (percent-encoded, so any file
/// name survives the 8-bit settings file) under one name, newest first.
class RecentFiles {
public:
  static constexpr int kMax = 10;
  /// The name of the settings entry.
  static const char *const kSetting;

  /// Local paths, newest first.
  static QStringList List();
  /// Puts the file first, dropping an older entry for it and anything past the tenth.
  static void Add(const QString &path);
  static void Remove(const QString &path);
  static void Clear();
};

/// The bookmark file with `file` marked as used by this program at `when`: an existing
/// bookmark for it gets new times and its count for this program raised, others are
/// kept as they are; a new one is added at the end. Empty `current` starts a new file.
/// nullopt when `current` is not a bookmark file we can read (it is then left alone).
std::optional<QByteArray> WithRecentFile(const std::optional<QByteArray> &current,
                                         const QString &file, const QDateTime &when);

/// Adds the file to the desktop's recent list at `listPath`, under the list's lock and
/// replacing the file whole. A list made unwritable or pointed at something that is not a
/// file (the usual ways to turn the list off) is left alone. Failures are written to the
/// error log; false then.
bool AddToDesktopRecentList(const QString &listPath, const QString &file);

} // namespace velloran
