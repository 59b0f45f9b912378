#include "support/viewer_folder.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velloran {

namespace fs = std::filesystem;

namespace {

// The list of written files; its lock tells that the folder's viewer still runs.
constexpr char kListName[] = ".velloran-extracted";
// A folder being made: invisible to tidying until it is locked and renamed into place.
constexpr char kStagingPattern[] = ".velloran-new-XXXXXX";

FileIdentity IdentityOf(const struct stat &st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::int64_t MtimeNs(const struct stat &st) {
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool Unchanged(const struct stat &st, const ViewerFolder::Written &w) {
  return S_ISREG(st.st_mode) && IdentityOf(st) == w.id &&
         static_cast<std::uint64_t>(st.st_size) == w.size && MtimeNs(st) == w.mtimeNs;
}

bool IsPartialFile(std::string_view name) {
  return name.substr(0, kPartialFilePrefix.size()) == kPartialFilePrefix;
}

// One line per written file: device, inode, size, modification time in nanoseconds, name.
// Names come from SafeFileName and hold no line breaks.
std::string ListLine(const ViewerFolder::Written &w) {
  return std::to_string(w.id.device) + ' ' + std::to_string(w.id.inode) + ' ' +
         std::to_string(w.size) + ' ' + std::to_string(w.mtimeNs) + ' ' + w.name + '\n';
}

// The list as read back; a later line for a name replaces an earlier one, a damaged line
// is skipped (its file is then kept, which is the safe side).
std::vector<ViewerFolder::Written> ReadList(int fd) {
  std::string text;
  char buf[8192];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buf, sizeof buf, at);
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
    at += n;
  }
  std::vector<ViewerFolder::Written> list;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) break; // a line cut short by a crash
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    ViewerFolder::Written w;
    auto field = [&](auto &value) {
      const auto [next, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
      if (ec != std::errc() || next == line.data() + line.size() || *next != ' ') return false;
      line.remove_prefix(static_cast<size_t>(next - line.data()) + 1);
      return true;
    };
    if (!field(w.id.device) || !field(w.id.inode) || !field(w.size) || !field(w.mtimeNs) ||
        line.empty())
      continue;
    w.name = std::string(line);
    std::erase_if(list, [&](const auto &o) { return o.name == w.name; });
    list.push_back(std::move(w));
  }
  return list;
}

// Deletes from the open folder `dir` the viewer's own files that nothing needs any more:
// listed files unchanged since they were written and partial files, each only when no
// other process holds it open. Everything else stays. Returns the names kept (the list
// itself not counted).
std::vector<std::string> TidyOpenFolder(int dir, const std::vector<ViewerFolder::Written> &list,
                                        const std::function<std::set<FileIdentity>()> &held) {
  std::vector<std::string> kept;
  std::vector<std::pair<std::string, FileIdentity>> deletable;
  const int listing = ::dup(dir);
  DIR *d = listing >= 0 ? ::fdopendir(listing) : nullptr;
  if (!d) {
    if (listing >= 0) ::close(listing);
    return {"?"}; // cannot look inside: keep the folder as it is
  }
  while (const dirent *e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || name == kListName) continue;
    struct stat st {};
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    bool own = false;
    if (IsPartialFile(name)) {
      own = S_ISREG(st.st_mode);
    } else {
      const auto w =
          std::find_if(list.begin(), list.end(), [&](const auto &x) { return x.name == name; });
      own = w != list.end() && Unchanged(st, *w);
    }
    if (own)
      deletable.emplace_back(name, IdentityOf(st));
    else
      kept.push_back(name);
  }
  ::closedir(d);
  // Looking through every process is the slow part: only done when there is something to
  // delete.
  std::optional<std::set<FileIdentity>> open;
  auto isHeld = [&](const FileIdentity &id) {
    if (!open) open = held();
    return open->count(id) > 0;
  };
  for (const auto &[name, id] : deletable) {
    if (isHeld(id) || (::unlinkat(dir, name.c_str(), 0) != 0 && errno != ENOENT))
      kept.push_back(name);
  }
  // An office suite that ended without tidying leaves the lock file it keeps beside a
  // document (".~lock.NAME#"); once the document itself is gone, it only stands in the way.
  std::erase_if(kept, [&](const std::string &name) {
    constexpr std::string_view kLock = ".~lock.";
    if (name.size() <= kLock.size() + 1 || name.compare(0, kLock.size(), kLock) != 0 ||
        name.back() != '#')
      return false;
    const std::string document = name.substr(kLock.size(), name.size() - kLock.size() - 1);
    struct stat st {};
    if (::fstatat(dir, document.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT ||
        ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        isHeld(IdentityOf(st)))
      return false;
    return ::unlinkat(dir, name.c_str(), 0) == 0;
  });
  return kept;
}

} // namespace

ViewerFolder::~ViewerFolder() { Close(); }

void ViewerFolder::Close() {
  if (listFd_ >= 0) ::close(listFd_); // the lock goes with it
  listFd_ = -1;
  path_.clear();
  written_.clear();
}

bool ViewerFolder::Create(const fs::path &parent) {
  Close();
  parent_ = EntryPath(parent);
  if (parent_.empty()) return false;
  // Another viewer may remove the shared parent just as it empties: make it again then.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::error_code ec;
    fs::create_directories(parent_, ec);
    std::string staging = (parent_ / kStagingPattern).string();
    if (!::mkdtemp(staging.data())) { // private to this user: 0700
      if (errno == ENOENT) continue;
      return false;
    }
    const int dir = ::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int list =
        dir < 0 ? -1
                : ::openat(dir, kListName,
                           O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (dir >= 0) ::close(dir);
    // Where the file system has no locks, other viewers cannot lock it either, and so
    // leave the folder alone.
    if (list >= 0) ::flock(list, LOCK_EX | LOCK_NB);
    // The final name is unique; RENAME_NOREPLACE keeps even a clash from replacing an
    // empty folder of someone else's.
    fs::path target;
    bool moved = false;
    for (int n = 0; list >= 0 && !moved && n < 100; ++n) {
      target = parent_ / NewUniqueName();
      if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        moved = true;
      else if (errno == EINVAL || errno == ENOSYS) // no such rename on this file system
        moved = !fs::exists(fs::symlink_status(target, ec)) &&
                ::rename(staging.c_str(), target.c_str()) == 0;
      else if (errno != EEXIST)
        break;
    }
    struct stat st {};
    if (!moved || ::lstat(target.c_str(), &st) != 0) {
      if (list >= 0) ::close(list);
      DeleteFolderTree(moved ? target : fs::path(staging));
      return false;
    }
    path_ = target;
    folderId_ = IdentityOf(st);
    listFd_ = list;
    return true;
  }
  return false;
}

bool ViewerFolder::EnsureExists() {
  struct stat st {};
  if (!path_.empty() && ::lstat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
      IdentityOf(st) == folderId_)
    return true;
  if (parent_.empty()) return false;
  return Create(parent_);
}

void ViewerFolder::Record(const fs::path &file) {
  struct stat st {};
  if (path_.empty() || ::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  Written w{file.filename().string(), IdentityOf(st), static_cast<std::uint64_t>(st.st_size),
            MtimeNs(st)};
  if (w.name.find('\n') != std::string::npos) return; // cannot be listed: it will be kept
  std::erase_if(written_, [&](const Written &o) { return o.name == w.name; });
  // A line that cannot be written costs only the tidying after a crash: the file is kept.
  const std::string line = ListLine(w);
  if (listFd_ >= 0) {
    [[maybe_unused]] const ssize_t n = ::write(listFd_, line.data(), line.size());
  }
  written_.push_back(std::move(w));
}

bool ViewerFolder::MustKeep(const fs::path &file) const {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) return false; // nothing there to keep
  const std::string name = file.filename().string();
  const auto w = std::find_if(written_.begin(), written_.end(),
                              [&](const Written &x) { return x.name == name; });
  if (w == written_.end() || !Unchanged(st, *w)) return true;
  return FilesHeldOpenIn(path_).count(IdentityOf(st)) > 0;
}

std::vector<std::string> ViewerFolder::Release() {
  std::vector<std::string> kept;
  if (path_.empty()) return kept;
  const int dir = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  // Only the folder this viewer made: one put in its place meanwhile is not this viewer's.
  if (dir >= 0 && ::fstat(dir, &st) == 0 && IdentityOf(st) == folderId_) {
    kept = TidyOpenFolder(dir, written_, [&] { return FilesHeldOpenIn(path_); });
    // The list may have gone with files deleted by hand; the folder is still this viewer's.
    if (kept.empty() && (::unlinkat(dir, kListName, 0) == 0 || errno == ENOENT) &&
        ::rmdir(path_.c_str()) == 0)
      ::rmdir(parent_.c_str()); // only when empty; never through a link
  }
  if (dir >= 0) ::close(dir);
  Close();
  return kept;
}

void TidyAbandonedViewerFolders(const fs::path &parent) {
  const fs::path folder = EntryPath(parent);
  const int parentFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parentFd < 0) return;
  DIR *d = ::fdopendir(parentFd);
  if (!d) {
    ::close(parentFd);
    return;
  }
  std::optional<std::set<FileIdentity>> held;
  auto heldOpen = [&] {
    if (!held) held = FilesHeldOpenIn(folder);
    return *held;
  };
  while (const dirent *e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.empty() || name[0] == '.') continue; // also folders still being made
    const int dir =
        ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) continue;
    const int list = ::openat(dir, kListName, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    // A viewer's folder whose viewer no longer runs: its list exists and can be locked.
    if (list >= 0 && ::fstat(list, &st) == 0 && S_ISREG(st.st_mode) &&
        ::flock(list, LOCK_EX | LOCK_NB) == 0) {
      const std::vector<std::string> kept = TidyOpenFolder(dir, ReadList(list), heldOpen);
      if (kept.empty() && ::unlinkat(dir, kListName, 0) == 0)
        ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR);
    }
    if (list >= 0) ::close(list);
    ::close(dir);
  }
  ::closedir(d);
}

} // namespace velloran
