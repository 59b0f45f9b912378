// Files and folders: safe names, unique names, special folders, deleting, the in-use
// test, shell open, the error log and the settings file.
#include "support/error_log.h"
#include "support/files.h"
#include "support/settings.h"
#include "support/streams.h"
#include "support/text.h"
#include "support/viewer_folder.h"

#include "holder_process.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <ostream>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

using namespace velloran;
namespace fs = std::filesystem;
using testing_support::HolderProcess;
using testing_support::TempFolder;

namespace {

class FakeResolver : public SpecialFolderResolver {
public:
  std::map<int, std::string> folders;
  std::optional<std::string> Resolve(int folder) const override {
    auto it = folders.find(folder);
    if (it == folders.end()) return std::nullopt;
    return it->second;
  }
};

class FakeOpener : public ShellOpener {
public:
  std::vector<std::string> opened;
  bool Open(const std::string &path) override {
    opened.push_back(path);
    return true;
  }
};

// Restores an environment variable when the test ends.
class EnvGuard {
public:
  EnvGuard(const char *name, const std::string &value) : name_(name) {
    if (const char *old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvGuard() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

private:
  const char *name_;
  std::optional<std::string> old_;
};

struct SafeNameCase {
  const char *name;
  friend void PrintTo(const SafeNameCase &c, std::ostream *os) { *os << c.name; }
  std::string text;
  std::string expected;
};

class SafeFileNameTest : public ::testing::TestWithParam<SafeNameCase> {};

FileIdentity IdentityOf(const fs::path &p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::set<std::string> Entries(const fs::path &folder) {
  std::set<std::string> names;
  for (const auto &e : fs::directory_iterator(folder))
    names.insert(e.path().filename().string());
  return names;
}

// A link named "VelloranTemp" to a folder of the user's, and the same path in every form
// a caller might give it.
struct PathFormCase {
  const char *name;
  friend void PrintTo(const PathFormCase &c, std::ostream *os) { *os << c.name; }
  std::string form; // "D" stands for the folder holding the entry, "E" for the entry's name
};

class DeleteFolderTreeForms : public ::testing::TestWithParam<PathFormCase> {
protected:
  static fs::path Form(const fs::path &dir, const std::string &entry, std::string form) {
    form.replace(form.find('D'), 1, dir.string());
    form.replace(form.find('E'), 1, entry);
    return fs::path(form);
  }
};

} // namespace

TEST_P(SafeFileNameTest, Name) { EXPECT_EQ(SafeFileName(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Names, SafeFileNameTest,
    ::testing::Values(
        SafeNameCase{"WindowsPath", "C:\\dir\\Raport: 2019/05?.pdf", "Raport_ 2019_05_.pdf"},
        SafeNameCase{"Empty", "", "_"}, SafeNameCase{"BackslashAlone", "\\", "_"},
        SafeNameCase{"Reserved", " a*b|c\"d<e>f ", "a_b_c_d[e]f"},
        SafeNameCase{"ControlsDeleted", std::string("a\x01\tb\0c.txt", 10), "abc.txt"},
        SafeNameCase{"ParentFolder", "..", "_"}, SafeNameCase{"Dot", ".", "_"},
        SafeNameCase{"SlashPath", "../../etc/passwd", ".._."}, // the "extension" is too long
        SafeNameCase{"SlashPathShort", "../etc/x", ".._etc_x"},
        SafeNameCase{"Name90Kept", std::string(90, 'n') + ".pdf", std::string(90, 'n') + ".pdf"},
        SafeNameCase{"Name91Cut", std::string(91, 'n') + ".pdf", std::string(87, 'n') + "....pdf"},
        SafeNameCase{"Extension11Dropped", "notes.abcdefghij", "notes"},
        SafeNameCase{"Extension10Kept", "notes.abcdefghi", "notes.abcdefghi"},
        SafeNameCase{"OnlyLongExtension", ".abcdefghijkl", "_"},
        SafeNameCase{"PolishLettersKept", "Wniosek \xB3\xF3\x64\xBF.doc",
                     "Wniosek \xB3\xF3\x64\xBF.doc"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Files, NameParts) {
  EXPECT_EQ(FileNameWithoutExt("/tmp/a.b/raport.final.pdf"), "raport.final");
  EXPECT_EQ(FileNameWithoutExt("/tmp/a.b/raport"), "raport");
  EXPECT_EQ(FileExtension("/tmp/a.b/raport.final.pdf"), ".pdf");
  EXPECT_EQ(FileExtension("/tmp/a.b/raport"), "");
  EXPECT_EQ(ExecutableStem("/home/u/.local/bin/velloran.bin"), "velloran");
  EXPECT_EQ(ExecutableStem("/opt/v1.2/velloran"), "velloran");
  EXPECT_EQ(ApplicationFolderTitle("/usr/bin/velloran"), "Velloran");
  EXPECT_EQ(ApplicationFolderTitle("/x/VELLORAN.exe"), "Velloran");
  EXPECT_FALSE(ExecutablePath().empty());
}

TEST(UniqueNames, TwelveCharactersNeverRepeatedUnderOnePrefix) {
  UniqueNameIssuer issuer;
  const std::uint32_t t = PackedFileDateTime(EncodeDateTime({2019, 5, 14, 10, 20, 30}));
  EXPECT_EQ(t, (39u << 25) | (5u << 21) | (14u << 16) | (10u << 11) | (20u << 5) | 15u);
  GuidFields g;
  g.Data1 = 0x89ABCDEF; // negative as a signed field: its magnitude is used
  g.Data2 = 0x1234;
  g.Data3 = 0x4567;
  const std::string first = issuer.Issue(t, g);
  EXPECT_EQ(first.size(), 12u);
  EXPECT_EQ(first.substr(0, 6), IntToBase62(static_cast<std::int32_t>(t)));
  // The same GUID in the same two-second step: the last characters become 1, 2, ...
  const std::string second = issuer.Issue(t, g);
  const std::string third = issuer.Issue(t, g);
  EXPECT_EQ(second, first.substr(0, 11) + "1");
  EXPECT_EQ(third, first.substr(0, 11) + "2");
  // A later step starts a fresh list.
  EXPECT_EQ(issuer.Issue(t + 1, g).substr(6), first.substr(6));

  // A small GUID field is completed from the next two fields.
  GuidFields small;
  small.Data1 = 5;
  small.Data2 = 61;
  small.Data3 = 62;
  EXPECT_EQ(issuer.Issue(t + 2, small), IntToBase62(static_cast<std::int32_t>(t + 2)) + "5z10");
  EXPECT_EQ(PackedFileDateTime(EncodeDateTime({1979, 12, 31})), 0u);
}

TEST(UniqueNames, ProcessWideNamesDiffer) {
  std::set<std::string> names;
  for (int i = 0; i < 50; ++i)
    names.insert(NewUniqueName());
  EXPECT_EQ(names.size(), 50u);
}

TEST(SpecialFolders, ResolverAndTrailingSlash) {
  auto fake = std::make_shared<FakeResolver>();
  fake->folders[kPersonalFolder] = "/home/u/Dokumenty";
  SetSpecialFolderResolver(fake);
  std::string path = "untouched";
  EXPECT_TRUE(GetSpecialFolderPath(kPersonalFolder, path));
  EXPECT_EQ(path, "/home/u/Dokumenty/");
  path = "untouched";
  EXPECT_FALSE(GetSpecialFolderPath(kAppDataFolder, path));
  EXPECT_EQ(path, "untouched");
  SetSpecialFolderResolver(nullptr);
}

TEST(SpecialFolders, XdgDirectories) {
  TempFolder tmp;
  EnvGuard home("HOME", tmp.path().string());
  EnvGuard config("XDG_CONFIG_HOME", (tmp.path() / "cfg").string());
  EnvGuard data("XDG_DATA_HOME", "relative/is/ignored");
  XdgSpecialFolderResolver xdg;
  EXPECT_EQ(xdg.Resolve(kPersonalFolder), tmp.path().string() + "/Documents");
  EXPECT_EQ(xdg.Resolve(kAppDataFolder), tmp.path().string() + "/.local/share");
  fs::create_directories(tmp.path() / "cfg");
  StringToFile(
      "# comment\nXDG_DESKTOP_DIR=\"$HOME/Pulpit\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n",
      tmp.path() / "cfg" / "user-dirs.dirs");
  EXPECT_EQ(xdg.Resolve(kPersonalFolder), tmp.path().string() + "/Dokumenty");
  EnvGuard data2("XDG_DATA_HOME", "/srv/data");
  EXPECT_EQ(xdg.Resolve(kAppDataFolder), "/srv/data");
  EXPECT_EQ(xdg.Resolve(7), std::nullopt);
}

TEST(Deleting, FolderTreeWithReadOnlyEntries) {
  TempFolder tmp;
  const fs::path root = tmp.path() / "VelloranTemp";
  fs::create_directories(root / "sub" / "deeper");
  StringToFile("x", root / "plain.txt");
  StringToFile("y", root / ".hidden");
  StringToFile("z", root / "sub" / "readonly.pdf");
  fs::permissions(root / "sub" / "readonly.pdf", fs::perms::owner_read | fs::perms::group_read);
  fs::permissions(root / "sub" / "deeper", fs::perms::owner_read | fs::perms::owner_exec);
  // A link to a folder outside must be removed as a link, not followed.
  fs::create_directories(tmp.path() / "outside");
  StringToFile("keep", tmp.path() / "outside" / "keep.txt");
  fs::create_directory_symlink(tmp.path() / "outside", root / "link");

  EXPECT_TRUE(DeleteFolderTree(root));
  EXPECT_FALSE(fs::exists(root));
  EXPECT_TRUE(fs::exists(tmp.path() / "outside" / "keep.txt"));
  EXPECT_FALSE(DeleteFolderTree(root)); // nothing to remove

  // The folder itself being a link: the link goes, the folder it points to stays.
  fs::create_directory_symlink(tmp.path() / "outside", root);
  EXPECT_TRUE(DeleteFolderTree(root));
  EXPECT_FALSE(fs::exists(fs::symlink_status(root)));
  EXPECT_TRUE(fs::exists(tmp.path() / "outside" / "keep.txt"));
}

// Whatever the form of the path, a link is removed as a link: the user's folder it points
// to keeps everything in it. A real folder given in the same form is deleted.
TEST_P(DeleteFolderTreeForms, NeverFollowsTheLink) {
  TempFolder tmp;
  const fs::path mine = tmp.path() / "Moje dokumenty";
  fs::create_directories(mine / "umowy");
  StringToFile("ważne", mine / "list.txt");
  StringToFile("też", mine / "umowy" / "umowa.doc");
  fs::create_directory_symlink(mine, tmp.path() / "VelloranTemp");

  EXPECT_TRUE(DeleteFolderTree(Form(tmp.path(), "VelloranTemp", GetParam().form)));
  EXPECT_FALSE(fs::exists(fs::symlink_status(tmp.path() / "VelloranTemp")));
  EXPECT_EQ(FileToString(mine / "list.txt"), "ważne");
  EXPECT_EQ(FileToString(mine / "umowy" / "umowa.doc"), "też");

  fs::create_directories(tmp.path() / "Real" / "sub");
  StringToFile("x", tmp.path() / "Real" / "sub" / "x.txt");
  EXPECT_TRUE(DeleteFolderTree(Form(tmp.path(), "Real", GetParam().form)));
  EXPECT_FALSE(fs::exists(tmp.path() / "Real"));
}

INSTANTIATE_TEST_SUITE_P(Forms, DeleteFolderTreeForms,
                         ::testing::Values(PathFormCase{"Plain", "D/E"},
                                           PathFormCase{"TrailingSlash", "D/E/"},
                                           PathFormCase{"TwoTrailingSlashes", "D/E//"},
                                           PathFormCase{"DoubleSlashBefore", "D//E"},
                                           PathFormCase{"TrailingDot", "D/E/."},
                                           PathFormCase{"TrailingDotSlash", "D/E/./"},
                                           PathFormCase{"DotBefore", "D/./E/"},
                                           PathFormCase{"AllAtOnce", "D//.//E/.//"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Deleting, NothingThatIsNotAFolderEntry) {
  TempFolder tmp;
  for (const char *path : {"", "/", ".", "..", "/."})
    EXPECT_FALSE(DeleteFolderTree(path)) << path;
  EXPECT_TRUE(fs::exists(tmp.path()));
}

TEST(Deleting, FileForced) {
  TempFolder tmp;
  const fs::path file = tmp.path() / "ro.txt";
  StringToFile("x", file);
  fs::permissions(file, fs::perms::owner_read);
  EXPECT_TRUE(DeleteFileForced(file));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(DeleteFileForced(tmp.path() / "missing"));
  fs::create_directory(tmp.path() / "folder");
  EXPECT_FALSE(DeleteFileForced(tmp.path() / "folder")); // a folder is not a file
  EXPECT_TRUE(fs::exists(tmp.path() / "folder"));
}

TEST(Locking, FileIsLocked) {
  TempFolder tmp;
  const fs::path file = tmp.path() / "doc.pdf";
  EXPECT_FALSE(FileIsLocked(file)); // missing
  StringToFile("x", file);
  EXPECT_FALSE(FileIsLocked(file));

  // Another open file description holding a write lock: the file is in use.
  const int fd = ::open(file.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
  EXPECT_TRUE(FileIsLocked(file));
  EXPECT_TRUE(FileIsLocked(file)); // the test itself leaves the lock alone
  // A read-only file is never in use, even while held.
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
  EXPECT_FALSE(FileIsLocked(file));
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  ::close(fd);
  EXPECT_FALSE(FileIsLocked(file));

  const int fd2 = ::open(file.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(fd2, LOCK_EX), 0);
  EXPECT_TRUE(FileIsLocked(file));
  ::close(fd2);
  EXPECT_FALSE(FileIsLocked(file));
}

TEST(Locking, FilesHeldOpenByAnotherProcess) {
  TempFolder tmp;
  fs::create_directories(tmp.path() / "sub");
  const fs::path held = tmp.path() / "sub" / "held.odt", free = tmp.path() / "free.odt";
  StringToFile("a", held);
  StringToFile("b", free);
  // This process's own descriptors do not count: the viewer holds files of its own.
  const int own = ::open(free.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_TRUE(FilesHeldOpenIn(tmp.path()).empty());
  {
    HolderProcess holder(held);
    ASSERT_TRUE(holder.ok());
    EXPECT_EQ(FilesHeldOpenIn(tmp.path()), std::set<FileIdentity>{IdentityOf(held)});
    // Found through a link to the folder too, and not from a folder beside it.
    fs::create_directory_symlink(tmp.path(), tmp.path().string() + "-link");
    EXPECT_EQ(FilesHeldOpenIn(tmp.path().string() + "-link/"),
              std::set<FileIdentity>{IdentityOf(held)});
    fs::remove(tmp.path().string() + "-link");
    EXPECT_TRUE(FilesHeldOpenIn(tmp.path() / "su").empty());
  }
  EXPECT_TRUE(FilesHeldOpenIn(tmp.path()).empty());
  ::close(own);
}

// Each viewer's own folder, and what its exit leaves: only files it wrote, unchanged since
// and open in no other program, are deleted.
TEST(ViewerFolders, ExitKeepsWhatIsStillNeeded) {
  TempFolder tmp;
  const fs::path parent = tmp.path() / "Documents" / "VelloranTemp";
  ViewerFolder first, second;
  ASSERT_TRUE(first.Create(parent.string() + "/"));
  ASSERT_TRUE(second.Create(parent));
  EXPECT_EQ(first.Parent(), parent);
  EXPECT_EQ(first.Path().parent_path(), parent);
  EXPECT_NE(first.Path(), second.Path());
  EXPECT_EQ(fs::status(first.Path()).permissions() & fs::perms::all, fs::perms::owner_all);

  auto write = [&](const char *name, const std::string &text) {
    StringToFile(text, first.Path() / name);
    first.Record(first.Path() / name);
  };
  write("plain.pdf", "pdf");
  write("edited.doc", "doc");
  write("open.odt", "odt");
  StringToFile("nowy", first.Path() / "zapisany jako.odt"); // saved there by the user
  StringToFile("part", first.Path() / (std::string(kPartialFilePrefix) + "abc123"));
  StringToFile("doc, poprawiony", first.Path() / "edited.doc");
  HolderProcess holder(first.Path() / "open.odt");
  ASSERT_TRUE(holder.ok());

  EXPECT_FALSE(first.MustKeep(first.Path() / "plain.pdf"));
  EXPECT_FALSE(first.MustKeep(first.Path() / "missing.pdf"));
  EXPECT_TRUE(first.MustKeep(first.Path() / "edited.doc"));
  EXPECT_TRUE(first.MustKeep(first.Path() / "open.odt"));
  EXPECT_TRUE(first.MustKeep(first.Path() / "zapisany jako.odt"));

  const fs::path folder = first.Path();
  std::vector<std::string> kept = first.Release();
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"edited.doc", "open.odt", "zapisany jako.odt"}));
  EXPECT_EQ(Entries(folder), (std::set<std::string>{".velloran-extracted", "edited.doc", "open.odt",
                                                    "zapisany jako.odt"}));
  EXPECT_EQ(FileToString(folder / "edited.doc"), "doc, poprawiony");

  // The other viewer's folder is untouched; once it leaves nothing, it goes, and the
  // shared parent only once it is empty.
  StringToFile("x", second.Path() / "x.txt");
  second.Record(second.Path() / "x.txt");
  EXPECT_TRUE(second.Release().empty());
  EXPECT_TRUE(fs::exists(folder / "open.odt"));
  EXPECT_TRUE(fs::exists(parent));
  ViewerFolder third;
  ASSERT_TRUE(third.Create(parent));
  EXPECT_TRUE(third.Release().empty());
  EXPECT_TRUE(fs::exists(parent));
  DeleteFolderTree(folder);
  ASSERT_TRUE(third.Create(parent));
  EXPECT_TRUE(third.Release().empty());
  EXPECT_FALSE(fs::exists(parent));
}

TEST(ViewerFolders, MadeAgainWhenDeletedMeanwhile) {
  TempFolder tmp;
  const fs::path parent = tmp.path() / "VelloranTemp";
  ViewerFolder folder;
  ASSERT_TRUE(folder.Create(parent));
  EXPECT_TRUE(folder.EnsureExists());
  const fs::path before = folder.Path();
  ASSERT_TRUE(DeleteFolderTree(parent)); // as another program might
  EXPECT_TRUE(folder.EnsureExists());
  EXPECT_TRUE(fs::is_directory(folder.Path()));
  EXPECT_EQ(folder.Path().parent_path(), parent);
  // A link put where the folder was is not the folder.
  const fs::path now = folder.Path();
  fs::remove_all(now);
  fs::create_directory_symlink(tmp.path(), now);
  EXPECT_TRUE(folder.EnsureExists());
  EXPECT_NE(folder.Path(), now);
  EXPECT_TRUE(fs::is_symlink(now));
  // A parent that cannot be made (a file stands there) gives no folder.
  ViewerFolder blocked;
  StringToFile("x", tmp.path() / "plik");
  EXPECT_FALSE(blocked.Create(tmp.path() / "plik"));
  EXPECT_FALSE(blocked.EnsureExists());
  EXPECT_TRUE(blocked.Path().empty());
}

// At start, folders whose viewer no longer runs are tidied as that viewer would have done
// at exit (from its list on disk); nothing else in the temp folder is touched.
TEST(ViewerFolders, AbandonedFoldersAreTidied) {
  TempFolder tmp;
  const fs::path parent = tmp.path() / "VelloranTemp";
  ViewerFolder running;
  ASSERT_TRUE(running.Create(parent));
  StringToFile("r", running.Path() / "running.pdf");
  running.Record(running.Path() / "running.pdf");

  fs::path crashed, emptied;
  {
    ViewerFolder a, b; // both end without Release, as a killed viewer does
    ASSERT_TRUE(a.Create(parent));
    ASSERT_TRUE(b.Create(parent));
    crashed = a.Path();
    emptied = b.Path();
    for (const char *name : {"plain.pdf", "edited.doc", "open.odt"}) {
      StringToFile(name, crashed / name);
      a.Record(crashed / name);
    }
    StringToFile("b", emptied / "b.pdf");
    b.Record(emptied / "b.pdf");
  }
  StringToFile("poprawiony", crashed / "edited.doc");
  StringToFile("part", crashed / (std::string(kPartialFilePrefix) + "XyZ123"));
  StringToFile("mój", crashed / "mój.txt");
  // Lock files an office suite left when it was killed: one beside a document that goes,
  // one beside a document that stays.
  StringToFile("lock", crashed / ".~lock.plain.pdf#");
  StringToFile("lock", crashed / ".~lock.edited.doc#");
  // Not viewers' folders: a user's folder, a link to a viewer-like folder, one being made.
  fs::create_directories(parent / "Moje");
  StringToFile("m", parent / "Moje" / "m.txt");
  fs::create_directories(tmp.path() / "elsewhere");
  StringToFile("", tmp.path() / "elsewhere" / ".velloran-extracted");
  StringToFile("e", tmp.path() / "elsewhere" / "e.txt");
  fs::create_directory_symlink(tmp.path() / "elsewhere", parent / "link");
  fs::create_directories(parent / ".velloran-new-abcdef");
  StringToFile("", parent / ".velloran-new-abcdef" / ".velloran-extracted");

  HolderProcess holder(crashed / "open.odt");
  ASSERT_TRUE(holder.ok());
  TidyAbandonedViewerFolders(parent.string() + "/");
  EXPECT_EQ(Entries(crashed), (std::set<std::string>{".velloran-extracted", ".~lock.edited.doc#",
                                                     "edited.doc", "open.odt", "mój.txt"}));
  EXPECT_FALSE(fs::exists(emptied));
  EXPECT_EQ(Entries(running.Path()), (std::set<std::string>{".velloran-extracted", "running.pdf"}));
  EXPECT_EQ(Entries(parent / "Moje"), std::set<std::string>{"m.txt"});
  EXPECT_EQ(Entries(tmp.path() / "elsewhere"),
            (std::set<std::string>{".velloran-extracted", "e.txt"}));
  EXPECT_TRUE(fs::exists(parent / ".velloran-new-abcdef"));

  // Closed at last: the next start deletes it; the user's edits and files stay.
  holder.Stop();
  TidyAbandonedViewerFolders(parent);
  EXPECT_EQ(Entries(crashed), (std::set<std::string>{".velloran-extracted", ".~lock.edited.doc#",
                                                     "edited.doc", "mój.txt"}));
  EXPECT_EQ(FileToString(crashed / "edited.doc"), "poprawiony");
  EXPECT_TRUE(running.Release().empty());
}

TEST(ShellOpen, UsesTheInstalledOpener) {
  EXPECT_FALSE(ShellOpenFile("/tmp/x.pdf")); // nothing installed
  auto fake = std::make_shared<FakeOpener>();
  SetShellOpener(fake);
  EXPECT_TRUE(ShellOpenFile("/tmp/x.pdf"));
  EXPECT_FALSE(ShellOpenFile("/" + std::string(5000, 'a')));
  SetShellOpener(nullptr);
  EXPECT_EQ(fake->opened, std::vector<std::string>{"/tmp/x.pdf"});
}

TEST(ErrorLog, LinesAndLongMessages) {
  TempFolder tmp;
  SetErrorLogBase(tmp.str() + "velloran");
  const double now = NowDateTime();
  const std::string log = tmp.str() + "velloran" + DateTimeToText("M", "y", now) + ".log";
  EXPECT_EQ(ErrorLogFileName(now), log);

  AppendToErrorLog("");
  EXPECT_FALSE(fs::exists(log));
  AppendToErrorLog("B\xB3\xB9"
                   "d");
  const std::string exact(1024, 'x');
  AppendToErrorLog(exact);
  const std::string content = FileToString(log);
  ASSERT_EQ(content.size(), 2 * (19 + 2 + 2) + 4 + 1024);
  EXPECT_EQ(content.substr(19, 2 + 4 + 2), "  B\xB3\xB9"
                                           "d\r\n");
  EXPECT_EQ(content.substr(content.size() - 1026), exact + "\r\n");
  EXPECT_EQ(content[4], '-');

  // Longer messages each get a file of their own, even within one clock step.
  const std::string longer(1025, 'y');
  AppendToErrorLog(longer);
  AppendToErrorLog(longer);
  std::vector<fs::path> own;
  for (const auto &e : fs::directory_iterator(tmp.path()))
    if (e.path() != log) own.push_back(e.path());
  ASSERT_EQ(own.size(), 2u);
  for (const fs::path &p : own) {
    const std::string name = p.filename().string();
    const std::string prefix = fs::path(log).stem().string();
    EXPECT_EQ(name.substr(0, prefix.size()), prefix);
    EXPECT_EQ(name.size(), prefix.size() + 12 + 4) << name;
    EXPECT_EQ(FileToString(p), longer); // no time stamp, no line end
  }
  EXPECT_EQ(FileToString(log), content);

  // A detail follows its message as a second line of the same form.
  AppendToErrorLog("Brak\rInvalid index", "item blob area: item index 7 names no item");
  const std::string added = FileToString(log).substr(content.size());
  ASSERT_EQ(added.size(), 2 * (19 + 2 + 2) + 18 + 42) << added;
  EXPECT_EQ(added.substr(19, 22), "  Brak\rInvalid index\r\n");
  EXPECT_EQ(added.substr(0, 19), added.substr(41, 19));
  EXPECT_EQ(added.substr(60), "  item blob area: item index 7 names no item\r\n");

  // A long message that cannot be written reaches the caller; a line is just lost.
  SetErrorLogBase(tmp.str() + "missing/velloran");
  EXPECT_NO_THROW(AppendToErrorLog("lost"));
  EXPECT_ANY_THROW(AppendToErrorLog(longer));
  SetErrorLogBase("");
}

TEST(SettingsFile, LoadedAtStartWrittenBackAtExit) {
  TempFolder tmp;
  auto fake = std::make_shared<FakeResolver>();
  fake->folders[kAppDataFolder] = tmp.str() + "share";
  SetSpecialFolderResolver(fake);

  const std::string exe = tmp.str() + "bin/velloran";
  InitDataFolder(exe);
  EXPECT_EQ(DataFolder(), tmp.str() + "share/QuorSoft/Velloran/");
  EXPECT_TRUE(fs::is_directory(DataFolder() + "TEMP"));
  EXPECT_EQ(SettingsFilePath(), DataFolder() + "velloran.props");
  EXPECT_EQ(Settings().Count(), 0);

  StringToFile("Okno=1\r\nPusty=\r\n", SettingsFilePath());
  InitDataFolder(exe);
  EXPECT_EQ(Settings().GetValue("okno"), "1");
  WriteSettings();
  EXPECT_EQ(FileToString(SettingsFilePath()), "Okno=1\rPusty=\r");
  Settings().Clear();
  WriteSettings();
  EXPECT_EQ(fs::file_size(SettingsFilePath()), 0u);

  // On a new account the application data folder's parents may not exist yet; they are
  // made with it rather than falling back to the executable's folder.
  fake->folders[kAppDataFolder] = tmp.str() + "home/.local/share";
  InitDataFolder(exe);
  EXPECT_EQ(DataFolder(), tmp.str() + "home/.local/share/QuorSoft/Velloran/");
  EXPECT_TRUE(fs::is_directory(DataFolder() + "TEMP"));

  // Without an application data folder the executable's folder is used.
  fake->folders.clear();
  fs::create_directories(tmp.path() / "bin");
  InitDataFolder(tmp.str() + "bin/velloran.app");
  EXPECT_EQ(DataFolder(), tmp.str() + "bin/");
  EXPECT_EQ(SettingsFilePath(), tmp.str() + "bin/velloran.props");
  EXPECT_TRUE(fs::is_directory(tmp.path() / "bin" / "TEMP"));
  SetSpecialFolderResolver(nullptr);
}
