// velloran-cli export as a script runs it, its files read back by real clients: xmllint
// and xsltproc for the XML and its stylesheet, pdftotext for the PDF report, Python's
// zipfile for the workbook. A missing client skips its check.
#include "iep_writer.h"
#include "support/cp1250.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#ifdef VELLORAN_CLI

namespace velloran {
namespace {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out;
};

// Runs a shell command line and returns its exit status and standard output.
Result Shell(const std::string &command) {
  Result r;
  FILE *p = popen((command + " </dev/null").c_str(), "r");
  if (!p) return r;
  char buf[65536];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
    r.out.append(buf, n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

bool Have(const char *tool) {
  return Shell(std::string("command -v ") + tool + " >/dev/null 2>&1").status == 0;
}

std::string ReadFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class ExportCli : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/velloran_export_cli_XXXXXX";
    dir_ = mkdtemp(pattern);
    fixture::WriteIepFile(fixture::SampleProcedure(), (dir_ / "sample.iep").string());
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  static Result Export(const std::string &args) {
    return Shell(std::string(VELLORAN_CLI) + " export '" + (dir_ / "sample.iep").string() + "' " +
                 args + " 2>&1");
  }
  static std::string Out(const char *name) { return "'" + (dir_ / name).string() + "'"; }
  static fs::path Path(const char *name) { return dir_ / name; }

  static fs::path dir_;
};
fs::path ExportCli::dir_;

TEST_F(ExportCli, TextOfTheValueColumnOnly) {
  const Result r = Export("--procedure --format txt --columns 1 --out " + Out("p.txt"));
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string text = ReadFile(Path("p.txt"));
  EXPECT_EQ(text.rfind(Utf8ToCp1250("Metryka proc.: Obsługa reklamacji klienta\r\n\r\n"
                                    "\tWartość\r\n\tReklamacje\r\n"),
                       0),
            0u)
      << text;
  EXPECT_EQ(text.find("Typ procedury"), std::string::npos);
}

TEST_F(ExportCli, XmlWithStylesheetParsesAndTransformsToTheTable) {
  const Result r = Export("--procedure --format xml --xsl --out " + Out("p.xml"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(ReadFile(Path("p.xml")).find("href=\"p.xsl\""), std::string::npos);
  if (!Have("xmllint") || !Have("xsltproc")) GTEST_SKIP() << "xmllint or xsltproc missing";
  EXPECT_EQ(Shell("xmllint --noout " + Out("p.xml") + " " + Out("p.xsl")).status, 0);
  const Result html = Shell("xsltproc " + Out("p.xsl") + " " + Out("p.xml"));
  ASSERT_EQ(html.status, 0);
  EXPECT_NE(html.out.find("<td><font size=\"2\">Identyfikator</font></td>\n"
                          "<td><font size=\"2\">PR-2024-0042</font></td>"),
            std::string::npos)
      << html.out;
  EXPECT_NE(html.out.find("Metryka proc.: Obsługa reklamacji klienta"), std::string::npos);
}

TEST_F(ExportCli, PdfOfAnItemShowsTitleRowsAndCount) {
  const Result r = Export("--item 3 --format pdf --out " + Out("i.pdf"));
  ASSERT_EQ(r.status, 0) << r.out;
  if (!Have("pdftotext")) GTEST_SKIP() << "pdftotext missing";
  const Result text = Shell("pdftotext -layout " + Out("i.pdf") + " -");
  ASSERT_EQ(text.status, 0);
  EXPECT_NE(text.out.find("Metryka składnika procedury"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Weryfikacja gwarancji"), std::string::npos);
  EXPECT_NE(text.out.find("Pozycji: 11"), std::string::npos);
}

TEST_F(ExportCli, WorkbookCellsAsTextOrNumbers) {
  for (const char *format : {"xls", "xlst"}) {
    const std::string name = std::string("p.") + format + ".xlsx";
    const Result r =
        Export(std::string("--procedure --format ") + format + " --out " + Out(name.c_str()));
    ASSERT_EQ(r.status, 0) << r.out;
    if (!Have("python3")) GTEST_SKIP() << "python3 missing";
    // Prints the type and value of cell B21 ("Uprawnienia" = 7) and the count of
    // shared strings.
    const Result cell =
        Shell("python3 -c \"import sys, zipfile, xml.etree.ElementTree as E\n"
              "m='{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'\n"
              "z=zipfile.ZipFile(sys.argv[1])\n"
              "s=[''.join(t.text or '' for t in i.iter(m+'t')) for i in "
              "E.fromstring(z.read('xl/sharedStrings.xml')).iter(m+'si')]\n"
              "c=[c for c in E.fromstring(z.read('xl/worksheets/sheet1.xml')).iter(m+'c') "
              "if c.get('r')=='B20'][0]\n"
              "v=c.find(m+'v').text\n"
              "print(c.get('t','n'), s[int(v)] if c.get('t')=='s' else v)\" " +
              Out(name.c_str()));
    ASSERT_EQ(cell.status, 0) << cell.out;
    EXPECT_EQ(cell.out, std::string(format) == "xls" ? "n 7\n" : "s 7\n") << format;
  }
}

struct UsageCase {
  const char *name;
  std::string args;
  int status;
  std::string message;
};

class ExportCliFails : public ExportCli, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(ExportCliFails, ExitStatusAndMessage) {
  const Result r = Export(GetParam().args);
  EXPECT_EQ(r.status, GetParam().status) << r.out;
  EXPECT_NE(r.out.find(GetParam().message), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportCliFails,
    ::testing::Values(
        UsageCase{"NeitherProcedureNorItem", "--format txt --out /tmp/x", 2,
                  "one of --procedure, --item INDEX and --items"},
        UsageCase{"ItemsAndProcedure", "--items --procedure --format txt --out /tmp/x", 2,
                  "one of --procedure"},
        UsageCase{"UnknownFormat", "--procedure --format doc --out /tmp/x", 2, "--format expects"},
        UsageCase{"NoOut", "--procedure --format txt", 2, "expects --out"},
        UsageCase{"ColumnOutOfRange", "--procedure --format txt --columns 2 --out /tmp/x", 2,
                  "--columns"},
        UsageCase{"GroupHasNoSheet", "--item 0 --format txt --out /tmp/x", 1, "is a group"},
        UsageCase{"NoSuchItem", "--item 999 --format txt --out /tmp/x", 1, "no item 999"},
        UsageCase{"UnwritableFolder", "--procedure --format txt --out /nonexistent/dir/x.txt", 1,
                  "Nie można zapisać pliku"}),
    [](const ::testing::TestParamInfo<UsageCase> &info) { return info.param.name; });

} // namespace
} // namespace velloran

#endif // VELLORAN_CLI
