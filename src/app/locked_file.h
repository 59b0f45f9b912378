// Read-modify-write of a small file that other programs, or other copies of the viewer,
// may update at the same time: one writer at a time (a lock file beside it), and readers
// never see half a file (the new content replaces the old by a rename).
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace velloran {

/// What to make of the file's current content (nullopt when it does not exist yet):
/// the new content, or nullopt to leave the file as it is.
using FileChange = std::function<std::optional<QByteArray>(const std::optional<QByteArray> &)>;

/// Applies `change` to the file under its lock. False, with a reason in `error`, when
/// the lock cannot be had within a few seconds or the file cannot be read or written.
bool UpdateLockedFile(const QString &path, const FileChange &change, QString *error = nullptr);

} // namespace velloran
