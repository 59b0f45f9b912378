// The text writers of the table export, byte for byte on small tables.
#include "export/table_writers.h"

#include "support/cp1250.h"

#include <gtest/gtest.h>

namespace velloran {
namespace {

// Converts UTF-8 literals to the code page of the exported files, so expected lines compare byte
// for byte.
std::string W(std::string_view utf8) { return Utf8ToCp1250(utf8); }

// A two-column sheet like the item metrics: a caption with a Polish letter, a cell with
// markup characters and a cell with a line break.
TStrings2D SampleTable() {
  // The empty value in the last row shows how each writer renders an empty cell.
  TStrings2D table;
  table.FromGrid(
      {{{"Cecha", W("Wartość")}, {"Nazwa", "a<b & \"c\" 'd'"}, {"Opis", "x\r\ny"}, {"Puste", ""}},
       {106, 499}});
  return table;
}

// Today is fixed so that expected date lines do not depend on the clock. WithDate and Footer
// default to off and empty.
ReportInfo Info(std::string title, bool withDate = false, std::string footer = "") {
  ReportInfo info;
  info.Title = std::move(title);
  info.WithDate = withDate;
  info.Footer = std::move(footer);
  info.Today = "2019-03-07";
  return info;
}

TEST(ExportHtml, WholePageWithTitleFieldsDateAndFooter) {
  // The title's tab splits it into two heading lines, each escaped and ended with <br>. Every cell
  // ends with &nbsp;, CR LF inside a cell becomes character references, and the footer is escaped
  // inside <p><i>.
  const auto lines =
      HtmlReportLines(Info("Metryka\tdruga <linia>", true, "Koniec & 1"), SampleTable());
  const std::vector<std::string> expected = {
      "<html>",
      "",
      "<head>",
      R"(<meta http-equiv="Content-Type")",
      R"(content="text/html; charset=windows-1250">)",
      R"(<meta name="GENERATOR" content="QuorSoft Velloran">)",
      "<title>Raport z programu QuorSoft Velloran</title>",
      "</head>",
      "",
      R"(<body style="font-family: Verdana, Tahoma; margin-left: 5mm; margin-right: 5mm; ">)",
      R"(<p align="right"><font size="2">Raport z dnia: 2019-03-07</font></p>)",
      R"(<h4 align="center">)",
      "Metryka<br>",
      "druga &lt;linia&gt;<br>",
      "</h4>",
      "<p></p>",
      R"(<table border="1" cellpadding="3" cellspacing="0" align="center" font size="2">)",
      "<tr>",
      R"(<td align="center"><b><font size="2">Cecha&nbsp;</font></b></td>)",
      R"(<td align="center"><b><font size="2">)" + W("Wartość") + "&nbsp;</font></b></td>",
      "</tr>",
      R"(<tr align="left">)",
      R"(<td><font size="2">Nazwa&nbsp;</font></td>)",
      R"(<td><font size="2">a&lt;b &amp; &quot;c&quot; &apos;d&apos;&nbsp;</font></td>)",
      "</tr>",
      R"(<tr align="left">)",
      R"(<td><font size="2">Opis&nbsp;</font></td>)",
      R"(<td><font size="2">x&#13;&#10;y&nbsp;</font></td>)",
      "</tr>",
      R"(<tr align="left">)",
      R"(<td><font size="2">Puste&nbsp;</font></td>)",
      R"(<td><font size="2">&nbsp;</font></td>)",
      "</tr>",
      "</table>",
      "<p></p>",
      "<p><i>Koniec &amp; 1</i></p>",
      "</font>",
      "</body>",
      "</html>",
  };
  EXPECT_EQ(lines, expected);
}

TEST(ExportHtml, EmptyTitleStillClosesHeadingAndHtmlFooterPassesThrough) {
  // With no date line and an empty title, the heading's closing tag comes right after the body
  // line. A footer that starts with markup is written as it is, without escaping or italics, just
  // before the closing tags.
  const auto lines = HtmlReportLines(Info("", false, "<p>gotowe</p>"), SampleTable());
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[10], "</h4>");
  EXPECT_EQ(lines[11], "<p></p>");
  EXPECT_EQ(lines[lines.size() - 4], "<p>gotowe</p>");
  EXPECT_EQ(lines[lines.size() - 5], "<p></p>");
}

TEST(ExportHtml, FileIsCrLfTerminatedLines) {
  // Every line, the last one included, ends with CR LF, and empty lines stay.
  EXPECT_EQ(JoinCrLf({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

TEST(ExportXml, DocumentWithStylesheetDateFooterAndTwoTitleFields) {
  // The records count and each nr follow the data rows from 1, and element names come from the
  // captions. The title's two tab-separated fields go to title1 and title2, after the fixed title
  // line.
  const auto lines =
      XmlReportLines(Info("Metryka\tA&B", true, "stopka"), SampleTable(), "raport.xsl");
  const std::vector<std::string> expected = {
      R"(<?xml version="1.0" encoding="windows-1250"?>)",
      R"(<?xml-stylesheet type="text/xsl" href="raport.xsl"?>)",
      "<!-- creator: QuorSoft XML creator -->",
      "<report>",
      "\t<date>Raport z dnia: 2019-03-07</date>",
      "\t<title>Raport z programu QuorSoft Velloran</title>",
      "\t<title1>Metryka</title1>",
      "\t<title2>A&amp;B</title2>",
      "\t<data>",
      "\t\t<records count=\"3\">",
      "\t\t\t<record nr=\"1\">",
      "\t\t\t\t<Cecha>Nazwa</Cecha>",
      "\t\t\t\t<" + W("Wartość") + ">a&lt;b &amp; &quot;c&quot; &apos;d&apos;</" + W("Wartość") +
          ">",
      "\t\t\t</record>",
      "\t\t\t<record nr=\"2\">",
      "\t\t\t\t<Cecha>Opis</Cecha>",
      "\t\t\t\t<" + W("Wartość") + ">x&#13;&#10;y</" + W("Wartość") + ">",
      "\t\t\t</record>",
      "\t\t\t<record nr=\"3\">",
      "\t\t\t\t<Cecha>Puste</Cecha>",
      "\t\t\t\t<" + W("Wartość") + "></" + W("Wartość") + ">",
      "\t\t\t</record>",
      "\t\t</records>",
      "\t</data>",
      "\t<footer>stopka</footer>",
      "</report>",
  };
  EXPECT_EQ(lines, expected);
}

// Readers resolve the reference as a URI: a blank or a Polish letter written as it is
// names no file.
TEST(ExportXml, StylesheetReferenceIsPercentEncoded) {
  // Blanks, '&', '#' and the Polish letters are percent-escaped, while plain letters and dots
  // stay.
  const auto lines = XmlReportLines(Info("T"), SampleTable(), W(" Raport ąż&#1.xsl"));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1],
            R"(<?xml-stylesheet type="text/xsl" href="%20Raport%20%C4%85%C5%BC%26%231.xsl"?>)");
}

TEST(ExportXml, WithoutStylesheetThereIsNoStylesheetLine) {
  // An empty stylesheet name drops the stylesheet line, so the creator comment moves up to the
  // second line.
  const auto lines = XmlReportLines(Info("T"), SampleTable(), "");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], "<!-- creator: QuorSoft XML creator -->");
  for (const auto &line : lines)
    EXPECT_EQ(line.find("xml-stylesheet"), std::string::npos);
}

TEST(ExportXml, ControlCharactersXmlCannotHoldBecomeBlanks) {
  TStrings2D table;
  // Control bytes below a blank, other than tab, LF and CR, become blanks; those three become
  // character references.
  table.FromGrid({{{"A", "B"}, {"x\x01y\x1f", "\t\n\r"}}, {}});
  const auto lines = XmlReportLines(Info(""), table, "");
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[8], "\t\t\t\t<A>x y </A>");
  EXPECT_EQ(lines[9], "\t\t\t\t<B>&#9;&#10;&#13;</B>");
}

// A caption and the element name expected from it.
struct ElementNameCase {
  const char *Name;
  std::string Caption;
  std::string Element;
};

class ExportXmlElementName : public testing::TestWithParam<ElementNameCase> {};

TEST_P(ExportXmlElementName, ReplacesOnlyTheListedCharacters) {
  EXPECT_EQ(XmlElementName(GetParam().Caption), GetParam().Element);
}

// Only &, <, >, both quotes, dot, comma and blank become underscores, so "Nr. ew." gives
// "Nr__ew_". Polish letters, '-', ':' and parentheses stay.
INSTANTIATE_TEST_SUITE_P(
    Captions, ExportXmlElementName,
    testing::Values(ElementNameCase{"PolishLetters", W("Wartość"), W("Wartość")},
                    ElementNameCase{"DotsAndBlank", "Nr. ew.", "Nr__ew_"},
                    ElementNameCase{"EveryListedCharacter", "a&b<c>d'e\"f.g,h i",
                                    "a_b_c_d_e_f_g_h_i"},
                    ElementNameCase{"OtherCharactersStay", "a-b:c(d)", "a-b:c(d)"}),
    [](const testing::TestParamInfo<ElementNameCase> &info) { return info.param.Name; });

TEST(ExportXsl, StylesheetLinesUseElementNames) {
  TStrings2D table;
  table.FromGrid({{{"Nr. ew.", "Cecha"}, {"1", "x"}}, {50, 50}});
  // Header cells and value-of selects both use the element names made from the captions, so the
  // stylesheet selects the elements that the XML writer names.
  const auto lines = XslStylesheetLines(Info("A\tB", true, "f"), table);
  const std::vector<std::string> expected = {
      R"(<?xml version="1.0" encoding="windows-1250"?>)",
      R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">)",
      "<!-- creator: QuorSoft XML creator -->",
      R"(<xsl:template match="/report">)",
      "<HTML>",
      R"(<BODY bgcolor="#FFFFFF"><font face="Verdana">)",
      R"(<p align="right"><font size="1"><xsl:value-of select="date"/></font></p>)",
      R"(<p align="center"><font size="3"><strong><xsl:value-of select="title"/></strong></font></p>)",
      R"(<p align="left"><font size="2"><xsl:value-of select="title1"/></font></p>)",
      R"(<p align="left"><font size="2"><xsl:value-of select="title2"/></font></p>)",
      "<p/>",
      R"(<table border="1">)",
      "<tr>",
      "\t<th><font size=\"2\">Nr__ew_</font></th>",
      "\t<th><font size=\"2\">Cecha</font></th>",
      "</tr>",
      R"(<xsl:for-each select="data/records/record">)",
      "<tr>",
      "\t<td><font size=\"2\"><xsl:value-of select=\"Nr__ew_\"/></font></td>",
      "\t<td><font size=\"2\"><xsl:value-of select=\"Cecha\"/></font></td>",
      "</tr>",
      "</xsl:for-each>",
      "</table>",
      R"(<p align="left"><font size="2"><xsl:value-of select="footer"/></font></p>)",
      "</font></BODY>",
      "</HTML>",
      "</xsl:template>",
      "</xsl:stylesheet>",
  };
  EXPECT_EQ(lines, expected);
}

TEST(ExportText, LinesBeginWithTabAndLineBreaksBecomeTrimmedBlanks) {
  TStrings2D table;
  table.FromGrid({{{"Cecha", W("Wartość")},
                   {"Opis", "x\r\ny"},
                   {" brzeg\t", "\r\nkoniec\r\n"},
                   {"Tab", "a\tb"}},
                  {}});
  // The text report is the date, the title with its tab kept, a blank line, the caption row, the
  // data rows, a blank line and the footer. Table lines start with a tab and join cells with tabs.
  // CR and LF each become a blank ("x\r\ny" gives "x  y"), a tab inside a cell becomes a blank,
  // and cells are trimmed, so " brzeg\t" gives "brzeg".
  const auto lines = TextReportLines(Info("Metryka\tdruga", true, "stopka"), table);
  const std::vector<std::string> expected = {
      "Raport z dnia: 2019-03-07",
      "Metryka\tdruga",
      "",
      "\tCecha\t" + W("Wartość"),
      "\tOpis\tx  y",
      "\tbrzeg\tkoniec",
      "\tTab\ta b",
      "",
      "stopka",
  };
  EXPECT_EQ(lines, expected);
}

TEST(ExportText, WithoutDateAndFooterStartsWithTitleAndEndsWithLastRow) {
  // With no date and no footer there are six lines: the empty title line, the blank line, the
  // caption row and three data rows. The last line keeps its tab before the empty cell.
  const auto lines = TextReportLines(Info(""), SampleTable());
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines.back(), "\tPuste\t");
}

TEST(ExportClipboard, QuotesBecomeSingleQuotesEverywhere) {
  TStrings2D table;
  table.FromGrid({{{"\"Cecha\"", "W"}, {"a \"b\"", "c"}}, {}});
  // Double quotes become single quotes in the title and in the cells. The text has no date line
  // and ends every line with CR LF.
  EXPECT_EQ(ClipboardReportText(Info("Tytu\"l"), table),
            "Tytu'l\r\n\r\n\t'Cecha'\tW\r\n\ta 'b'\tc\r\n");
}

} // namespace
} // namespace velloran
