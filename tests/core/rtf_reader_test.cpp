// The RTF reader against files written by real producers, against hand-made snippets for
// each construct, and against hostile input.
#include "support/rtf/reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>

namespace velloran::rtf {
namespace {

// Binary mode hands \r\n pairs and raw high bytes to the reader unchanged. A missing file records
// a failure but still returns an empty string, so the test goes on to report its other checks.
std::string ReadFixture(const std::string &name) {
  std::ifstream in(std::string(VELLORAN_TEST_DATA) + "/rtf/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Collects only top-level paragraph blocks. Paragraphs inside table cells are not included, so
// Find never matches text inside a table.
std::vector<const Paragraph *> Paragraphs(const Document &doc) {
  std::vector<const Paragraph *> out;
  for (const Block &b : doc.blocks)
    if (const auto *p = std::get_if<Paragraph>(&b)) out.push_back(p);
  return out;
}

// The paragraph and run whose text contains `needle`, with their formats.
struct Hit {
  const Paragraph *p;
  const Run *r;
  // Resolved through doc.Format for the paragraph and the run, so a test checks the format the
  // text ends up with after groups, \pard and \plain have acted.
  ParaFormat pf;
  CharFormat cf;
};

// Returns the first match in document order. The needle must lie within one run's text, so
// Find(doc, " i ") picks the plain run between two formatted ones, and a word split across runs is
// not found.
Hit Find(const Document &doc, const std::string &needle) {
  for (const Paragraph *p : Paragraphs(doc))
    for (const Run &r : p->runs)
      if (r.text.find(needle) != std::string::npos) return {p, &r, doc.Format(*p), doc.Format(r)};
  // On no match, a failure is recorded and pointers to static empty objects are returned. Callers
  // can then read p->list or r->text without crashing, and the checks that follow fail on their
  // own.
  ADD_FAILURE() << "no run with " << needle;
  static const Paragraph none;
  static const Run noRun;
  return {&none, &noRun, {}, {}};
}

// Searches only top-level blocks and returns nullptr when there is no table there. Tests check
// this with ASSERT before dereferencing.
const Table *FirstTable(const Document &doc) {
  for (const Block &b : doc.blocks)
    if (const auto *t = std::get_if<Table>(&b)) return t;
  return nullptr;
}

Color Rgb(int r, int g, int b) {
  // Each channel is cast to 8 bits, so callers keep to 0–255. A larger value would wrap.
  return Color{false, static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
               static_cast<std::uint8_t>(b)};
}

// ---- whole files from real producers ----

struct FixtureCase {
  const char *name;
  const char *file;
  // The whole expected PlainText: paragraphs are joined by \n, table cells by \t, and a picture
  // stands as U+FFFC.
  const char *text;
};

class RtfFixture : public testing::TestWithParam<FixtureCase> {};

// The file is compared as a whole string, so any extra or missing break fails.
TEST_P(RtfFixture, PlainTextMatches) {
  const Document doc = ReadRtf(ReadFixture(GetParam().file));
  EXPECT_EQ(doc.PlainText(), GetParam().text);
}

const char kProducedText[] = "Zwykły tekst, pogrubiony, kursywa, podkreślony i przekreślony.\n"
                             "Czerwony środek\n"
                             "Żółte tło po prawej\n"
                             "Zażółć gęślą jaźń ZAŻÓŁĆ GĘŚLĄ JAŹŃ\n"
                             "•\tpierwszy punkt\n"
                             "•\tdrugi punkt\n"
                             "1.\tjeden\n"
                             "2.\tdwa\n"
                             "3.\ttrzy\n"
                             "A1\tB1\n"
                             "A2\tB2 ą\n";

// The lambda turns each case's name field into the test's suffix, so names must be unique and
// valid test-name characters. The expected texts differ between producers: the Pandoc text has an
// empty paragraph after the table.
INSTANTIATE_TEST_SUITE_P(
    Producers, RtfFixture,
    testing::Values(
        FixtureCase{"LibreOffice", "libreoffice_formatting.rtf",
                    "Zwykły tekst, pogrubiony, kursywa, podkreślony i przekreślony.\n"
                    "Czerwony środek\nŻółte tło po prawej\nZażółć gęślą jaźń ZAŻÓŁĆ GĘŚLĄ JAŹŃ\n"
                    "•\tpierwszy punkt\n•\tdrugi punkt\n1.\tjeden\n2.\tdwa\n3.\ttrzy\n"
                    "A1\tB1\nA2\tB2 ą\nObrazek: \uFFFC\nKoniec."},
        FixtureCase{"Pandoc", "pandoc.rtf",
                    "Zwykły tekst, pogrubiony, kursywa, podkreślony i przekreślony.\n"
                    "Czerwony środek\nŻółte tło po prawej\nZażółć gęślą jaźń ZAŻÓŁĆ GĘŚLĄ JAŹŃ\n"
                    "•\tpierwszy punkt\n•\tdrugi punkt\n1.\tjeden\n2.\tdwa\n3.\ttrzy\n"
                    "A1\tB1\nA2\tB2 ą\n\nObrazek: \uFFFC\nKoniec."},
        FixtureCase{"RichEditCp1250", "richedit_cp1250.rtf",
                    "Pogrubiony i kursywa, podkreślenie, skreślenie.\nCzerwony zielony\n"
                    "Wyśrodkowany\nDo prawej\n•\tpierwszy\n•\tdrugi\n1.\tjeden\n2.\tdwa\n"
                    "Zażółć gęślą jaźń\ndruga linia\tpo tabulatorze"},
        FixtureCase{"WordPadTable", "wordpad_table.rtf",
                    "Notatka: Łódź, ważne, niebieskie.\nПривет i café €•\nAkapit z wcięciem.\n"
                    "Nr\tNazwa\tTermin\n1\tWniosek\t2019-03-07\nPo tabeli."}),
    [](const testing::TestParamInfo<FixtureCase> &info) { return std::string(info.param.name); });

TEST(RtfProducers, RichEditFormatting) {
  const Document doc = ReadRtf(ReadFixture("richedit_cp1250.rtf"));
  EXPECT_TRUE(Find(doc, "Pogrubiony").cf.bold);
  EXPECT_FALSE(Find(doc, " i ").cf.bold);
  EXPECT_TRUE(Find(doc, "kursywa").cf.italic);
  EXPECT_TRUE(Find(doc, "podkreślenie").cf.underline);
  EXPECT_TRUE(Find(doc, "skreślenie").cf.strike);
  EXPECT_EQ(Find(doc, "Czerwony").cf.color, Rgb(255, 0, 0));
  EXPECT_EQ(Find(doc, "zielony").cf.color, Rgb(0, 128, 0));
  // halfPoints counts half points, so 20 is a 10-point font and 28 below is a 14-point one.
  EXPECT_EQ(Find(doc, "Pogrubiony").cf.halfPoints, 20);
  EXPECT_EQ(Find(doc, "Pogrubiony").cf.fontName, "Arial CE");
  const auto centred = Find(doc, "Wyśrodkowany");
  EXPECT_EQ(centred.pf.align, Align::Center);
  EXPECT_EQ(centred.cf.halfPoints, 28);
  EXPECT_EQ(Find(doc, "Do prawej").pf.align, Align::Right);

  const auto bullet = Find(doc, "pierwszy");
  // present separates list paragraphs from plain ones. The later check on "Zażółć" shows it is
  // false once the list ends.
  EXPECT_TRUE(bullet.p->list.present);
  EXPECT_EQ(bullet.p->list.kind, ListKind::Bullet);
  // Indents are in twips: 720 is half an inch. The first line hangs back by the same amount, so
  // the bullet starts at the margin.
  EXPECT_EQ(bullet.pf.leftIndent, 720);
  EXPECT_EQ(bullet.pf.firstIndent, -720);
  EXPECT_EQ(Find(doc, "drugi").p->list.text, "•");
  const auto numbered = Find(doc, "dwa");
  EXPECT_EQ(numbered.p->list.kind, ListKind::Decimal);
  // The numbered list is counted item by item, so its second item reads "2.".
  EXPECT_EQ(numbered.p->list.text, "2.");
  EXPECT_FALSE(Find(doc, "Zażółć").p->list.present);
}

TEST(RtfProducers, LibreOfficeFormattingListsTableAndPicture) {
  const Document doc = ReadRtf(ReadFixture("libreoffice_formatting.rtf"));
  const auto red = Find(doc, "Czerwony");
  EXPECT_EQ(red.cf.color, Rgb(255, 0, 0));
  EXPECT_EQ(red.pf.align, Align::Center);
  const auto yellow = Find(doc, "Żółte");
  EXPECT_EQ(yellow.cf.background, Rgb(255, 255, 0));
  EXPECT_EQ(yellow.pf.align, Align::Right);
  EXPECT_TRUE(Find(doc, "pogrubiony").cf.bold);
  EXPECT_TRUE(Find(doc, "przekreślony").cf.strike);

  const auto bullet = Find(doc, "drugi punkt").p;
  EXPECT_EQ(bullet->list.kind, ListKind::Bullet);
  // listId keeps the bullet list (1) and the numbered list (2) apart, even though both come from
  // the same file.
  EXPECT_EQ(bullet->list.listId, 1);
  const auto number = Find(doc, "trzy").p;
  EXPECT_EQ(number->list.kind, ListKind::Decimal);
  EXPECT_EQ(number->list.listId, 2);
  EXPECT_EQ(number->list.text, "3.");

  const Table *table = FirstTable(doc);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rows.size(), 2u);
  ASSERT_EQ(table->rows[1].cells.size(), 2u);
  // Row 1 is the second row, so cells[1] there is B2. at(0) throws rather than reading past an
  // empty cell.
  EXPECT_EQ(table->rows[1].cells[1].paragraphs.at(0).PlainText(), "B2 ą");

  // The PNG of \shppict is taken, the metafile of \nonshppict is not.
  ASSERT_EQ(doc.images.size(), 1u);
  EXPECT_EQ(doc.images[0].type, Image::Type::Png);
  EXPECT_EQ(doc.images[0].data.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // Width comes out as \picwgoal times \picscalex divided by 100, 360 * 200 / 100 = 720 twips.
  // Height is checked as given by the file.
  EXPECT_EQ(doc.images[0].widthTwips, 720); // \picwgoal360 at \picscalex200
  EXPECT_EQ(doc.images[0].heightTwips, 360);
}

TEST(RtfProducers, WordPadTableAndParagraphs) {
  const Document doc = ReadRtf(ReadFixture("wordpad_table.rtf"));
  const Table *table = FirstTable(doc);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rows.size(), 2u);
  // One right edge per \cellx, in twips, in row order. Three edges make the three cells of row 1.
  EXPECT_EQ(table->rows[0].cellRightEdges, (std::vector<int>{2000, 4000, 6000}));
  EXPECT_EQ(table->rows[1].cells.size(), 3u);
  const ParaFormat indented = Find(doc, "Akapit").pf;
  EXPECT_EQ(indented.align, Align::Justify);
  EXPECT_EQ(indented.leftIndent, 720);
  EXPECT_EQ(indented.rightIndent, 360);
  EXPECT_EQ(indented.spaceAfter, 200);
  // With lineMultiple set, 276 is read in 240ths of a line, 276 / 240 = 1.15 lines, rather than as
  // twips.
  EXPECT_EQ(indented.lineSpacing, 276);
  EXPECT_TRUE(indented.lineMultiple);
  EXPECT_EQ(Find(doc, "ważne").cf.background, Rgb(255, 255, 0));
}

TEST(RtfProducers, WordNestedTableStaysATable) {
  const Document doc = ReadRtf(ReadFixture("word_nested_tables.rtf"));
  const Table *outer = FirstTable(doc);
  ASSERT_NE(outer, nullptr);
  ASSERT_EQ(outer->rows.size(), 2u);
  const TableCell &holder = outer->rows[0].cells.at(1);
  ASSERT_EQ(holder.tables.size(), 1u);
  // before is an index into the cell's paragraphs. 0 places the inner table ahead of the cell's
  // first paragraph.
  EXPECT_EQ(holder.tables[0].before, 0u); // before the cell's own paragraph
  ASSERT_EQ(holder.paragraphs.size(), 1u);
  EXPECT_EQ(holder.paragraphs[0].PlainText(), "Under the inner table");
  const Table &inner = holder.tables[0].table;
  ASSERT_EQ(inner.rows.size(), 2u);
  EXPECT_EQ(inner.rows[1].cells.at(1).paragraphs.at(0).PlainText(), "Inner 4");
  // The inner rows take their definition from \nesttableprops, not the outer row's.
  EXPECT_EQ(inner.rows[0].cellRightEdges, (std::vector<int>{1400, 2800}));
  // The outer row keeps its own \cellx edges, so nested rows do not overwrite them.
  EXPECT_EQ(outer->rows[0].cellRightEdges, (std::vector<int>{3000, 6000}));
  // Inside the outer cell, the inner table's cells are joined by tabs, and its rows and the cell's
  // own paragraph by single spaces. Only outer rows and top-level paragraphs end with newlines.
  EXPECT_EQ(doc.PlainText(), "Before the table.\nOuter A1\tInner 1\tInner 2 Inner 3\tInner 4 Under "
                             "the inner table\nOuter A2\tOuter B2\nAfter the table.");
}

// ---- single constructs ----

struct SnippetCase {
  const char *name;
  std::string rtf;
  std::string text;
};

class RtfSnippet : public testing::TestWithParam<SnippetCase> {};

// Only the plain text is checked, so each case pins down which characters a construct yields and
// where breaks fall.
TEST_P(RtfSnippet, PlainText) { EXPECT_EQ(ReadRtf(GetParam().rtf).PlainText(), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Constructs, RtfSnippet,
    testing::Values(
        SnippetCase{"UnicodeSkipsFallback", "{\\rtf1 a\\u261?b}", "aąb"},
        SnippetCase{"UnicodeSkipCountTwo", "{\\rtf1\\uc2 \\u261\\'b9?x}", "ąx"},
        SnippetCase{"UnicodeSkipZero", "{\\rtf1\\uc0 \\u261 x}", "ąx"},
        SnippetCase{"UnicodeNegative", "{\\rtf1 \\u-3913?}", "•"},
        SnippetCase{"UnicodeSurrogatePair", "{\\rtf1 \\u-10179?\\u-8704?}", "\U0001F600"},
        SnippetCase{"UnicodeSkipEndsAtGroup", "{\\rtf1\\uc3 {\\u261?}x}", "ąx"},
        SnippetCase{"HexInDocumentCodePage", "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9}", "café"},
        SnippetCase{"HexWithoutCodePageIsSystem", "{\\rtf1 \\'b9\\'9c}", "ąś"},
        SnippetCase{"HexInFontCharset",
                    "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset238 A;}{\\f1\\fcharset204 "
                    "B;}}\\f0\\'b3\\f1\\'e4\\'e0}",
                    "łда"},
        SnippetCase{"RawHighBytes", "{\\rtf1\\ansicpg1250 \xb3\xf3\x64\x9f}", "łódź"},
        SnippetCase{"SymbolFontBullet", "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}\\f1\\'b7}",
                    "•"},
        SnippetCase{"SkippedDestinations",
                    "{\\rtf1{\\*\\unknown secret}{\\info{\\title t}}{\\stylesheet{\\s0 "
                    "Normal;}}{\\header h}{\\*\\generator g;}visible}",
                    "visible"},
        SnippetCase{"UnknownWordsVanish", "{\\rtf1\\foo\\bar123 x\\baz-5 y\\q}", "xy"},
        SnippetCase{"EscapedSymbols", "{\\rtf1 \\{a\\}\\\\b\\~c\\-d\\_e}", "{a}\\b\u00A0cd\u2011e"},
        SnippetCase{"HiddenText", "{\\rtf1 a{\\v hidden}b\\v c\\v0 d}", "abd"},
        SnippetCase{"FieldResult",
                    "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}", "link"},
        SnippetCase{"FieldInstWithoutStar", "{\\rtf1{\\field{\\fldinst PAGE}{\\fldrslt 3}}}", "3"},
        // A SYMBOL field stored without its result shows its character.
        SnippetCase{"SymbolFieldInSymbolFont",
                    "{\\rtf1 a{\\field{\\*\\fldinst SYMBOL 97 \\\\f \"Symbol\" \\\\s 10}}b}",
                    "aαb"},
        SnippetCase{"SymbolFieldUnicodeHex", "{\\rtf1{\\field{\\*\\fldinst SYMBOL 0x20AC \\\\u}}}",
                    "€"},
        SnippetCase{"SymbolFieldCodePage",
                    "{\\rtf1\\ansi\\ansicpg1250{\\field{\\*\\fldinst SYMBOL 185}}}", "ą"},
        SnippetCase{"SymbolFieldStoredResultWins",
                    "{\\rtf1{\\field{\\*\\fldinst SYMBOL 97 \\\\f \"Symbol\"}{\\fldrslt x}}}", "x"},
        SnippetCase{"OtherFieldWithoutResultShowsNothing",
                    "{\\rtf1 a{\\field{\\*\\fldinst SYMBOLS 97}}b}", "ab"},
        SnippetCase{"BinaryDataSkipped", "{\\rtf1{\\object{\\objdata\\bin4 }}}}x}ab}", "ab"},
        SnippetCase{"LineTabParagraph", "{\\rtf1 a\\line b\\tab c\\par d}", "a\nb\tc\nd"},
        SnippetCase{"BackslashNewlineIsParagraph", "{\\rtf1 a\\\r\nb}", "a\nb"},
        SnippetCase{"NewlinesIgnored", "{\\rtf1 a\r\nb\rc\nd}", "abcd"},
        SnippetCase{"Punctuation",
                    "{\\rtf1 \\lquote a\\rquote  \\ldblquote b\\rdblquote  \\endash  \\emdash  "
                    "\\bullet}",
                    "‘a’ “b” – — •"},
        SnippetCase{"Truncated", "{\\rtf1 abc{\\b def", "abcdef"},
        SnippetCase{"TruncatedInControlWord", "{\\rtf1 abc\\par de\\", "abc\nde"},
        SnippetCase{"TruncatedHex", "{\\rtf1 ab\\'4", "ab"},
        SnippetCase{"AfterLastBrace", "{\\rtf1 a}b{c}", "a"},
        SnippetCase{"StrayClosingBraces", "}}{\\rtf1 a}", "a"}, SnippetCase{"Empty", "", ""},
        SnippetCase{"PageAndSectionBreaks", "{\\rtf1 a\\page b\\sect c}", "a\nb\nc"},
        SnippetCase{"OldStyleNumberedList",
                    "{\\rtf1\\pard{\\pntext 1)\\tab}{\\*\\pn\\pnlvlbody\\pnlcltr{\\pntxta "
                    ")}}a\\par{\\pntext b)\\tab}b\\par\\pard c\\par}",
                    "1)\ta\nb)\tb\nc"},
        SnippetCase{
            "ListTableWithoutListText",
            "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext "
            "\\'01\\u8226 ?;}}\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}"
            "\\pard\\ls1 item\\par}",
            "\u2022\titem"},
        SnippetCase{"NestedTableCellsFlatten",
                    "{\\rtf1\\trowd\\cellx1000\\pard\\intbl a\\nestcell b\\nestrow\\cell\\row}",
                    "a b"},
        SnippetCase{"RowWithoutCellMark", "{\\rtf1\\trowd\\cellx1000\\pard\\intbl a\\row}", "a"},
        SnippetCase{"TableClosedByTruncation", "{\\rtf1\\trowd\\cellx1\\intbl a\\cell b", "a\tb"},
        // Pictures Qt cannot draw keep their place (the views show a box of their size).
        SnippetCase{"PicturesKeepTheirPlace",
                    "{\\rtf1 a{\\pict\\wmetafile8 0102}b{\\pict\\emfblip 01}c{\\pict\\jpegblip "
                    "ffd8ffd9}d}",
                    "a\uFFFCb\uFFFCc\uFFFCd"},
        SnippetCase{"PictureInsideSkippedGroup", "{\\rtf1{\\*\\x{\\pict\\pngblip 89}}a}", "a"},
        SnippetCase{"ShapeInstancePicture",
                    "{\\rtf1{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv{\\pict\\pngblip "
                    "89504e47}}}}{\\shprslt{\\pict\\wmetafile8 01}fallback}}}",
                    "\uFFFC"}),
    [](const testing::TestParamInfo<SnippetCase> &info) { return std::string(info.param.name); });

TEST(RtfReader, GroupsRestoreFormatting) {
  // \plain resets character formatting, so f needs its own \b and g is plain again.
  const Document doc = ReadRtf("{\\rtf1 a{\\b\\i\\ul\\fs40 b}c\\b d\\b0 e\\plain\\b f\\plain g}");
  EXPECT_FALSE(Find(doc, "a").cf.bold);
  const CharFormat b = Find(doc, "b").cf;
  EXPECT_TRUE(b.bold && b.italic && b.underline);
  EXPECT_EQ(b.halfPoints, 40);
  const CharFormat c = Find(doc, "c").cf;
  EXPECT_FALSE(c.bold || c.italic || c.underline);
  // 24 half points is the default 12-point size, restored when the group closes after \fs40.
  EXPECT_EQ(c.halfPoints, 24);
  EXPECT_TRUE(Find(doc, "d").cf.bold);
  EXPECT_FALSE(Find(doc, "e").cf.bold);
  EXPECT_TRUE(Find(doc, "f").cf.bold);
  EXPECT_FALSE(Find(doc, "g").cf.bold);
}

TEST(RtfReader, RaisedAndLoweredText) {
  // Word writes \super and \sub, office suites \upN and \dnN.
  const Document doc = ReadRtf("{\\rtf1 H{\\dn4 x}O m{\\up6 y} {\\super s}{\\sub t}{\\up0 n}}");
  EXPECT_EQ(Find(doc, "x").cf.vertical, -1);
  EXPECT_EQ(Find(doc, "y").cf.vertical, 1);
  EXPECT_EQ(Find(doc, "s").cf.vertical, 1);
  EXPECT_EQ(Find(doc, "t").cf.vertical, -1);
  EXPECT_EQ(Find(doc, "n").cf.vertical, 0);
}

TEST(RtfReader, PardResetsParagraphButNotCharacters) {
  // \pard resets the paragraph format, but the bold set by \b is a character property and carries
  // over to b.
  const Document doc = ReadRtf("{\\rtf1\\qc\\li300\\b a\\par\\pard b\\par}");
  EXPECT_EQ(Find(doc, "a").pf.align, Align::Center);
  EXPECT_EQ(Find(doc, "a").pf.leftIndent, 300);
  const auto b = Find(doc, "b");
  EXPECT_EQ(b.pf.align, Align::Left);
  EXPECT_EQ(b.pf.leftIndent, 0);
  EXPECT_TRUE(b.cf.bold);
}

// \tqr and \tqc set the kind of the next stop. \tb100 makes a stop of its own that takes the
// pending \tqc, giving the centred stop at 100. The stops carry past \par to b and are cleared
// only by \pard.
TEST(RtfReader, TabStopsAreParagraphProperties) {
  const Document doc =
      ReadRtf("{\\rtf1\\tx720\\tqr\\tx4320\\tqc\\tb100 a\\par b\\par\\pard c\\par}");
  using Tab = ParaFormat::Tab;
  const std::vector<Tab> expected{{720, ParaFormat::TabKind::Left},
                                  {4320, ParaFormat::TabKind::Right},
                                  {100, ParaFormat::TabKind::Center}};
  EXPECT_EQ(Find(doc, "a").pf.tabs, expected);
  EXPECT_EQ(Find(doc, "b").pf.tabs, expected);
  EXPECT_TRUE(Find(doc, "c").pf.tabs.empty());
}

TEST(RtfReader, ColoursIndexTheTable) {
  // The table starts with an empty entry before the first semicolon, so index 1 is (1, 2, 3).
  // Index 0, an index past the end such as \cf9, and text before any \cf all give automatic.
  const Document doc = ReadRtf("{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}a\\cf1 b\\cf0 c\\cf9 "
                               "d\\cb1 e\\highlight0 f}");
  EXPECT_TRUE(Find(doc, "a").cf.color.automatic);
  EXPECT_EQ(Find(doc, "b").cf.color, Rgb(1, 2, 3));
  EXPECT_TRUE(Find(doc, "c").cf.color.automatic);
  EXPECT_TRUE(Find(doc, "d").cf.color.automatic); // past the table's end
  EXPECT_EQ(Find(doc, "e").cf.background, Rgb(1, 2, 3));
  EXPECT_TRUE(Find(doc, "f").cf.background.automatic);
}

// ---- hostile input ----

TEST(RtfHostile, DeepNestingIsCappedWithoutRecursion) {
  std::string rtf = "{\\rtf1 before";
  // 100000 opening braces, deep enough that a reader using one stack frame per group would be at
  // risk. The matching closing braces bring the state back to the outermost group for " after".
  rtf += std::string(100000, '{') + "deep" + std::string(100000, '}') + " after}";
  // Groups past the depth limit share the deepest state; their text is not lost.
  const Document doc = ReadRtf(rtf);
  EXPECT_EQ(doc.PlainText(), "beforedeep after");
  // Never closed: the reader still returns what it read.
  EXPECT_EQ(ReadRtf("{\\rtf1 x" + std::string(100000, '{')).PlainText(), "x");
}

TEST(RtfHostile, HugeNumbersAreClamped) {
  const Document doc = ReadRtf("{\\rtf1\\fs99999999999999999999999\\li-99999999999999999 "
                               "a\\cf2147483648 b\\uc99999999999 \\u99999999999999 "
                               "c\\bin99999999999999}");
  const auto a = Find(doc, "a");
  EXPECT_GT(a.cf.halfPoints, 0);
  EXPECT_LE(a.cf.halfPoints, 3276);
  EXPECT_GE(a.pf.leftIndent, -31680);
}

TEST(RtfHostile, LimitsEndWithANotice) {
  // Where a limit stops the reader, the document says so there; what came before stays.
  const std::string notice(kLimitNotice);
  // The second argument holds the limits, paragraphs first and text bytes second. A paragraph
  // limit of 2 still lets a, b and c through before the notice takes the place of the rest.
  EXPECT_EQ(ReadRtf("{\\rtf1 a\\par b\\par c\\par d\\par e}", {2, kMaxTextBytes}).PlainText(),
            "a\nb\nc\n" + notice);
  // A text limit of 5 bytes keeps "abc" but stops inside "def", so none of def is shown.
  EXPECT_EQ(ReadRtf("{\\rtf1 abc\\par def\\par ghi}", {kMaxParagraphs, 5}).PlainText(),
            "abc\n" + notice);
  const Document table =
      ReadRtf("{\\rtf1\\trowd\\intbl a\\cell b\\cell\\row more}", {kMaxParagraphs, 1});
  EXPECT_EQ(table.PlainText(), "a\n" + notice);
  // The notice is flagged on the last block's paragraph, so a caller can tell it apart from the
  // document's own text. std::get throws if that block is not a paragraph.
  EXPECT_TRUE(std::get<Paragraph>(table.blocks.back()).notice);
}

TEST(RtfHostile, FloodsStayLinear) {
  std::string unknown = "{\\rtf1 ";
  // 200000 unknown control words, each with a number. Each must be dropped at constant cost for
  // the read to stay linear.
  for (int i = 0; i < 200000; ++i)
    unknown += "\\xyzzy123";
  unknown += " end}";
  std::string cells = "{\\rtf1\\trowd";
  for (int i = 0; i < 100000; ++i)
    cells += "\\cellx" + std::to_string(i + 1);
  for (int i = 0; i < 100000; ++i)
    cells += "\\intbl x\\cell";
  cells += "\\row}";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ReadRtf(unknown).PlainText(), "end");
  const Document table = ReadRtf(cells);
  ASSERT_NE(FirstTable(table), nullptr);
  EXPECT_EQ(FirstTable(table)->rows.at(0).cells.size(), static_cast<size_t>(kMaxTableColumns));
  EXPECT_EQ(FirstTable(table)->rows.at(0).cellRightEdges.size(),
            static_cast<size_t>(kMaxTableColumns));
  std::string formats = "{\\rtf1 ";
  for (int i = 0; i < 100000; ++i)
    formats += "\\b a\\b0 b{\\pict\\pngblip 89}";
  formats += "}";
  const Document runs = ReadRtf(formats);
  const auto *paragraph = std::get_if<Paragraph>(&runs.blocks.at(0));
  ASSERT_NE(paragraph, nullptr);
  EXPECT_EQ(paragraph->runs.size(), static_cast<size_t>(kMaxRunsPerParagraph));
  EXPECT_LT(runs.images.size(), static_cast<size_t>(kMaxRunsPerParagraph));
  // Not a timing test: a quadratic walk would take minutes here, not seconds.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

// ---- the stored-text boundary ----

TEST(StoredText, RichTextDetection) {
  // Detection needs the brace at byte 0 and matches "rtf" in any case. "{\Rtf" with nothing after
  // it is enough, while a leading space, a byte order mark or "{\rt" means plain text.
  EXPECT_TRUE(IsRichText("{\\rtf1 x}"));
  EXPECT_TRUE(IsRichText("{\\RTF1 x}"));
  EXPECT_TRUE(IsRichText("{\\Rtf"));
  EXPECT_FALSE(IsRichText(" {\\rtf1 x}"));
  EXPECT_FALSE(IsRichText("\xEF\xBB\xBF{\\rtf1 x}"));
  EXPECT_FALSE(IsRichText("{\\rt"));
  EXPECT_FALSE(IsRichText(""));
}

TEST(StoredText, LinesRejoinedWithCrLf) {
  EXPECT_EQ(NormaliseLineBreaks(""), "");
  // Every line ends in \r\n, including the last. Lone \r, lone \n and \r\n each count as one break
  // and empty lines are kept. Empty input stays empty.
  EXPECT_EQ(NormaliseLineBreaks("a"), "a\r\n");
  EXPECT_EQ(NormaliseLineBreaks("a\rb\nc\r\nd\r\n"), "a\r\nb\r\nc\r\nd\r\n");
  EXPECT_EQ(NormaliseLineBreaks("a\n\nb"), "a\r\n\r\nb\r\n");
  // Text stops at the first NUL, so "cd" is dropped. The length argument is needed so the string
  // holds the NUL at all.
  EXPECT_EQ(NormaliseLineBreaks(std::string("ab\0cd", 5)), "ab\r\n");
}

TEST(StoredText, RtfIsReadAsStored) {
  // Picture bytes after \binN hold NULs, line breaks and braces. Rejoining lines would shift
  // them and cutting at a NUL would drop the rest: everything after the picture was lost.
  const std::string data("\x00\r\n}{\\\r", 7);
  // \bin7 takes exactly the seven data bytes, so the brace and backslash among them are not read
  // as RTF. The group then closes at the brace after them.
  const std::string rtf = "{\\rtf1 before{\\pict\\jpegblip\\bin7 " + data + "}after\\par end}";
  // The picture stays in place as U+FFFC, and both "after" and "end" survive.
  EXPECT_EQ(StoredTextPlainText(rtf), "before\uFFFCafter\nend");
  // Plain text still ends at its first NUL and gets its lines rejoined.
  EXPECT_EQ(StoredTextPlainText(std::string("Za\xbf\xf3\xb3\xe6\rb\r\n\0gone", 14)), "Zażółć\nb");
}

} // namespace
} // namespace velloran::rtf
