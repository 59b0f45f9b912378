// Writing an export file so that an existing file is either replaced whole or left as
// it was: the bytes go to a temporary file in the same folder, renamed into place.
#pragma once

#include <QString>

#include <functional>
#include <string_view>

class QIODevice;

namespace velloran {

/// Replaces path with bytes. Throws Error when the file cannot be written.
void SaveBytesReplacing(const QString &path, std::string_view bytes);

/// Lets write fill a device that becomes path only when write returns normally.
void SaveDeviceReplacing(const QString &path, const std::function<void(QIODevice &)> &write);

/// For writers that need a file name of their own (the workbook library): write gets a
/// temporary path in path's folder, which then replaces path; it is removed on failure.
void SaveViaTemporaryPath(const QString &path, const std::function<void(const QString &)> &write);

/// The message of a failed write, Windows-1250.
std::string WriteErrorText(const QString &path, const QString &reason);

} // namespace velloran
