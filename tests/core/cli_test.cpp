// velloran-cli as a user runs it: exit statuses, messages on stderr, UTF-8 and JSON.
#include "cli_run.h"
#include "iep_writer.h"
#include "support/cp1250.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#ifdef VELLORAN_CLI

namespace velloran {
namespace {

// Fixture for running velloran-cli. The static setup writes every input file once per suite into a
// folder named after the process id. Each test then runs the tool through Exec, and the tool's
// stderr lands in one shared file.
class Cli : public ::testing::Test {
protected:
  // Shared by every test in the suite. The process id in its name keeps two test processes from
  // writing into the same folder.
  static std::filesystem::path dir;
  static void SetUpTestSuite() {
    dir =
        std::filesystem::temp_directory_path() / ("velloran_cli_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    fixture::WriteIepFile(fixture::SampleProcedure(), (dir / "sample.iep").string());
    fixture::Description p = fixture::SampleProcedure();
    // The password is stored as its CP-1250 bytes, while PasswordGivenInUtf8 passes the same word
    // to the tool in UTF-8.
    p.password = Utf8ToCp1250("hasło");
    fixture::WriteIepFile(p, (dir / "protected.iep").string());
    fixture::Description odd;
    odd.plainName = "x";
    fixture::Item it;
    it.text = "a\"b\\c\x01";
    odd.items.push_back(it);
    fixture::WriteIepFile(odd, (dir / "odd.iep").string());
    // Eight raw bytes that are not a readable .iep file. The BadFile case expects "Stream read
    // error" for this file.
    std::ofstream(dir / "bad.iep", std::ios::binary)
        << std::string("\x08\0\0\0\xff\xff\xff\x7f", 8);
    // The same odd description, but written with version 9, which the UnsupportedVersion case
    // expects to be refused with that number in the message.
    odd.version = 9;
    fixture::WriteIepFile(odd, (dir / "v9.iep").string());
    // Reading failures the user must see in the system's own words.
    fixture::Description jump = fixture::SampleProcedure();
    // Item A is followed by B two tab levels deeper, so B jumps a level. LevelJump expects the
    // reader to report level 2 for "B".
    jump.rawTreeText = "A\r\n\t\tB\r\n";
    fixture::WriteIepFile(jump, (dir / "jump.iep").string());
    jump.rawTreeText.reset();
    // The same tree text, compressed with a broken checksum. Its case expects only the generic
    // "Error", not the level-jump message.
    jump.treeBlock = fixture::WithBadChecksum(fixture::Zlib("A\r\n\t\tB\r\n"));
    fixture::WriteIepFile(jump, (dir / "jump-checksum.iep").string());
    fixture::Description cut = fixture::SampleProcedure();
    cut.headerProps.reset();
    // The header properties are written by hand into plainName. Dropping the last byte leaves the
    // list cut short, and the HeaderListCutShort case expects "Stream read error".
    cut.plainName = fixture::PropsBinary({{"1TErMQptRGuG", "T"}, {"NAZWAPROCEDURY", "x"}});
    cut.plainName.pop_back();
    fixture::WriteIepFile(cut, (dir / "cut-header.iep").string());
    // A million nodes cost about 420 MiB: more than the address space the test allows.
    fixture::WriteIepFile(fixture::ManyLinesTree(1000000, 0), (dir / "million.iep").string());
    // A directory with a .iep name. The Folder case expects it to be reported in the same words as
    // a missing file.
    std::filesystem::create_directories(dir / "folder.iep");
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(dir); }

  static std::string Path(const char *name) { return (dir / name).string(); }

  // The shell's 2> truncates the file on every run, so err holds only the last command's stderr.
  // Tests sharing this file must not run in parallel within one process.
  static CliRun Exec(const std::string &args, const std::string &shellPrefix = "") {
    return RunCli(args, dir / "stderr.txt", shellPrefix);
  }
};
std::filesystem::path Cli::dir;

TEST_F(Cli, InfoAsTextAndJson) {
  CliRun r = Exec("info " + Path("sample.iep"));
  ASSERT_EQ(r.status, 0) << r.err;
  // rfind(prefix, 0) == 0 checks that the output starts with prefix: the name, then the version,
  // then the first field, one per line.
  EXPECT_EQ(r.out.rfind("Obsługa reklamacji klienta\nWersja: 8\nTyp procedury: Reklamacje\n", 0),
            0u);
  r = Exec("info --json " + Path("sample.iep"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("{\"name\": \"Obsługa reklamacji klienta\", \"version\": 8, \"fields\": "
                        "[[\"Typ procedury\", \"Reklamacje\"], [\"Projekt\", \"Jakość obsługi "
                        "2024\"]",
                        0),
            0u)
      << r.out;
  // The edit-time field comes out as a string with two decimals, not as a JSON number.
  EXPECT_NE(r.out.find("[\"Czas edycji\", \"2.50\"]"), std::string::npos);
  EXPECT_NE(r.out.find("[\"Identyfikator\", \"PR-2024-0042\"]]}"), std::string::npos);
}

TEST_F(Cli, TreeJsonListsEveryItemAfterThePass) {
  CliRun r = Exec("tree --json " + Path("sample.iep"));
  ASSERT_EQ(r.status, 0) << r.err;
  size_t items = 0;
  // Counts every object start in the output. Incrementing at moves past each match, so the same
  // match is not found again.
  for (size_t at = 0; (at = r.out.find("{\"index\": ", at)) != std::string::npos; ++at)
    ++items;
  EXPECT_EQ(items, fixture::SampleProcedure().items.size());
  EXPECT_EQ(r.out.rfind("[\n{\"index\": 0, \"depth\": 0, \"text\": \"Przyjęcie reklamacji\", "
                        "\"link\": \"\", \"kind\": \"Grupa\", \"status\": \"NNN\", \"image\": 30, "
                        "\"state\": 0, \"comment\": null, \"document\": null, \"record\": [\"\", "
                        "\"\", \"Grupa\", \"NNN\"",
                        0),
            0u)
      << r.out.substr(0, 400);
  EXPECT_NE(r.out.find("\"link\": \"Karta gwarancyjna\""), std::string::npos);
  // The JSON array opens and closes on lines of their own, with each item object in between.
  EXPECT_EQ(r.out.substr(r.out.size() - 4), "}\n]\n");
  r = Exec("tree --json " + Path("odd.iep"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"text\": \"a\\\"b\\\\c\\u0001\""), std::string::npos) << r.out;
  r = Exec("tree " + Path("sample.iep"));
  // In text mode a depth-1 item is indented by two spaces, and its text is followed by two spaces
  // and a bracketed kind.
  EXPECT_NE(r.out.find("\n  Rejestracja zgłoszenia  [Sprawa"), std::string::npos) << r.out;
}

// One failing command line. The first "DIR/" in args and in err is replaced by the test folder
// before running and comparing.
struct FailCase {
  const char *name;
  std::string args; // FILE stands for the test folder
  int status;
  std::string err;        // expected start of stderr
  std::string shell = ""; // run before the command, in the same shell
};

// Test names in ctest read as the case names.
void PrintTo(const FailCase &c, std::ostream *os) { *os << c.name; }

class CliFails : public Cli, public ::testing::WithParamInterface<FailCase> {};

TEST_P(CliFails, ExitStatusAndMessage) {
  std::string args = GetParam().args;
  // Replaces only the three letters of the first "DIR" and keeps the slash. For example, "info
  // DIR/brak.iep" becomes "info <dir>/brak.iep".
  if (size_t at = args.find("DIR/"); at != std::string::npos) args.replace(at, 3, dir.string());
  CliRun r = Exec(args, GetParam().shell);
  EXPECT_EQ(r.status, GetParam().status) << r.err;
  std::string expected = GetParam().err;
  if (size_t at = expected.find("DIR/"); at != std::string::npos)
    expected.replace(at, 3, dir.string());
  // Only the start of stderr is compared, since usage and option errors may be followed by more
  // text.
  EXPECT_EQ(r.err.substr(0, expected.size()), expected) << r.err;
  // A reading failure says exactly the heading and the message, nothing after.
  if (expected.rfind("Brak", 0) == 0) {
    EXPECT_EQ(r.err, expected);
  }
  // On every failure nothing at all may go to standard output.
  EXPECT_EQ(r.out, "");
}

// Usage errors exit 2 and reading or password failures exit 1. With stdin on /dev/null no password
// can be asked for, so a protected file fails as a wrong password would. For OutOfMemory, ulimit
// -v 393216 KiB allows 384 MiB, under the roughly 420 MiB a million nodes need.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliFails,
    ::testing::Values(
        FailCase{"NoArguments", "", 2, "usage: velloran-cli"},
        FailCase{"UnknownCommand", "frobnicate DIR/sample.iep", 2, "velloran-cli: unknown command"},
        FailCase{"UnknownOption", "info --xml DIR/sample.iep", 2,
                 "velloran-cli info: unknown option"},
        FailCase{"TwoFiles", "tree DIR/sample.iep DIR/sample.iep", 2, "velloran-cli tree: expects"},
        FailCase{"PasswordWithoutValue", "info DIR/sample.iep --password", 2,
                 "velloran-cli info: option --password needs a value"},
        FailCase{"MissingFile", "info DIR/brak.iep", 1, "Plik: DIR/brak.iep nie istnieje\n"},
        FailCase{"Folder", "info DIR/folder.iep", 1, "Plik: DIR/folder.iep nie istnieje\n"},
        FailCase{"BadFile", "tree DIR/bad.iep", 1,
                 "Brak dostępu do pliku lub błędny format:\nStream read error\n"},
        FailCase{"LevelJump", "info DIR/jump.iep", 1,
                 "Brak dostępu do pliku lub błędny format:\nInvalid level (2) for item \"B\"\n"},
        FailCase{"LevelJumpInStreamWithBadChecksum", "info DIR/jump-checksum.iep", 1,
                 "Brak dostępu do pliku lub błędny format:\nError\n"},
        FailCase{"HeaderListCutShort", "info DIR/cut-header.iep", 1,
                 "Brak dostępu do pliku lub błędny format:\nStream read error\n"},
        // In an address space too small for a million nodes.
        FailCase{"OutOfMemory", "info DIR/million.iep", 1,
                 "Brak dostępu do pliku lub błędny format:\nOut of memory\n", "ulimit -v 393216; "},
        FailCase{"UnsupportedVersion", "info DIR/v9.iep", 1,
                 "Nie obsługuję tej wersji pliku .iep (9)\n"},
        FailCase{"WrongPassword", "tree --password zle DIR/protected.iep", 1,
                 "Hasło nieprawidłowe.\n"},
        FailCase{"NoPasswordWithoutTerminal", "tree DIR/protected.iep", 1,
                 "Hasło nieprawidłowe.\n"},
        FailCase{"FindWithoutText", "find DIR/sample.iep", 2,
                 "velloran-cli find: expects FILE and TEXT"}),
    [](const auto &info) { return std::string(info.param.name); });

struct ExtractCase {
  const char *name;
  std::string args; // after "extract DIR/sample.iep"
  int status;
  std::string out;    // the printed path, relative to the output folder
  std::string starts; // how the written document begins
  std::string err;
};

void PrintTo(const ExtractCase &c, std::ostream *os) { *os << c.name; }

class CliExtract : public Cli, public ::testing::WithParamInterface<ExtractCase> {};

// Each case gets its own output folder named after the case, so an empty-folder check cannot see
// files from another case.
TEST_P(CliExtract, WritesTheDocumentOrSaysWhyNot) {
  const std::filesystem::path out = dir / ("out_" + std::string(GetParam().name));
  std::filesystem::create_directories(out);
  CliRun r =
      Exec("extract " + Path("sample.iep") + " " + GetParam().args + " --out " + out.string());
  EXPECT_EQ(r.status, GetParam().status) << r.err;
  EXPECT_EQ(r.err, GetParam().err);
  if (GetParam().out.empty()) {
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(std::filesystem::is_empty(out));
  } else {
    // On success the tool prints exactly the path of the written file, followed by a newline.
    EXPECT_EQ(r.out, (out / GetParam().out).string() + "\n");
    std::ifstream f(out / GetParam().out, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), {});
    // The document is written in CP-1250, so it is converted to UTF-8 before its start is
    // compared.
    EXPECT_EQ(Cp1250ToUtf8(bytes).rfind(GetParam().starts, 0), 0u);
  }
}

// Position 1 holds a document, 0 has none, 3 has an empty block and 8 is password-protected. The
// document password is case-sensitive: "Tajne" is refused where "tajne" works.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliExtract,
    ::testing::Values(ExtractCase{"Document", "1", 0, "Rejestracja zgłoszenia.txt", "Protokół", ""},
                      ExtractCase{"NoDocumentPosition", "0", 1, "", "",
                                  "Składnik nie posiada przypisanego dokumentu\n"},
                      ExtractCase{"EmptyDocumentBlock", "3", 1, "", "", "Brak dokumentu\n"},
                      ExtractCase{"PasswordRight", "8 --document-password tajne", 0,
                                  "Ekspertyza zewnętrzna.txt", "Ekspertyza", ""},
                      ExtractCase{"WrongCaseRefused", "8 --document-password Tajne", 1, "", "",
                                  "Hasło nieprawidłowe\nHasło elementu jest nieprawidłowe.\n"},
                      ExtractCase{"NoPasswordWithoutTerminal", "8", 1, "", "",
                                  "Hasło nieprawidłowe\nHasło elementu jest nieprawidłowe.\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// A small disk: a 64 MiB tmpfs mounted in a mount namespace of the test's own, so nothing
// outside sees it and nothing is left to unmount. A 96 MiB document is refused before it
// would cut into the free-space reserve; with no reserve it runs into the full disk. Both
// exit 1 with the message and leave nothing in the folder; a small document still fits.
TEST_F(Cli, ExtractOntoASmallDiskLeavesNothing) {
  // Root can make a mount namespace directly. Any other user maps itself to root in a new user
  // namespace first, so that mount is allowed.
  const std::string unshare =
      ::geteuid() == 0 ? "unshare --mount" : "unshare --map-root-user --mount";
  // A trial run of unshare. Where namespaces are not permitted, the test is skipped instead of
  // failing.
  if (std::system((unshare + " true >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "no mount namespace may be made here";
  const std::filesystem::path small = dir / "small";
  std::filesystem::create_directories(small);
  // 96 << 20 is 100663296 bytes, or 96 MiB, which is larger than the whole 64 MiB tmpfs.
  fixture::WriteIepFile(fixture::OneDocumentProcedure(std::uint64_t{96} << 20),
                        (dir / "big.iep").string());
  const std::string cli = VELLORAN_CLI;
  // The script exits 77 if the mount fails, which the check below turns into a skip. run() prints
  // "rcN=" with the exit status, then each leftover entry of the folder as "leftN: name".
  const std::string script =
      "mount -t tmpfs -o size=64m tmpfs '" + small.string() + "' || exit 77\n" +
      "run() { n=$1; shift; \"$@\" >/dev/null 2>'" + dir.string() +
      "/err'$n; echo \"rc$n=$?\"; ls -A '" + small.string() + "' | sed \"s/^/left$n: /\"; }\n" +
      "run 1 '" + cli + "' extract '" + Path("big.iep") + "' 0 --out '" + small.string() + "'\n" +
      "run 2 '" + cli + "' extract '" + Path("big.iep") + "' 0 --out '" + small.string() +
      "' --min-free 0\n" + "run 3 '" + cli + "' extract '" + Path("sample.iep") + "' 1 --out '" +
      small.string() + "' --min-free 0\n";
  std::ofstream(dir / "small.sh") << script;
  // Everything runs in one unshared shell, so the tmpfs exists only for the script. Standard
  // output carries the rc and left lines.
  const CliRun run = RunShell(unshare + " sh '" + (dir / "small.sh").string() + "'");
  if (run.status == 77) GTEST_SKIP() << "tmpfs may not be mounted here";
  // Runs 1 and 2 fail and leave nothing behind, while run 3 leaves the small document.
  EXPECT_EQ(run.out, "rc1=1\nrc2=1\nrc3=0\nleft3: Rejestracja zgłoszenia.txt\n");
  auto err = [&](int n) {
    std::ifstream f(dir / ("err" + std::to_string(n)));
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  // With the default reserve of 512 MB, a 64 MiB disk is already short, so the document is refused
  // before anything is written.
  EXPECT_EQ(err(1), "Dokument nie został zapisany: w folderze " + small.string() +
                        " zostałoby mniej niż 512 MB wolnego miejsca.\n");
  // With --min-free 0 the write is attempted, fills the disk and fails with the disk-full message.
  EXPECT_EQ(err(2), "Dokument nie został zapisany: brak miejsca na dysku w folderze " +
                        small.string() + ".\n");
  EXPECT_TRUE(std::filesystem::is_empty(small)); // the tmpfs went with its namespace
}

TEST_F(Cli, PasswordGivenInUtf8) {
  // Both the --password=value form and the separated form are checked, each with the password
  // given in UTF-8.
  CliRun r = Exec("info --password=hasło " + Path("protected.iep"));
  EXPECT_EQ(r.status, 0) << r.err;
  r = Exec("tree --password hasło --json " + Path("protected.iep"));
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(Cli, FindMatchesAsTheFindBarDoes) {
  CliRun r = Exec("find " + Path("sample.iep") + " REKLAMACJI");
  ASSERT_EQ(r.status, 0) << r.err;
  // Matching ignores letter case: "REKLAMACJI" finds the lower-case texts. Each hit is printed as
  // index, depth and text, separated by tabs.
  EXPECT_EQ(r.out, "0\t0\tPrzyjęcie reklamacji\n10\t1\tDecyzja o uznaniu reklamacji\n");
  // "kARTA" occurs only in item 3's link text, so the hit is marked "where": "link".
  r = Exec("find --json " + Path("sample.iep") + " kARTA");
  EXPECT_EQ(r.out, "[\n{\"index\": 3, \"depth\": 1, \"text\": \"Weryfikacja gwarancji\", \"link\": "
                   "\"Karta gwarancyjna\", \"where\": \"link\"}\n]\n");
  // Comments only when asked; their rendered text, not the RTF source.
  r = Exec("find " + Path("sample.iep") + " TELEFONICZNIE");
  EXPECT_EQ(r.out, "");
  r = Exec("find --comments --json " + Path("sample.iep") + " TELEFONICZNIE");
  EXPECT_NE(r.out.find("{\"index\": 1, \"depth\": 1, \"text\": \"Rejestracja zgłoszenia\", "
                       "\"link\": \"\", \"where\": \"comment\"}"),
            std::string::npos)
      << r.out;
  // The argument reaches the tool as \b tele, an RTF control word followed by text, and must not
  // match.
  r = Exec("find --comments " + Path("sample.iep") + " '\\b tele'");
  EXPECT_EQ(r.out, "");
  // A search with no hits still exits 0 and prints an empty JSON array.
  r = Exec("find --json --password hasło " + Path("protected.iep") + " zzz");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "[]\n");
}

} // namespace
} // namespace velloran

#endif
