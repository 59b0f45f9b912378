// velloran-cli comment and notes: the rendered text, the stored bytes and the HTML of an
// item's comment and of the procedure notes.
#include "cli_run.h"
#include "iep_writer.h"
#include "support/cp1250.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#ifdef VELLORAN_CLI

namespace velloran {
namespace {

// One .iep serves every test in the suite: a group with no comment, then three Sprawa items under
// it with an RTF comment (uppercase \RTF1, a numbered list and a table), a plain comment holding
// braces, CR and LF, and an empty comment.
class CommentCli : public ::testing::Test {
protected:
  static std::filesystem::path dir;

  static void SetUpTestSuite() {
    // Each test runs in a process of its own, often side by side: one folder per process.
    dir = std::filesystem::temp_directory_path() /
          ("velloran_rtf_cli_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    fixture::Description d;
    d.Named("Komentarze");
    d.notes = "{\\rtf1\\ansi\\ansicpg1250 {\\b Notatki}\\par Zg\\'b3oszenie\\par}";
    fixture::Item group;
    group.Kind("Grupa");
    group.text = "Grupa";
    fixture::Item rich;
    rich.depth = 1;
    rich.Kind("Sprawa");
    rich.text = "RTF";
    rich.comment = "{\\RTF1\\ansi\\ansicpg1250 Pierwszy\\par{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody"
                   "\\pndec}Dwa\\par\\pard\\trowd\\cellx100\\cellx200\\intbl a\\cell b\\cell\\row}";
    fixture::Item plain;
    plain.depth = 1;
    plain.Kind("Sprawa");
    plain.text = "Tekst";
    plain.comment = Utf8ToCp1250("Zwykły {\\b tekst}\rdruga\nlinia");
    fixture::Item empty;
    empty.depth = 1;
    empty.Kind("Sprawa");
    empty.text = "Pusty";
    empty.comment = "";
    d.items = {group, rich, plain, empty};
    fixture::WriteIepFile(d, (dir / "c.iep").string());
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(dir); }

  // Each run's stderr goes to a file in the folder; CliRun carries the exit status, stdout and
  // stderr.
  static CliRun Exec(const std::string &args) { return RunCli(args, dir / "stderr.txt"); }
  static std::string File() { return (dir / "c.iep").string(); }
};
std::filesystem::path CommentCli::dir;

TEST_F(CommentCli, RichCommentRendered) {
  CliRun r = Exec("comment " + File() + " 1");
  ASSERT_EQ(r.status, 0) << r.err;
  // Paragraphs become newlines, the list mark keeps its tab, and the cells of a table row are
  // separated by tabs.
  EXPECT_EQ(r.out, "Pierwszy\n1.\tDwa\na\tb\n");
  EXPECT_EQ(r.err, ""); // no Qt chatter
  r = Exec("comment " + File() + " 1 --html");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("<table"), std::string::npos);
  EXPECT_NE(r.out.find("1.\tDwa"), std::string::npos); // list marks as the file numbers them
  r = Exec("comment " + File() + " 1 --raw");
  // --raw prints the stored RTF as is.
  EXPECT_EQ(r.out.rfind("{\\RTF1\\ansi", 0), 0u);
}

TEST_F(CommentCli, PlainCommentShownAsWritten) {
  CliRun r = Exec("comment --text " + File() + " 2");
  ASSERT_EQ(r.status, 0) << r.err;
  // Text that is not RTF is printed without parsing, braces included; CR becomes a newline and a
  // final newline is added.
  EXPECT_EQ(r.out, "Zwykły {\\b tekst}\ndruga\nlinia\n");
  r = Exec("comment " + File() + " 2 --raw");
  // --raw keeps CR and LF as stored and adds no final newline.
  EXPECT_EQ(r.out, "Zwykły {\\b tekst}\rdruga\nlinia");
}

TEST_F(CommentCli, NoCommentPrintsNothing) {
  // The group has no comment and item 3 has an empty one.
  for (const char *index : {"0", "3"}) {
    CliRun r = Exec("comment " + File() + " " + index);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "") << index;
  }
}

TEST_F(CommentCli, Notes) {
  CliRun r = Exec("notes " + File());
  ASSERT_EQ(r.status, 0) << r.err;
  // The hex escape in the notes comes out as the UTF-8 text expected here.
  EXPECT_EQ(r.out, "Notatki\nZgłoszenie\n");
  r = Exec("notes --html " + File());
  EXPECT_NE(r.out.find("font-weight:700;\">Notatki"), std::string::npos) << r.out;
}

TEST_F(CommentCli, WrongCommandLines) {
  // An index past the last item exits with 1, while a negative, non-numeric or missing index, or
  // --raw together with --html, exits with 2.
  EXPECT_EQ(Exec("comment " + File() + " 99").status, 1);
  EXPECT_EQ(Exec("comment " + File() + " -1").status, 2);
  EXPECT_EQ(Exec("comment " + File() + " x").status, 2);
  EXPECT_EQ(Exec("comment " + File()).status, 2);
  EXPECT_EQ(Exec("notes " + File() + " --raw --html").status, 2);
}

} // namespace
} // namespace velloran

#endif
