#include "support/files.h"

#include "support/error_log.h"
#include "support/text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace velloran {

namespace fs = std::filesystem;

// ---- Executable -------------------------------------------------------------------

std::string ExecutablePath() {
  std::error_code ec;
  const fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

std::string_view FileNamePart(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string ExecutableStem(std::string_view executablePath) {
  // Only the file name is cut: folders such as ~/.local would otherwise cut the path.
  const std::string_view name = FileNamePart(executablePath);
  return std::string(name.substr(0, name.find('.')));
}

// ---- Unique names -----------------------------------------------------------------

GuidFields NewGuid() {
  std::random_device random;
  std::uint8_t bytes[16];
  for (size_t i = 0; i < sizeof bytes; i += 4) {
    const std::uint32_t r = random();
    for (size_t k = 0; k < 4; ++k)
      bytes[i + k] = static_cast<std::uint8_t>(r >> (8 * k));
  }
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
  GuidFields g;
  g.Data1 = std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
            std::uint32_t{bytes[2]} << 8 | bytes[3];
  g.Data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
  g.Data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
  for (size_t i = 0; i < 8; ++i)
    g.Data4[i] = bytes[8 + i];
  return g;
}

std::uint32_t PackedFileDateTime(double dateTime) {
  DateTimeParts p;
  if (!DecodeDateTime(dateTime, p) || p.Year < 1980 || p.Year > 2107) return 0;
  return static_cast<std::uint32_t>(p.Year - 1980) << 25 |
         static_cast<std::uint32_t>(p.Month) << 21 | static_cast<std::uint32_t>(p.Day) << 16 |
         static_cast<std::uint32_t>(p.Hour) << 11 | static_cast<std::uint32_t>(p.Minute) << 5 |
         static_cast<std::uint32_t>(p.Second / 2);
}

std::string UniqueNameIssuer::Issue(std::uint32_t packedTime, const GuidFields &guid) {
  std::string prefix = IntToBase62(static_cast<std::int32_t>(packedTime));
  if (prefix.size() < 6) prefix.insert(0, 6 - prefix.size(), '0');
  if (prefix > prefix_) {
    issued_.clear();
    prefix_ = prefix;
  }
  std::string name = prefix + IntToBase62(static_cast<std::int32_t>(guid.Data1));
  if (name.size() < 12) name += IntToBase62(guid.Data2) + IntToBase62(guid.Data3);
  if (name.size() > 12) name.resize(12);
  const std::string base = name;
  for (int n = 1; std::find(issued_.begin(), issued_.end(), name) != issued_.end(); ++n) {
    const std::string digits = std::to_string(n);
    if (digits.size() <= name.size())
      name.replace(name.size() - digits.size(), digits.size(), digits);
    else
      name = digits;
  }
  issued_.push_back(name);
  return name;
}

std::string NewUniqueName() {
  static UniqueNameIssuer issuer;
  return issuer.Issue(PackedFileDateTime(NowDateTime()), NewGuid());
}

// ---- Special folders --------------------------------------------------------------

namespace {

std::optional<std::string> HomeFolder() {
  if (const char *home = std::getenv("HOME"); home && *home == '/') return std::string(home);
  if (const passwd *pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir == '/')
    return std::string(pw->pw_dir);
  return std::nullopt;
}

// An absolute path from an XDG variable; relative values are invalid and ignored.
std::optional<std::string> AbsoluteEnv(const char *name) {
  const char *v = std::getenv(name);
  if (v && *v == '/') return std::string(v);
  return std::nullopt;
}

// XDG_DOCUMENTS_DIR="$HOME/..." or an absolute path, as xdg-user-dirs writes it.
std::optional<std::string> UserDirsDocuments(const std::string &home) {
  const std::string config = AbsoluteEnv("XDG_CONFIG_HOME").value_or(home + "/.config");
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    std::string_view l = TrimBlanks(line);
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
    if (l.substr(0, kKey.size()) != kKey) continue;
    l.remove_prefix(kKey.size());
    if (l.size() >= 2 && l.front() == '"' && l.back() == '"') l = l.substr(1, l.size() - 2);
    if (l.substr(0, 5) == "$HOME") return home + std::string(l.substr(5));
    if (!l.empty() && l.front() == '/') return std::string(l);
  }
  return std::nullopt;
}

std::shared_ptr<const SpecialFolderResolver> &ResolverSlot() {
  static std::shared_ptr<const SpecialFolderResolver> slot =
      std::make_shared<XdgSpecialFolderResolver>();
  return slot;
}

} // namespace

std::optional<std::string> XdgSpecialFolderResolver::Resolve(int folder) const {
  const auto home = HomeFolder();
  switch (folder) {
  case kPersonalFolder:
    if (!home) return std::nullopt;
    return UserDirsDocuments(*home).value_or(*home + "/Documents");
  case kAppDataFolder:
    if (auto data = AbsoluteEnv("XDG_DATA_HOME")) return data;
    if (!home) return std::nullopt;
    return *home + "/.local/share";
  default:
    return std::nullopt;
  }
}

void SetSpecialFolderResolver(std::shared_ptr<const SpecialFolderResolver> resolver) {
  ResolverSlot() = resolver ? std::move(resolver) : std::make_shared<XdgSpecialFolderResolver>();
}

bool GetSpecialFolderPath(int folder, std::string &path) {
  std::optional<std::string> found = ResolverSlot()->Resolve(folder);
  if (!found || found->empty() || found->size() >= PATH_MAX) return false;
  if (found->back() != '/') *found += '/';
  path = std::move(*found);
  return true;
}

// ---- Deleting ---------------------------------------------------------------------

fs::path EntryPath(const fs::path &path) {
  fs::path p = path.lexically_normal();
  while (p.has_relative_path() && p.filename().empty())
    p = p.parent_path();
  return p;
}

namespace {

// Deletes the entry `name` of the open folder `parent`: a folder with everything in it,
// anything else (a link included) as an entry of its own. Every step works on the entry
// through the folder already open, so a link put in a folder's place meanwhile is never
// entered.
bool DeleteTreeAt(int parent, const char *name) {
  struct stat st {};
  if (::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  // The file's own permissions do not stop its deletion here; only folders need them.
  if (!S_ISDIR(st.st_mode)) return ::unlinkat(parent, name, 0) == 0 || errno == ENOENT;
  // A folder's entries can be listed and removed only with the owner's rights on it.
  if ((st.st_mode & S_IRWXU) != S_IRWXU)
    ::fchmodat(parent, name, (st.st_mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW);
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  DIR *dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return false;
  }
  bool ok = true;
  while (ok) {
    const dirent *e = ::readdir(dir);
    if (!e) break;
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    ok = DeleteTreeAt(::dirfd(dir), e->d_name);
  }
  ::closedir(dir);
  return ok && ::unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

} // namespace

bool DeleteFolderTree(const fs::path &folder) {
  const fs::path entry = EntryPath(folder);
  const fs::path name = entry.filename();
  if (name.empty() || name == "." || name == "..") return false;
  const fs::path parent = entry.has_parent_path() ? entry.parent_path() : fs::path(".");
  const int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // A folder that is not there was not deleted by this call: false. Entries that vanish
  // while the tree is deleted count as deleted.
  struct stat st {};
  const bool ok =
      ::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && DeleteTreeAt(fd, name.c_str());
  ::close(fd);
  return ok;
}

bool DeleteFileForced(const fs::path &file) {
  try {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(file, ec);
    if (ec || !fs::exists(st)) return true;
    if (!fs::is_symlink(st)) {
      fs::permissions(file, fs::perms::owner_write, fs::perm_options::add, ec);
      if (ec) return false;
    }
    // unlink, not remove: a folder is not a file and stays.
    return ::unlink(file.c_str()) == 0;
  } catch (const std::exception &e) {
    AppendToErrorLog(std::string("[1DZmMw1Kw8SC] ") + e.what());
    return false;
  }
}

// ---- Files in use, free space --------------------------------------------------------

std::set<FileIdentity> FilesHeldOpenIn(const fs::path &folder) {
  std::set<FileIdentity> held;
  std::error_code ec;
  // Descriptors name their files by the real path, links resolved.
  std::string prefix = fs::canonical(folder, ec).string();
  if (ec) return held;
  if (prefix.back() != '/') prefix += '/';
  const std::string self = std::to_string(::getpid());
  DIR *proc = ::opendir("/proc");
  if (!proc) return held;
  std::string target(PATH_MAX, '\0');
  while (const dirent *p = ::readdir(proc)) {
    const std::string_view pid = p->d_name;
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string_view::npos || pid == self)
      continue;
    DIR *fds = ::opendir(("/proc/" + std::string(pid) + "/fd").c_str());
    if (!fds) continue; // gone, or another user's
    while (const dirent *f = ::readdir(fds)) {
      // The link's text first: only descriptors inside the folder are looked at further,
      // so a descriptor on a hung network or FUSE file is never waited for.
      const ssize_t n = ::readlinkat(::dirfd(fds), f->d_name, target.data(), target.size());
      if (n <= 0 || static_cast<size_t>(n) <= prefix.size() ||
          std::string_view(target.data(), prefix.size()) != prefix)
        continue;
      struct stat st {};
      if (::fstatat(::dirfd(fds), f->d_name, &st, 0) == 0 && S_ISREG(st.st_mode))
        held.insert({static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)});
    }
    ::closedir(fds);
  }
  ::closedir(proc);
  return held;
}

std::optional<std::uint64_t> FreeSpaceOf(const fs::path &folder) {
  struct statvfs vfs {};
  if (::statvfs(folder.c_str(), &vfs) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

// ---- Names ------------------------------------------------------------------------

bool FileIsLocked(const fs::path &file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return false;
  if ((st.st_mode & S_IWUSR) == 0) return false; // read-only files are never "in use"
  const int fd = ::open(file.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return true;
  bool locked = false;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) locked = errno == EAGAIN || errno == EACCES;
  // Some programs lock with flock, which does not meet fcntl locks on local files.
  if (!locked && ::flock(fd, LOCK_EX | LOCK_NB) != 0) locked = errno == EWOULDBLOCK;
  ::close(fd); // releases whatever this test took
  return locked;
}

std::string FileNameWithoutExt(std::string_view path) {
  const std::string_view name = FileNamePart(path);
  const size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string FileExtension(std::string_view path) {
  const std::string_view name = FileNamePart(path);
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

std::string SafeFileName(std::string_view text) {
  std::string s(TrimBlanks(text));
  if (const size_t bs = s.rfind('\\'); bs != std::string::npos) s.erase(0, bs + 1);
  for (char &c : s)
    if (c == '/' || c == ':' || c == '*' || c == '|' || c == '?' || c == '"') c = '_';
  s = std::string(TrimBlanks(s));
  for (char &c : s) {
    if (c == '<') c = '[';
    if (c == '>') c = ']';
  }
  std::string kept;
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 32) kept.push_back(c);
  if (kept.empty()) return "_";
  const size_t dot = kept.rfind('.');
  std::string name = dot == std::string::npos ? kept : kept.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string() : kept.substr(dot);
  if (name.size() > 90) name = name.substr(0, 87) + "...";
  std::string result = ext.size() > 10 ? name : name + ext;
  // "." and ".." name folders, not files: as a target they would leave the folder.
  if (result.empty() || result == "." || result == "..") return "_";
  return result;
}

// ---- Shell open -------------------------------------------------------------------

namespace {
std::shared_ptr<ShellOpener> &OpenerSlot() {
  static std::shared_ptr<ShellOpener> slot;
  return slot;
}
} // namespace

void SetShellOpener(std::shared_ptr<ShellOpener> opener) { OpenerSlot() = std::move(opener); }

bool ShellOpenFile(const std::string &path) {
  if (path.size() > PATH_MAX) return false;
  const std::shared_ptr<ShellOpener> opener = OpenerSlot();
  if (!opener) return false;
  try {
    return opener->Open(path);
  } catch (...) {
    return false;
  }
}

} // namespace velloran
