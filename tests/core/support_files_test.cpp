// Files and folders: safe names, unique names, special folders, deleting, the in-use
// test, shell open, the error log and the settings file.
#include "support/error_log.h"
#include "support/files.h"
#include "support/settings.h"
#include "support/streams.h"
#include "support/text.h"

#include <gtest/gtest.h>

#include <ostream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

using namespace velloran;
namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards.
class TempFolder {
public:
  TempFolder() {
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "velloran_" + std::string(info->test_suite_name()) + "_" + info->name() +
                       "_" + std::to_string(::getpid());
    for (char &c : name)
      if (c == '/') c = '_';
    path_ = fs::path(::testing::TempDir()) / name;
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  const fs::path &path() const { return path_; }
  std::string str() const { return path_.string() + "/"; }

private:
  fs::path path_;
};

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
