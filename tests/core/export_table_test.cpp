// The export's table model, file name rules and report layout rules.
#include "export/file_names.h"
#include "export/report_layout.h"
#include "export/strings2d.h"

#include "support/cp1250.h"

#include <gtest/gtest.h>

namespace velloran {
namespace {

std::string W(std::string_view utf8) { return Utf8ToCp1250(utf8); }

TEST(ExportStrings2D, FromGridSkipsCaptionRowAndKeepsColumnProperties) {
  TStrings2D table;
  table.FromGrid({{{"Cecha", W("Wartość")}, {"Typ", "Sprawa"}, {"Nazwa"}}, {106, 499}});
  ASSERT_EQ(table.RowCount(), 2);
  ASSERT_EQ(table.ColCount(), 2);
  EXPECT_EQ(table.Cell(0, 1), "Sprawa");
  EXPECT_EQ(table.Cell(1, 0), "Nazwa");
  EXPECT_EQ(table.Cell(1, 1), ""); // a short grid row reads as empty cells
  EXPECT_EQ(table.ColumnProps(1),
            "colWidth=499\rcolName=" + W("Wartość") + "\rfieldName=" + W("Wartość") + "\r");
  EXPECT_EQ(table.ColumnCaption(0), "Cecha");
  EXPECT_EQ(table.ColumnWidth(0), 106);
  EXPECT_EQ(table.ColumnProp(0, "COLNAME"), "Cecha");
  EXPECT_EQ(table.TabWidth(), 9);
}

TEST(ExportStrings2D, CaptionlessColumnShowsItsPropertyText) {
  TStrings2D table;
  table.FromGrid({{{"", "B"}, {"1", "2"}}, {}});
  EXPECT_EQ(table.ColumnCaption(0), "colWidth=0\rcolName=\rfieldName=\r");
}

TEST(ExportStrings2D, NoDataRowsMeansNoColumns) {
  TStrings2D table;
  table.FromGrid({{{"Cecha", "W"}}, {}});
  EXPECT_EQ(table.RowCount(), 0);
  EXPECT_EQ(table.ColCount(), 0);
  table.FromGrid({});
  EXPECT_EQ(table.RowCount(), 0);
}

TEST(ExportStrings2D, CopyColumnsInListOrderWithProperties) {
  TStrings2D source;
  source.FromGrid({{{"Cecha", "W"}, {"a", "1"}, {"b", "2"}}, {10, 20}});
  TStrings2D copy;
  copy.CopyColumns(source, {1, 0});
  ASSERT_EQ(copy.ColCount(), 2);
  EXPECT_EQ(copy.Cell(1, 0), "2");
  EXPECT_EQ(copy.Cell(1, 1), "b");
  EXPECT_EQ(copy.ColumnCaption(0), "W");
  EXPECT_EQ(copy.ColumnWidth(1), 10);
  copy.CopyColumns(source, {1});
  ASSERT_EQ(copy.ColCount(), 1);
  EXPECT_EQ(copy.ColumnValues(0), (std::vector<std::string>{"1", "2"}));
  EXPECT_THROW(copy.CopyColumns(source, {2}), std::out_of_range);
}

struct ProposalCase {
  const char *Name;
  std::string Title;
  std::string Ext;
  std::string Filter;
  std::string Folder;
  std::string FileName;
  int FilterIndex;
};

class ExportProposedName : public testing::TestWithParam<ProposalCase> {};

// The writers change the title's extension to their own and then open the save dialog.
TEST_P(ExportProposedName, FolderFileAndFilter) {
  const auto &c = GetParam();
  const auto proposal = ProposeSaveName(c.Filter, ChangeProposedExtension(c.Title, c.Ext));
  EXPECT_EQ(proposal.Folder, c.Folder);
  EXPECT_EQ(proposal.FileName, c.FileName);
  EXPECT_EQ(proposal.FilterIndex, c.FilterIndex);
}

const char kHtmFilter[] = "Pliki stron internetowych (*.html)|*.HTM;*.HTML";

INSTANTIATE_TEST_SUITE_P(
    Titles, ExportProposedName,
    testing::Values(ProposalCase{"ItemSheet", W("Metryka składnika procedury"), ".htm", kHtmFilter,
                                 "", W("Metryka składnika procedury.htm"), 1},
                    ProposalCase{"ProcedureSheetColonIsADelimiter", "Metryka proc.: Umowa", ".htm",
                                 kHtmFilter, "Metryka proc.", " Umowa.htm", 1},
                    ProposalCase{"DotInNameIsAnExtension", "Metryka proc.: Umowa 1.5", ".pdf",
                                 "Pliki PDF (*.pdf)|*.PDF", "Metryka proc.", " Umowa 1.pdf", 1},
                    ProposalCase{"FolderPath", "/tmp/raporty/lista.dat", ".xml",
                                 "Pliki XML (*.xml)|*.XML", "/tmp/raporty", "lista.xml", 1},
                    ProposalCase{"SecondPairMatches", "a", ".txt",
                                 "Pliki PDF (*.pdf)|*.PDF|Pliki tekstowe (*.txt)|*.TXT", "",
                                 "a.txt", 2}),
    [](const testing::TestParamInfo<ProposalCase> &info) { return info.param.Name; });

TEST(ExportFileNames, NameWithoutExtensionTakesTheFiltersFirstPattern) {
  EXPECT_EQ(ProposeSaveName("Pliki (*.htm)| *.HTM ;*.HTML", "raport").FileName, "raport.HTM");
  EXPECT_EQ(ProposeSaveName("Pliki PDF (*.pdf)|*.PDF", "raport.").FileName, "raport.PDF");
  EXPECT_EQ(ProposeSaveName("Wszystkie|*", "raport").FileName, "raport");
  EXPECT_EQ(FilterFirstExtension("Pliki|*.a;*.b"), ".a");
}

TEST(ExportFileNames, ExtensionRules) {
  EXPECT_EQ(ProposedExtension("a.b\\c"), "");
  EXPECT_EQ(ProposedExtension("x:y.z"), ".z");
  EXPECT_EQ(ChangeProposedExtension("Metryka proc.: N", ".htm"), "Metryka proc.: N.htm");
  EXPECT_EQ(ChangeProposedExtension("raport.txt", ".xml"), "raport.xml");
}

TEST(ExportFileNames, DialogFiltersPairDescriptionWithPatterns) {
  EXPECT_EQ(
      DialogNameFilters("Pliki stron internetowych (*.html)|*.HTM;*.HTML|Inne|*"),
      (std::vector<std::string>{"Pliki stron internetowych (*.html) (*.HTM *.HTML)", "Inne (*)"}));
}

struct WidthsCase {
  const char *Name;
  std::vector<int> ColWidths;
  int Usable;
  std::vector<int> Widths;
};

class ExportColumnWidths : public testing::TestWithParam<WidthsCase> {};

TEST_P(ExportColumnWidths, SharesTheUsableWidth) {
  EXPECT_EQ(ReportColumnWidths(GetParam().ColWidths, GetParam().Usable), GetParam().Widths);
}

INSTANTIATE_TEST_SUITE_P(
    Shares, ExportColumnWidths,
    testing::Values(WidthsCase{"Proportional", {106, 499}, 1000, {176, 824}},
                    WidthsCase{"RemainderFromFirstColumn", {1, 1, 1}, 100, {34, 33, 33}},
                    WidthsCase{
                        "RemainderWrapsRound", {1, 1, 1, 1, 1, 1}, 100, {17, 17, 17, 17, 16, 16}},
                    WidthsCase{"AllZeroIsEqual", {0, 0}, 11, {6, 5}},
                    WidthsCase{"MinusOneLeftOut", {-1, 50, 50}, 101, {-1, 51, 50}},
                    WidthsCase{"EveryColumnLeftOut", {-1}, 100, {-1}}),
    [](const testing::TestParamInfo<WidthsCase> &info) { return info.param.Name; });

TEST(ExportNumericCell, NumbersWithBlanksAndSigns) {
  for (const char *text : {"12", "-1", "12 345.50", "+0.5", ".5", "1.", "1e3", " 7 "})
    EXPECT_TRUE(IsNumericCell(text)) << text;
  for (const char *text : {"", " ", "0/0", "2019-03-07", "1.2.3", "abc", "1e", "inf", "-", "."})
    EXPECT_FALSE(IsNumericCell(text)) << text;
}

TEST(ExportWrap, WordsBreakAtWidthAndLongWordsBetweenCharacters) {
  const auto measure = [](std::string_view s) { return static_cast<int>(s.size()); };
  EXPECT_EQ(WrapText("ala ma kota", 6, measure), (std::vector<std::string>{"ala ma", "kota"}));
  EXPECT_EQ(WrapText("abcdefghij x", 4, measure),
            (std::vector<std::string>{"abcd", "efgh", "ij x"}));
  EXPECT_EQ(WrapText("a\r\nb\nc\rd", 10, measure), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(WrapText("", 10, measure), (std::vector<std::string>{""}));
}

} // namespace
} // namespace velloran
