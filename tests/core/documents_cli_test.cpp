// velloran-cli extract --all: every document of a procedure written into a folder, byte
// for byte, with protected, missing and same-named documents, and names already taken.
#include "cli_run.h"
#include "iep_writer.h"
#include "support/cp1250.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#ifdef VELLORAN_CLI

namespace velloran {
namespace {

namespace fs = std::filesystem;

// Turns a UTF-8 literal into Windows-1250 bytes, the form in which the fixture stores Polish names
// and documents, so expected file contents compare byte for byte.
std::string W(std::string_view utf8) { return Utf8ToCp1250(utf8); }

// Every byte value, so that nothing may be translated on the way out.
std::string Binary() {
  // Since 7 is odd, i * 7 % 256 reaches each of the 256 byte values once in every 256 steps, so
  // the 512 bytes hold every value twice; for example, i = 37 gives 259 % 256 = 3.
  std::string bytes;
  for (int i = 0; i < 512; ++i)
    bytes += static_cast<char>(i * 7 % 256);
  return bytes;
}

// Two items carry this name, so once it is cut their file names would collide.
const std::string kLongName(95, 'a'); // longer than a safe file name keeps

class ExtractAll : public ::testing::Test {
protected:
  // Builds one procedure file for every test of the suite, in a folder named after the process id
  // so that concurrent runs keep apart. Aneks and Aneks 2 carry a field-8 value, and the tests
  // expect them written only with the right --document-password.
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("velloran_extract_all_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    fixture::Description d;
    d.Named("Dokumenty");
    auto add = [&d](int depth, const char *kind, const std::string &text) -> fixture::Item & {
      return d.Add(depth, kind, text);
    };
    add(0, "Grupa", "Umowy");
    add(1, "Sprawa", "Umowa").Set(24, "D-1").Set(40, ".txt").document = W("Umowa główna\r\n");
    auto &aneks = add(1, "Sprawa", "Aneks").Set(24, "D-2").Set(8, "dGFqbmU=").Set(40, ".txt");
    aneks.document = W("Aneks poufny\r\n");
    add(1, "Sprawa", "Zaginiony").Set(24, "D-3").Set(40, ".doc"); // names a document it lacks
    // Notatka has no extension and no document; the tests expect it neither written nor named in
    // the error output.
    add(1, "Sprawa", "Notatka").comment = "tylko komentarz";
    // This item has the same name and extension as the first Umowa, so it is written as
    // Umowa(1).txt.
    add(1, "Sprawa", "Umowa").Set(24, "D-4").Set(40, ".txt").document = "druga umowa";
    // The slash and colon in this name come out as underscores, giving Pismo_1_ ważne.bin.
    add(1, "Sprawa", W("Pismo/1: ważne")).Set(24, "D-5").Set(40, ".bin").document = Binary();
    auto &aneks2 = add(1, "Sprawa", "Aneks 2").Set(24, "D-6").Set(8, "dGFqbmU=").Set(40, ".txt");
    aneks2.document = "drugi aneks";
    add(1, "Sprawa", kLongName).Set(24, "D-7").Set(40, ".txt").document = "pierwszy dlugi";
    add(1, "Sprawa", kLongName).Set(24, "D-8").Set(40, ".txt").document = "drugi dlugi";
    fixture::WriteIepFile(d, (dir_ / "d.iep").string());
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  // Runs the CLI on the suite's file, with the path single-quoted so the shell keeps it one word;
  // stderr goes through a file in the same folder.
  static CliRun Extract(const std::string &args) {
    return RunCli("extract '" + (dir_ / "d.iep").string() + "' " + args, dir_ / "stderr.txt");
  }

  static std::string Read(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  static fs::path dir_;
};
fs::path ExtractAll::dir_;

TEST_F(ExtractAll, EveryDocumentByteForByteTheMissingOneNamed) {
  // Neither folder exists yet, and the space in the name exercises the quoting.
  const fs::path out = dir_ / "all" / "new folder"; // made with its parents
  const CliRun r = Extract("--all --document-password tajne --out '" + out.string() + "'");
  EXPECT_EQ(r.status, 1) << r.err; // the missing document was skipped
  // Each long name is cut to 87 characters. The first becomes the stem plus "..." and ".txt", 87 +
  // 3 + 4 = 94 characters; the second becomes the stem plus "(1).txt", also 94.
  const std::string longStem = kLongName.substr(0, 87);
  // The files are listed in item order, which is also the order in which the CLI prints their
  // paths on stdout.
  const std::vector<std::pair<std::string, std::string>> written = {
      {"Umowa.txt", W("Umowa główna\r\n")},  {"Aneks.txt", W("Aneks poufny\r\n")},
      {"Umowa(1).txt", "druga umowa"},       {"Pismo_1_ ważne.bin", Binary()},
      {"Aneks 2.txt", "drugi aneks"},        {longStem + "....txt", "pierwszy dlugi"},
      {longStem + "(1).txt", "drugi dlugi"},
  };
  std::string listed;
  for (const auto &[name, bytes] : written) {
    listed += (out / name).string() + "\n";
    EXPECT_EQ(Read(out / name), bytes) << name;
  }
  EXPECT_EQ(r.out, listed);
  // Only the absent document is named; Notatka, which names none, is passed over silently.
  EXPECT_EQ(r.err, "Zaginiony.doc: brak dokumentu\n");
  size_t files = 0;
  for ([[maybe_unused]] const auto &entry : fs::directory_iterator(out))
    ++files;
  EXPECT_EQ(files, written.size()); // no temporary file left behind
}

struct SkipCase {
  const char *name;
  std::string args;
  std::string err;
};

class ExtractAllSkips : public ExtractAll, public ::testing::WithParamInterface<SkipCase> {};

// A protected document whose password is wrong or not given is skipped and named; the
// others are still written, and files already in the folder are never replaced.
TEST_P(ExtractAllSkips, OthersWrittenExistingFilesKept) {
  // Each case gets its own folder already holding a user's Umowa.txt, so the first Umowa must move
  // on to (1) and the second to (2).
  const fs::path out = dir_ / GetParam().name;
  fs::create_directories(out);
  std::ofstream(out / "Umowa.txt") << "moja umowa";
  const CliRun r = Extract("--all --out '" + out.string() + "' " + GetParam().args);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, GetParam().err);
  EXPECT_EQ(Read(out / "Umowa.txt"), "moja umowa");
  EXPECT_EQ(Read(out / "Umowa(1).txt"), W("Umowa główna\r\n"));
  EXPECT_EQ(Read(out / "Umowa(2).txt"), "druga umowa");
  // Both protected documents are skipped in both cases, while the unprotected binary one is still
  // listed.
  EXPECT_FALSE(fs::exists(out / "Aneks.txt"));
  EXPECT_FALSE(fs::exists(out / "Aneks 2.txt"));
  EXPECT_NE(r.out.find("Pismo_1_ ważne.bin\n"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractAllSkips,
    ::testing::Values(SkipCase{"WrongPassword", "--document-password Tajne",
                               "Aneks.txt: hasło nieprawidłowe\nZaginiony.doc: brak dokumentu\n"
                               "Aneks 2.txt: hasło nieprawidłowe\n"},
                      SkipCase{"NoPasswordWithoutTerminal", "",
                               "Aneks.txt: nie podano hasła\nZaginiony.doc: brak dokumentu\n"
                               "Aneks 2.txt: nie podano hasła\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// Status 2 marks a usage error: --all extracts everything, so it rejects an index.
TEST_F(ExtractAll, AllTakesNoIndex) { EXPECT_EQ(Extract("--all 1").status, 2); }

} // namespace
} // namespace velloran

#endif
