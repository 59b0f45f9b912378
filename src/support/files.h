// File, folder and name helpers: unique names, special folders, deleting folder trees,
// the in-use test, safe file names and opening a file with its associated application.
// The desktop-dependent pieces (special folders, shell open) sit behind small
// interfaces so that the core needs no GUI toolkit; the Qt layer installs its own.
#pragma once

#include "support/datetime.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velloran {

// ---- Executable -------------------------------------------------------------------

/// The running program's own path (from /proc/self/exe), or "" when it cannot be read.
std::string ExecutablePath();
/// The file name of the path: the part after the last "/".
std::string_view FileNamePart(std::string_view path);
/// The file name of the path cut at its first "."; names the error log and the data folder.
std::string ExecutableStem(std::string_view executablePath);

// ---- Unique names -----------------------------------------------------------------

/// The fields of a GUID as its creator returns them.
struct GuidFields {
  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0, Data3 = 0;
  std::uint8_t Data4[8] = {};
};

/// A random (version 4) GUID from the system's random source.
GuidFields NewGuid();
/// A date-time packed as a file date-time: bits 25-31 years since 1980, 21-24 month,
/// 16-20 day, 11-15 hour, 5-10 minute, 0-4 seconds / 2; 0 outside the years 1980..2107.
std::uint32_t PackedFileDateTime(double dateTime);

/// Issues names of at most 12 characters (normally exactly 12): a base-62 time prefix of
/// at least six characters, then GUID digits. Names issued under the same prefix never
/// repeat: a repeat gets its last characters overwritten with 1, 2, 3...
class UniqueNameIssuer {
public:
  std::string Issue(std::uint32_t packedTime, const GuidFields &guid);

private:
  std::string prefix_ = "      ";
  std::vector<std::string> issued_;
};

/// A new name from the process-wide issuer, for the current local time and a new GUID.
std::string NewUniqueName();

// ---- Special folders --------------------------------------------------------------

/// Folder identifiers as the program has always numbered them.
enum SpecialFolder : int {
  kPersonalFolder = 5, ///< the user's documents
  kAppDataFolder = 26, ///< the user's application data
};

/// Finds the path of a special folder; nullopt when there is none.
class SpecialFolderResolver {
public:
  virtual ~SpecialFolderResolver() = default;
  virtual std::optional<std::string> Resolve(int folder) const = 0;
};

/// XDG base directories: documents from XDG_DOCUMENTS_DIR in user-dirs.dirs, else
/// ~/Documents; application data from XDG_DATA_HOME, else ~/.local/share.
class XdgSpecialFolderResolver : public SpecialFolderResolver {
public:
  std::optional<std::string> Resolve(int folder) const override;
};

/// Installs the process-wide resolver; nullptr restores the XDG one.
void SetSpecialFolderResolver(std::shared_ptr<const SpecialFolderResolver> resolver);

/// On success sets path to the folder's path ending in "/" and returns true; on failure
/// returns false and leaves path untouched.
bool GetSpecialFolderPath(int folder, std::string &path);

// ---- Deleting ---------------------------------------------------------------------

/// The path that names the entry itself: "dir/", "dir//", "dir/." and "a/./dir" all name
/// "dir", so a link called "dir" is the link and never the folder it points to.
std::filesystem::path EntryPath(const std::filesystem::path &path);

/// Deletes the folder with everything in it. Stops at the first entry that cannot be
/// deleted and returns false; the folder and its remaining entries stay. Symbolic links
/// are removed as links and never followed, whatever form the path has (see EntryPath);
/// a link given as the folder is removed, and what it points to stays.
bool DeleteFolderTree(const std::filesystem::path &folder);
/// Deletes a file, read-only or not; a path with no file counts as deleted. Failures are
/// reported by the result (and an unexpected exception by a line in the error log).
bool DeleteFileForced(const std::filesystem::path &file);

// ---- Files in use, free space --------------------------------------------------------

/// A file as the system knows it, whatever name it goes by.
struct FileIdentity {
  std::uint64_t device = 0, inode = 0;
  auto operator<=>(const FileIdentity &) const = default;
};

/// The files below `folder` that a process other than this one holds open, found through
/// /proc/*/fd. Processes whose descriptors this user may not read are not seen; a file an
/// application read once and closed is not held.
std::set<FileIdentity> FilesHeldOpenIn(const std::filesystem::path &folder);

/// The bytes an ordinary user may still write on the file system holding `folder`;
/// nullopt when the system cannot tell.
std::optional<std::uint64_t> FreeSpaceOf(const std::filesystem::path &folder);

// ---- Names ------------------------------------------------------------------------

/// True when another program holds a lock on the file (an open-file-description or
/// flock write lock cannot be taken, or the file cannot be opened for writing). A
/// missing file and a read-only file are never locked.
bool FileIsLocked(const std::filesystem::path &file);
/// The file name part of the path without its extension (from the name's last ".").
std::string FileNameWithoutExt(std::string_view path);
/// The extension of the path's file name from its last ".", dot included; "" when none.
std::string FileExtension(std::string_view path);
/// A name that is safe as a single file name: no folder part ("\" and "/" both cut or
/// replaced), no reserved or control characters, name and extension of bounded length,
/// never empty, never "." or "..".
std::string SafeFileName(std::string_view text);

// ---- Shell open -------------------------------------------------------------------

/// Opens a file with the application the desktop associates with its type.
class ShellOpener {
public:
  virtual ~ShellOpener() = default;
  /// True when the desktop accepted the request.
  virtual bool Open(const std::string &path) = 0;
};

/// Installs the process-wide opener (the GUI installs the desktop's; tests a fake);
/// nullptr removes it. Without an opener nothing is opened.
void SetShellOpener(std::shared_ptr<ShellOpener> opener);

/// Asks the installed opener to open the file; false for a path longer than the system's
/// path limit, without an opener, or when the opener fails. Never throws.
bool ShellOpenFile(const std::string &path);

} // namespace velloran
