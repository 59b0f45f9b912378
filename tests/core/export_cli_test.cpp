// velloran-cli export as a script runs it, its files read back by real clients: xmllint
// and xsltproc for the XML and its stylesheet, pdftotext for the PDF report, Python's
// zipfile for the workbook. A missing client skips its check.
#include "cli_run.h"
#include "iep_writer.h"
#include "support/cp1250.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#ifdef VELLORAN_CLI

namespace velloran {
namespace {

namespace fs = std::filesystem;

// Returns true when the shell finds the tool on PATH; command -v exits 0 only then, and its output
// is discarded.
bool Have(const char *tool) {
  return RunShell(std::string("command -v ") + tool + " >/dev/null 2>&1").status == 0;
}

std::string ReadFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class ExportCli : public ::testing::Test {
protected:
  // mkdtemp fills in the XXXXXX with a unique suffix and creates the folder, which is why the
  // pattern is a writable array. Both procedure files are written once for the whole suite.
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/velloran_export_cli_XXXXXX";
    dir_ = mkdtemp(pattern);
    fixture::WriteIepFile(fixture::SampleProcedure(), (dir_ / "sample.iep").string());
    fixture::WriteIepFile(NumbersProcedure(), (dir_ / "numbers.iep").string());
  }

  // One item per value that a workbook could take for a number, in "Waga finansowa".
  static fixture::Description NumbersProcedure() {
    fixture::Description d;
    d.Named("Liczby");
    // Every item is a Sprawa with the text w and the value in field 37, so the rows of the items
    // table differ only in that value.
    for (const std::string &value : kNumberTexts) {
      fixture::Item it;
      it.Kind("Sprawa");
      it.text = "w";
      it.Set(37, value);
      d.items.push_back(it);
    }
    return d;
  }
  // Each text tests one rule. An exponent out of range, leading zeros and twenty digits stay text,
  // because a number could not show them unchanged. 2.50, 12 345.50 and -7 become numbers. Forty
  // thousand nines are cut.
  static inline const std::vector<std::string> kNumberTexts = {
      "1e999", "00123", "12345678901234567890", "2.50", "12 345.50", "-7", std::string(40000, '9')};
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  // Runs the CLI on sample.iep with stderr merged into stdout, so usage and error messages land in
  // r.out.
  static CliRun Export(const std::string &args) {
    return RunShell(std::string(VELLORAN_CLI) + " export '" + (dir_ / "sample.iep").string() +
                    "' " + args + " 2>&1");
  }
  // Out gives a single-quoted path for the shell; Path gives the bare path for file access.
  static std::string Out(const char *name) { return "'" + (dir_ / name).string() + "'"; }
  static fs::path Path(const char *name) { return dir_ / name; }

  static fs::path dir_;
};
fs::path ExportCli::dir_;

TEST_F(ExportCli, TextOfTheValueColumnOnly) {
  // --columns 1 keeps only the value column. The text must start, as rfind at position 0 tests,
  // with the title, a blank line, the header Wartość and the first value, and the label text Typ
  // procedury must never appear.
  const CliRun r = Export("--procedure --format txt --columns 1 --out " + Out("p.txt"));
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
  const CliRun r = Export("--procedure --format xml --xsl --out " + Out("p.xml"));
  ASSERT_EQ(r.status, 0) << r.out;
  // The XML names its stylesheet by bare file name. This is checked before the tool test, so a run
  // without the tools still checks it.
  EXPECT_NE(ReadFile(Path("p.xml")).find("href=\"p.xsl\""), std::string::npos);
  if (!Have("xmllint") || !Have("xsltproc")) GTEST_SKIP() << "xmllint or xsltproc missing";
  // --noout only parses, so status 0 means both files are well-formed XML.
  EXPECT_EQ(RunShell("xmllint --noout " + Out("p.xml") + " " + Out("p.xsl")).status, 0);
  const CliRun html = RunShell("xsltproc " + Out("p.xsl") + " " + Out("p.xml"));
  ASSERT_EQ(html.status, 0);
  EXPECT_NE(html.out.find("<td><font size=\"2\">Identyfikator</font></td>\n"
                          "<td><font size=\"2\">PR-2024-0042</font></td>"),
            std::string::npos)
      << html.out;
  EXPECT_NE(html.out.find("Metryka proc.: Obsługa reklamacji klienta"), std::string::npos);
}

TEST_F(ExportCli, PdfOfAnItemShowsTitleRowsAndCount) {
  const CliRun r = Export("--item 3 --format pdf --out " + Out("i.pdf"));
  ASSERT_EQ(r.status, 0) << r.out;
  if (!Have("pdftotext")) GTEST_SKIP() << "pdftotext missing";
  // pdftotext writes the text to stdout when given -, and -layout keeps the page layout in the
  // text.
  const CliRun text = RunShell("pdftotext -layout " + Out("i.pdf") + " -");
  ASSERT_EQ(text.status, 0);
  EXPECT_NE(text.out.find("Metryka składnika procedury"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Weryfikacja gwarancji"), std::string::npos);
  EXPECT_NE(text.out.find("Pozycji: 11"), std::string::npos);
}

TEST_F(ExportCli, WorkbookCellsAsTextOrNumbers) {
  // Both formats are written under an .xlsx name. A skip inside the loop ends the whole test, so
  // without python3 xlst is not exported either.
  for (const char *format : {"xls", "xlst"}) {
    const std::string name = std::string("p.") + format + ".xlsx";
    const CliRun r =
        Export(std::string("--procedure --format ") + format + " --out " + Out(name.c_str()));
    ASSERT_EQ(r.status, 0) << r.out;
    if (!Have("python3")) GTEST_SKIP() << "python3 missing";
    // Prints the type and value of cell B21 ("Uprawnienia" = 7) and the count of
    // shared strings.
    const CliRun cell =
        RunShell("python3 -c \"import sys, zipfile, xml.etree.ElementTree as E\n"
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
    // The script reports the cell at B20. xls stores 7 there as a number (type n), xlst as a
    // shared string (type s) whose text is 7.
    EXPECT_EQ(cell.out, std::string(format) == "xls" ? "n 7\n" : "s 7\n") << format;
  }
}

// Prints every cell of the workbook's sheet as reference, type and value; a value longer
// than 60 characters as its length and last character.
const char *const kWorkbookCells = R"(
import sys, zipfile, xml.etree.ElementTree as ET
m = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
z = zipfile.ZipFile(sys.argv[1])
strings = [''.join(t.text or '' for t in si.iter(m + 't'))
           for si in ET.fromstring(z.read('xl/sharedStrings.xml')).iter(m + 'si')]
for c in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter(m + 'c'):
    v = c.find(m + 'v')
    if v is None: continue
    t = c.get('t', 'n')
    value = strings[int(v.text)] if t == 's' else v.text
    if len(value) > 60: value = '%d chars ending %s' % (len(value), value[-1])
    sys.stdout.buffer.write(('%s\t%s\t%s\n' % (c.get('r'), t, value)).encode('utf-8'))
)";

// The script is written beside the workbook as path + .py. A failing reader returns a marker text
// instead of its partial output, so the comparison shows it.
std::string WorkbookCells(const std::string &path) {
  std::ofstream(path + ".py") << kWorkbookCells;
  const CliRun r = RunShell("python3 '" + path + ".py' '" + path + "'");
  return r.status == 0 ? r.out : "reader failed";
}

TEST_F(ExportCli, ItemsTableAsTextOneRowPerItemInTreeOrder) {
  const CliRun r = Export("--items --format txt --out " + Out("items.txt"));
  ASSERT_EQ(r.status, 0) << r.out;
  // The file is in Windows-1250 and is turned into UTF-8 before it is compared with the literals.
  const std::string text = Cp1250ToUtf8(ReadFile(Path("items.txt")));
  EXPECT_EQ(text.rfind("Składniki procedury\tProcedura: Obsługa reklamacji klienta\r\n\r\n"
                       "\tLp.\tPoziom\tNazwa\tTyp\tZ dokumentem\tTermin przypomnienia\t"
                       "Termin ostateczny\tData wykonania\tOsoba odpowiedzialna\t"
                       "Waga pracochłonności\tWaga finansowa\tNumer zewnętrzny\tIdentyfikator\r\n"
                       "\t1\t1\tPrzyjęcie reklamacji\tGrupa\tNie\t\t\t\t\t\t\t\tS-1000\r\n"
                       "\t2\t2\tRejestracja zgłoszenia\tSprawa\tTak\t2024-03-01\t2024-03-04\t"
                       "2024-03-02\tAnna Kowalska\t2\t150.00\tREK/2024/017\tS-1001\r\n",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("\t13\t2\tArchiwizacja dokumentów\tArchiwum\tNie\t\t2024-04-30\t"),
            std::string::npos);
  // Row 13 is present and no row 14 exists, so the table holds exactly 13 items.
  EXPECT_EQ(text.find("\t14\t"), std::string::npos);
}

// The names the viewer proposes begin with a blank and hold Polish letters; the XML's
// reference must still lead a reader to the stylesheet.
TEST_F(ExportCli, ItemsXmlFindsItsStylesheetUnderAProposedName) {
  // The quoted Out keeps the leading blank and the Polish letters in one shell word.
  const CliRun r = Export("--items --format xml --xsl --out " + Out(" Składniki ąę.xml"));
  ASSERT_EQ(r.status, 0) << r.out;
  if (!Have("xmllint") || !Have("xsltproc")) GTEST_SKIP() << "xmllint or xsltproc missing";
  const CliRun count =
      RunShell("xmllint --xpath 'count(/report/data/records/record)' " + Out(" Składniki ąę.xml"));
  // xmllint prints the count with a trailing newline, which is trimmed here before comparing.
  EXPECT_EQ(count.out.substr(0, count.out.find_last_not_of('\n') + 1), "13");
  // Without a stylesheet argument xsltproc follows the document's own reference.
  const CliRun html = RunShell("xsltproc " + Out(" Składniki ąę.xml") + " 2>&1");
  ASSERT_EQ(html.status, 0) << html.out;
  EXPECT_NE(html.out.find("<td><font size=\"2\">Ekspertyza zewnętrzna</font></td>"),
            std::string::npos)
      << html.out;
  // Counts every <tr>, each search starting one past the last hit; the expected total is one
  // header row plus one row per item.
  size_t rows = 0;
  for (size_t at = html.out.find("<tr>"); at != std::string::npos;
       at = html.out.find("<tr>", at + 1))
    ++rows;
  EXPECT_EQ(rows, 1u + 13u);
}

TEST_F(ExportCli, ItemsWorkbookOneRowPerItemPrintsFittedWithItsHeader) {
  const CliRun r = Export("--items --format xls --out " + Out("items.xlsx"));
  ASSERT_EQ(r.status, 0) << r.out;
  if (!Have("python3")) GTEST_SKIP() << "python3 missing";
  const std::string cells = WorkbookCells(Path("items.xlsx").string());
  // The header sits in row 4 after the title rows, so the items fill rows 5 to 17, 17 - 5 + 1 =
  // 13, and row 18 stays empty.
  EXPECT_NE(cells.find("A4\ts\tLp.\nB4\ts\tPoziom\nC4\ts\tNazwa\n"), std::string::npos) << cells;
  EXPECT_NE(cells.find("A5\tn\t1\nB5\tn\t1\nC5\ts\tPrzyjęcie reklamacji\n"), std::string::npos);
  EXPECT_NE(cells.find("A17\tn\t13\n"), std::string::npos);
  EXPECT_EQ(cells.find("A18\t"), std::string::npos);
  EXPECT_NE(cells.find("K6\tn\t150\n"), std::string::npos); // "150.00", shown as such

  const CliRun setup =
      RunShell("python3 -c \"import sys, zipfile\nz=zipfile.ZipFile(sys.argv[1])\n"
               "print(z.read('xl/workbook.xml').decode())\nprint(z.read('xl/worksheets/"
               "sheet1.xml').decode())\" " +
               Out("items.xlsx"));
  // Print_Titles repeats row 4 on every printed page. fitToPage with fitToHeight 0 fits the width
  // to one page while the height runs over as many pages as needed, in landscape.
  EXPECT_NE(setup.out.find("<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">"
                           "Raport!$4:$4</definedName>"),
            std::string::npos);
  EXPECT_NE(setup.out.find("<pageSetUpPr fitToPage=\"1\"/>"), std::string::npos);
  EXPECT_NE(setup.out.find("fitToHeight=\"0\" orientation=\"landscape\""), std::string::npos);
}

// A workbook stores a number only where the number shows exactly the text; an
// over-long value is cut with a mark instead of failing the whole export.
TEST_F(ExportCli, WorkbookNumbersLoseNothingAndLongValuesAreCut) {
  // --columns 10 keeps only the Waga finansowa column, so each item's value lands in column A,
  // starting at row 5.
  const CliRun r =
      RunShell(std::string(VELLORAN_CLI) + " export '" + Path("numbers.iep").string() +
               "' --items --columns 10 --format xls --out " + Out("numbers.xlsx") + " 2>&1");
  ASSERT_EQ(r.status, 0) << r.out;
  if (!Have("python3")) GTEST_SKIP() << "python3 missing";
  // 2.50 becomes the number 2.5, and 12 345.50 drops its blank to become 12345.5. 1e999, 00123 and
  // the twenty digits stay strings. The forty thousand nines are cut to 32767 characters, the last
  // being the mark ….
  EXPECT_EQ(WorkbookCells(Path("numbers.xlsx").string()),
            "A1\ts\tSkładniki procedury\nA2\ts\tProcedura: Liczby\nA4\ts\tWaga finansowa\n"
            "A5\ts\t1e999\nA6\ts\t00123\nA7\ts\t12345678901234567890\nA8\tn\t2.5\n"
            "A9\tn\t12345.5\nA10\tn\t-7\nA11\ts\t32767 chars ending …\n");
  const CliRun xml = RunShell("python3 -c \"import sys, zipfile\nz=zipfile.ZipFile(sys.argv[1])\n"
                              "print(z.read('xl/styles.xml').decode())\" " +
                              Out("numbers.xlsx"));
  // The styles must hold a two-decimal format and a grouped one, matching the two kinds of number
  // text above.
  EXPECT_NE(xml.out.find("formatCode=\"0.00\""), std::string::npos) << xml.out;
  EXPECT_NE(xml.out.find("formatCode=\"#,##0.00\""), std::string::npos);
}

// A file the user may write in a folder the user may not cannot be replaced through a
// new file beside it; it is written in place instead.
TEST_F(ExportCli, WritableFileInAFolderThatTakesNoNewFiles) {
  const fs::path folder = dir_ / "shared";
  fs::create_directories(folder);
  for (const char *name : {"r.txt", "r.xlsx"}) {
    std::ofstream(folder / name) << "old";
    // All minus the execute bits leaves both files readable and writable by everyone.
    fs::permissions(folder / name,
                    fs::perms::all &
                        ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
  }
  // root writes anywhere: the export then runs as nobody, who may write only the files.
  std::string as;
  // setpriv drops to uid and gid 65534 with no extra groups. The suite folder, created owner-only
  // by mkdtemp, is opened for reading and searching so that this user can reach the files.
  if (geteuid() == 0) {
    if (!Have("setpriv")) GTEST_SKIP() << "setpriv missing";
    as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  }
  // Read and execute only: the files inside stay writable, but no entry can be created, renamed or
  // removed in the folder.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  auto run = [&](const std::string &args) {
    return RunShell(as + VELLORAN_CLI + " export '" + Path("sample.iep").string() +
                    "' --procedure " + args + " 2>&1");
  };
  CliRun r = run("--format txt --out '" + (folder / "r.txt").string() + "'");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Cp1250ToUtf8(ReadFile(folder / "r.txt")).rfind("Metryka proc.: ", 0), 0u);
  r = run("--format xls --out '" + (folder / "r.xlsx").string() + "'");
  EXPECT_EQ(r.status, 0) << r.out;
  // A workbook is a zip archive, so a written one starts with PK.
  EXPECT_EQ(ReadFile(folder / "r.xlsx").rfind("PK", 0), 0u);
  // A new file there still cannot be made, and says so.
  r = run("--format txt --out '" + (folder / "new.txt").string() + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Nie można zapisać pliku"), std::string::npos) << r.out;
  // Restores the owner's write right so TearDownTestSuite can delete the folder.
  fs::permissions(folder, fs::perms::owner_all);
}

struct UsageCase {
  const char *name;
  std::string args;
  int status;
  std::string message;
};

class ExportCliFails : public ExportCli, public ::testing::WithParamInterface<UsageCase> {};

// Status 2 is expected for wrong usage and 1 for a valid request that fails; the message is
// searched within the merged output.
TEST_P(ExportCliFails, ExitStatusAndMessage) {
  const CliRun r = Export(GetParam().args);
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
