// The export's table model, file name rules and report layout rules.
#include "export/file_names.h"
#include "export/items_table.h"
#include "export/report_layout.h"
#include "export/strings2d.h"

#include "support/cp1250.h"

#include <gtest/gtest.h>

namespace velloran {
namespace {

// Converts UTF-8 literals to the code page that the table and file names hold, so expected Polish
// captions compare byte for byte with what the export builds.
std::string W(std::string_view utf8) { return Utf8ToCp1250(utf8); }

// The grid's first row holds the captions and the second argument holds the widths. Of three grid
// rows only two become data rows. The column count follows the caption row (2), not the one-cell
// row.
TEST(ExportStrings2D, FromGridSkipsCaptionRowAndKeepsColumnProperties) {
  TStrings2D table;
  table.FromGrid({{{"Cecha", W("Wartość")}, {"Typ", "Sprawa"}, {"Nazwa"}}, {106, 499}});
  ASSERT_EQ(table.RowCount(), 2);
  ASSERT_EQ(table.ColCount(), 2);
  EXPECT_EQ(table.Cell(0, 1), "Sprawa");
  EXPECT_EQ(table.Cell(1, 0), "Nazwa");
  EXPECT_EQ(table.Cell(1, 1), ""); // a short grid row reads as empty cells
  // Column properties are one text of key=value entries, each ended by a carriage return, and the
  // caption fills both colName and fieldName.
  EXPECT_EQ(table.ColumnProps(1),
            "colWidth=499\rcolName=" + W("Wartość") + "\rfieldName=" + W("Wartość") + "\r");
  EXPECT_EQ(table.ColumnCaption(0), "Cecha");
  EXPECT_EQ(table.ColumnWidth(0), 106);
  // Looking up "COLNAME" finds the colName entry, so property keys match without regard to case.
  EXPECT_EQ(table.ColumnProp(0, "COLNAME"), "Cecha");
  EXPECT_EQ(table.TabWidth(), 9);
}

TEST(ExportStrings2D, CaptionlessColumnShowsItsPropertyText) {
  TStrings2D table;
  table.FromGrid({{{"", "B"}, {"1", "2"}}, {}});
  // With an empty caption, ColumnCaption falls back to the column's whole property text, and a
  // missing width reads as 0.
  EXPECT_EQ(table.ColumnCaption(0), "colWidth=0\rcolName=\rfieldName=\r");
}

TEST(ExportStrings2D, NoDataRowsMeansNoColumns) {
  TStrings2D table;
  table.FromGrid({{{"Cecha", "W"}}, {}});
  // A grid with only its caption row yields neither rows nor columns, and an empty grid also
  // leaves no rows.
  EXPECT_EQ(table.RowCount(), 0);
  EXPECT_EQ(table.ColCount(), 0);
  table.FromGrid({});
  EXPECT_EQ(table.RowCount(), 0);
}

TEST(ExportStrings2D, CopyColumnsInListOrderWithProperties) {
  TStrings2D source;
  source.FromGrid({{{"Cecha", "W"}, {"a", "1"}, {"b", "2"}}, {10, 20}});
  TStrings2D copy;
  // Columns come in the list's order, so {1, 0} swaps them, and each keeps its width: copy column
  // 1 is source column 0, with width 10.
  copy.CopyColumns(source, {1, 0});
  ASSERT_EQ(copy.ColCount(), 2);
  EXPECT_EQ(copy.Cell(1, 0), "2");
  EXPECT_EQ(copy.Cell(1, 1), "b");
  EXPECT_EQ(copy.ColumnCaption(0), "W");
  EXPECT_EQ(copy.ColumnWidth(1), 10);
  // A second copy replaces the earlier content rather than adding to it, which leaves one column.
  copy.CopyColumns(source, {1});
  ASSERT_EQ(copy.ColCount(), 1);
  EXPECT_EQ(copy.ColumnValues(0), (std::vector<std::string>{"1", "2"}));
  // An index past the source's columns throws std::out_of_range.
  EXPECT_THROW(copy.CopyColumns(source, {2}), std::out_of_range);
}

// One save-name case: the title and extension a writer uses, the dialog filter, and the expected
// folder, file name and 1-based filter index.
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
  // The extension is swapped on the whole title first, and only then is the result split into
  // folder and file and matched against the filter.
  const auto proposal = ProposeSaveName(c.Filter, ChangeProposedExtension(c.Title, c.Ext));
  EXPECT_EQ(proposal.Folder, c.Folder);
  EXPECT_EQ(proposal.FileName, c.FileName);
  EXPECT_EQ(proposal.FilterIndex, c.FilterIndex);
}

// A description and its semicolon-separated patterns, split by '|'. ".htm" matches "*.HTM" without
// regard to case, so the filter index is 1.
const char kHtmFilter[] = "Pliki stron internetowych (*.html)|*.HTM;*.HTML";

// "Metryka proc.: Umowa" splits at the colon into folder "Metryka proc." and file " Umowa.htm",
// keeping the leading blank. In "Umowa 1.5" the ".5" counts as an extension and becomes ".pdf".
// ".txt" matches only the second filter pair, so its index is 2.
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
  // A name without an extension gets the filter's first pattern with blanks trimmed and case kept,
  // so "raport" becomes "raport.HTM".
  EXPECT_EQ(ProposeSaveName("Pliki (*.htm)| *.HTM ;*.HTML", "raport").FileName, "raport.HTM");
  // A trailing dot is an empty extension, so "raport." gets ".PDF" without a second dot. A bare
  // "*" pattern adds nothing.
  EXPECT_EQ(ProposeSaveName("Pliki PDF (*.pdf)|*.PDF", "raport.").FileName, "raport.PDF");
  EXPECT_EQ(ProposeSaveName("Wszystkie|*", "raport").FileName, "raport");
  EXPECT_EQ(FilterFirstExtension("Pliki|*.a;*.b"), ".a");
}

TEST(ExportFileNames, ExtensionRules) {
  // A dot counts as an extension only after the last delimiter. In "a.b\\c" it comes before the
  // backslash, so there is none, while "x:y.z" gives ".z".
  EXPECT_EQ(ProposedExtension("a.b\\c"), "");
  EXPECT_EQ(ProposedExtension("x:y.z"), ".z");
  // The only dot comes before the colon, so ".htm" is appended. In "raport.txt" the ".txt" is
  // replaced instead.
  EXPECT_EQ(ChangeProposedExtension("Metryka proc.: N", ".htm"), "Metryka proc.: N.htm");
  EXPECT_EQ(ChangeProposedExtension("raport.txt", ".xml"), "raport.xml");
}

TEST(ExportFileNames, DialogFiltersPairDescriptionWithPatterns) {
  // Each description is followed by its patterns in parentheses, separated by blanks instead of
  // semicolons.
  EXPECT_EQ(
      DialogNameFilters("Pliki stron internetowych (*.html)|*.HTM;*.HTML|Inne|*"),
      (std::vector<std::string>{"Pliki stron internetowych (*.html) (*.HTM *.HTML)", "Inne (*)"}));
}

// Column widths, where -1 leaves a column out, the usable width, and the expected share of each
// column.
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

// 106 and 499 of 605 give 175.2 and 824.8 of 1000, kept as 175 and 824, and the lost 1 goes to the
// first column, making 176. Six equal columns of 100 get 16 each, and the remaining 4 go one each
// to the first four. All-zero widths share 11 as 5 and 5, plus 1 to the first. A -1 column stays
// -1, and the others share 101 as 50 and 50, plus 1 to the first included column.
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

// IsNumericCell is lenient. Blank-grouped digits, a sign, a bare leading or trailing dot, an
// exponent and surrounding blanks all pass. Dates, fractions, two dots, an exponent without
// digits, "inf" and a lone sign or dot do not.
TEST(ExportNumericCell, NumbersWithBlanksAndSigns) {
  for (const char *text : {"12", "-1", "12 345.50", "+0.5", ".5", "1.", "1e3", " 7 "})
    EXPECT_TRUE(IsNumericCell(text)) << text;
  for (const char *text : {"", " ", "0/0", "2019-03-07", "1.2.3", "abc", "1e", "inf", "-", "."})
    EXPECT_FALSE(IsNumericCell(text)) << text;
}

struct NumberCase {
  const char *Text;
  bool IsNumber;
  double Value = 0;
  int Decimals = 0;
  bool Grouped = false;
};

// A workbook cell is a number only when storing it as one loses nothing.
TEST(ExportSpreadsheetNumber, OnlyTextsThatPrintBackTheSame) {
  // SpreadsheetNumberOf is stricter: exponents, leading zeros, a plus sign, a bare dot at either
  // end and surrounding blanks are refused. 15 digits pass but 16 do not, and blank groups must
  // hold three digits, so "12 34" fails. Decimals counts digits after the point, so "150.00" keeps
  // 2, and Grouped records the blanks.
  const NumberCase cases[] = {
      {"12", true, 12},
      {"-7", true, -7},
      {"0", true, 0},
      {"2.50", true, 2.5, 2},
      {"150.00", true, 150, 2},
      {"12 345.50", true, 12345.5, 2, true},
      {"-1 234 567", true, -1234567, 0, true},
      {"123456789012345", true, 123456789012345.0},
      {"1e999", false},
      {"1e3", false},
      {"inf", false},
      {"nan", false},
      {"00123", false},
      {"+5", false},
      {".5", false},
      {"5.", false},
      {"12345678901234567890", false},
      {"1234567890123456", false},
      {"12 34", false},
      {"1234 567", false},
      {" 12", false},
      {"2019-03-07", false},
      {"", false},
  };
  for (const NumberCase &c : cases) {
    const std::optional<SpreadsheetNumber> number = SpreadsheetNumberOf(c.Text);
    // A wrong verdict ends the test at once, because the fields below are read only from a value
    // that exists.
    ASSERT_EQ(number.has_value(), c.IsNumber) << c.Text;
    if (!number) continue;
    EXPECT_EQ(number->Value, c.Value) << c.Text;
    EXPECT_EQ(number->Decimals, c.Decimals) << c.Text;
    EXPECT_EQ(number->Grouped, c.Grouped) << c.Text;
  }
}

TEST(ExportCellBound, LongTextsAreCutWithAVisibleMark) {
  // A text at the limit stays whole. A longer one keeps limit-1 bytes plus the mark byte \x85, so
  // "abcdefg" at 6 gives "abcde" and the mark, exactly 6 bytes.
  EXPECT_EQ(CutCellText("abcdef", 6), "abcdef");
  EXPECT_EQ(CutCellText("abcdefg", 6), "abcde\x85");
  // Without a limit argument the default kMaxCellText applies, and the cut text is exactly that
  // long.
  const std::string cut = CutCellText(std::string(100000, 'x'));
  EXPECT_EQ(cut.size(), kMaxCellText);
  EXPECT_EQ(cut.back(), '\x85');
}

// A word far wider than a line is broken by measuring line-long prefixes only: measuring
// the rest of the word again for every line made a huge cell take minutes.
TEST(ExportWrap, ALongWordCostsWorkInProportionToItsLength) {
  size_t measured = 0;
  // measured sums the length of every string that WrapText asks to measure, so it counts the work
  // done; each character is one width unit.
  const auto measure = [&measured](std::string_view s) {
    measured += s.size();
    return static_cast<int>(s.size());
  };
  const std::string word(20000, 'w');
  const auto lines = WrapText(word, 10, measure);
  // 20000 characters at width 10 give 2000 full lines. The bound of 100 times the word's length
  // fails if each line measures the rest of the word again.
  EXPECT_EQ(lines.size(), 2000u);
  EXPECT_EQ(lines.back(), std::string(10, 'w'));
  EXPECT_LT(measured, 100 * word.size());
}

TEST(ExportWrap, WordsBreakAtWidthAndLongWordsBetweenCharacters) {
  const auto measure = [](std::string_view s) { return static_cast<int>(s.size()); };
  EXPECT_EQ(WrapText("ala ma kota", 6, measure), (std::vector<std::string>{"ala ma", "kota"}));
  // The broken word's last piece "ij" shares a line with the next word because the two fit
  // together.
  EXPECT_EQ(WrapText("abcdefghij x", 4, measure),
            (std::vector<std::string>{"abcd", "efgh", "ij x"}));
  // CR LF, LF and a lone CR each end one line, and an empty text still gives one empty line.
  EXPECT_EQ(WrapText("a\r\nb\nc\rd", 10, measure), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(WrapText("", 10, measure), (std::vector<std::string>{""}));
}

// One row per item in tree order, a group's row too; the item sheet's rows as columns.
TEST(ExportItemsTable, OneRowPerItemWithTheItemSheetsRowsAsColumns) {
  TQuorTreeNodes tree;
  TQuorTreeNode *group = tree.AddChild(nullptr, W("Przyjęcie"));
  group->Record().Set(2, "Grupa");
  TQuorTreeNode *item = tree.AddChild(group, "Sprawa A");
  item->Record().Set(2, "Sprawa");
  item->Record().Set(24, "DO-1");
  item->Record().Set(34, W("Anna Łęcka"));
  item->Record().Set(39, "S-1");
  tree.AddChild(nullptr, "Koniec")->Record().Set(21, "2024-04-30");

  // Field 24 has no column of its own but turns "Z dokumentem" to "Tak". Fields 34, 39, 21 and 2
  // fill the responsible person, identifier, final term and type.
  const TStrings2D table = BuildItemsTable(tree);
  std::vector<std::string> captions;
  for (int c = 0; c < table.ColCount(); ++c)
    captions.push_back(table.ColumnCaption(c));
  EXPECT_EQ(captions,
            (std::vector<std::string>{"Lp.", "Poziom", "Nazwa", "Typ", "Z dokumentem",
                                      "Termin przypomnienia", "Termin ostateczny", "Data wykonania",
                                      "Osoba odpowiedzialna", W("Waga pracochłonności"),
                                      "Waga finansowa", W("Numer zewnętrzny"), "Identyfikator"}));
  ASSERT_EQ(table.RowCount(), 3);
  auto row = [&](int r) {
    std::vector<std::string> cells;
    for (int c = 0; c < table.ColCount(); ++c)
      cells.push_back(table.Cell(r, c));
    return cells;
  };
  // Lp. numbers rows from 1 in tree order, and Poziom is depth plus one, so the child is at level
  // 2 and the second root is back at 1.
  EXPECT_EQ(row(0), (std::vector<std::string>{"1", "1", W("Przyjęcie"), "Grupa", "Nie", "", "", "",
                                              "", "", "", "", ""}));
  EXPECT_EQ(row(1), (std::vector<std::string>{"2", "2", "Sprawa A", "Sprawa", "Tak", "", "", "",
                                              W("Anna Łęcka"), "", "", "", "S-1"}));
  EXPECT_EQ(row(2), (std::vector<std::string>{"3", "1", "Koniec", "", "Nie", "", "2024-04-30", "",
                                              "", "", "", "", ""}));
  // Every column gets a positive width.
  for (int c = 0; c < table.ColCount(); ++c)
    EXPECT_GT(table.ColumnWidth(c), 0) << c;
}

TEST(ExportItemsTable, ProposedNameHasNoFolderOrExtensionOfItsOwn) {
  ProcedureFields fields;
  fields.ProcedureName = W("Umowa 2/2024: wersja 1.2");
  // The slash and colon become underscores. A dot is appended so that ChangeProposedExtension
  // finds an empty extension and keeps "1.2", instead of replacing ".2".
  EXPECT_EQ(ItemsTableFileName(fields), W("Składniki procedury Umowa 2_2024_ wersja 1.2."));
  EXPECT_EQ(ChangeProposedExtension(ItemsTableFileName(fields), ".htm"),
            W("Składniki procedury Umowa 2_2024_ wersja 1.2.htm"));
  fields.ProcedureName = "Reklamacje";
  // A name without a dot gets no trailing dot, and the title joins its two fields with a tab.
  EXPECT_EQ(ItemsTableFileName(fields), W("Składniki procedury Reklamacje"));
  EXPECT_EQ(ItemsTableTitle(fields), W("Składniki procedury\tProcedura: Reklamacje"));
}

} // namespace
} // namespace velloran
