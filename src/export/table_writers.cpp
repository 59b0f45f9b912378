/*
 * Turns a ReportInfo and a TStrings2D into the lines of each export format: an HTML page, an XML
 * document, the XSL stylesheet that shows that document, and tab-separated text that also feeds
 * the clipboard. The stylesheet finds the document's data by name. For that reason both take
 * element names from XmlElementName over the same captions, and numbered title elements from
 * TitleFields over the same title. Cell text is made safe per format: XmlText in XML, escaping in
 * HTML, and flattened line breaks and TABs in text.
 */
#include "export/table_writers.h"

#include "support/cp1250.h"
#include "support/text.h"

namespace velloran {

namespace {

constexpr char kDateLabel[] = "Raport z dnia";
constexpr char kCreatorComment[] = "<!-- creator: QuorSoft XML creator -->";
constexpr char kXmlDeclaration[] = R"(<?xml version="1.0" encoding="windows-1250"?>)";

// XML 1.0 has no place for control characters other than TAB, LF and CR, not even as
// character references; a cell holding one would make the whole document unreadable,
// so such a character is written as a blank.
std::string XmlText(std::string_view text) {
  std::string clean(text);
  for (char &ch : clean) {
    const auto code = static_cast<unsigned char>(ch);
    // Only TAB, LF and CR survive; other codes 1 to 31 are blanked before escaping.
    if (code >= 1 && code < 32 && ch != '\t' && ch != '\n' && ch != '\r') ch = ' ';
  }
  return XmlEscape(clean);
}

// The stylesheet's name as a relative URI: browsers and XSLT processors resolve the
// reference as one, so a blank or a Polish letter written as it is names no file. The
// name's UTF-8 bytes are percent-encoded, all but the unreserved characters.
std::string StylesheetHref(std::string_view cp1250Name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string href;
  // Encoding the UTF-8 bytes turns one Polish letter into two escapes. A blank, 0x20, gives
  // kHex[2] and kHex[0], so "my list.xsl" becomes "my%20list.xsl".
  for (const unsigned char ch : Cp1250ToUtf8(cp1250Name)) {
    const bool unreserved = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                            (ch >= '0' && ch <= '9') || ch == '-' || ch == '.' || ch == '_' ||
                            ch == '~';
    if (unreserved) {
      href += static_cast<char>(ch);
    } else {
      href += '%';
      href += kHex[ch >> 4];
      href += kHex[ch & 15];
    }
  }
  return href;
}

} // namespace

std::vector<std::string> TitleFields(std::string_view title) {
  std::vector<std::string> fields;
  // There is one field more than there are TABs: a title with one TAB gives two fields, and an
  // empty title gives one empty field.
  const int count = CountChar('\t', title) + 1;
  for (int n = 1; n <= count; ++n)
    fields.push_back(ExtractField(n, title, '\t'));
  return fields;
}

std::string JoinCrLf(const std::vector<std::string> &lines) {
  std::string text;
  for (const auto &line : lines)
    text += line + "\r\n";
  return text;
}

std::vector<std::string> HtmlReportLines(const ReportInfo &info, const TStrings2D &table) {
  std::vector<std::string> lines = {
      "<html>",
      "",
      "<head>",
      R"(<meta http-equiv="Content-Type")",
      R"(content="text/html; charset=windows-1250">)",
      R"(<meta name="GENERATOR" content="QuorSoft )" + info.ApplicationTitle + R"(">)",
      "<title>Raport z programu QuorSoft " + info.ApplicationTitle + "</title>",
      "</head>",
      "",
      R"(<body style="font-family: Verdana, Tahoma; margin-left: 5mm; margin-right: 5mm; ">)",
  };
  if (info.WithDate)
    lines.push_back(R"(<p align="right"><font size="2">Raport z dnia: )" + info.Today +
                    "</font></p>");
  if (!info.Title.empty()) {
    lines.push_back(R"(<h4 align="center">)");
    // Each TAB-separated title field gets a line of its own.
    for (const auto &field : TitleFields(info.Title))
      lines.push_back(XmlEscape(field) + "<br>");
  }
  lines.push_back("</h4>");
  lines.push_back("<p></p>");
  lines.push_back(
      R"(<table border="1" cellpadding="3" cellspacing="0" align="center" font size="2">)");
  lines.push_back("<tr>");
  for (int c = 0; c < table.ColCount(); ++c)
    lines.push_back(R"(<td align="center"><b><font size="2">)" + XmlEscape(table.ColumnCaption(c)) +
                    "&nbsp;</font></b></td>");
  lines.push_back("</tr>");
  for (int r = 0; r < table.RowCount(); ++r) {
    lines.push_back(R"(<tr align="left">)");
    for (int c = 0; c < table.ColCount(); ++c)
      lines.push_back(R"(<td><font size="2">)" + XmlEscape(table.Cell(r, c)) +
                      "&nbsp;</font></td>");
    lines.push_back("</tr>");
  }
  lines.push_back("</table>");
  if (!info.Footer.empty()) {
    lines.push_back("<p></p>");
    // A footer starting with "<p>" is inserted as ready HTML without escaping; any other footer is
    // escaped and set in italics.
    if (info.Footer.starts_with("<p>"))
      lines.push_back(info.Footer);
    else
      lines.push_back("<p><i>" + XmlEscape(info.Footer) + "</i></p>");
  }
  lines.push_back("</font>");
  lines.push_back("</body>");
  lines.push_back("</html>");
  return lines;
}

std::string XmlElementName(std::string_view caption) {
  // For example, "Nr. konta" becomes "Nr__konta".
  return ReplaceChars(caption, "&<>'\"., ", "_");
}

std::vector<std::string> XmlReportLines(const ReportInfo &info, const TStrings2D &table,
                                        std::string_view stylesheetName) {
  std::vector<std::string> names;
  // Element names are worked out once per column and reused for every record.
  for (int c = 0; c < table.ColCount(); ++c)
    names.push_back(XmlElementName(table.ColumnCaption(c)));

  std::vector<std::string> lines = {kXmlDeclaration};
  if (!stylesheetName.empty())
    lines.push_back(R"(<?xml-stylesheet type="text/xsl" href=")" + StylesheetHref(stylesheetName) +
                    R"("?>)");
  lines.push_back(kCreatorComment);
  lines.push_back("<report>");
  if (info.WithDate)
    lines.push_back("\t<date>" + std::string(kDateLabel) + ": " + info.Today + "</date>");
  lines.push_back("\t<title>Raport z programu " + XmlText("QuorSoft " + info.ApplicationTitle) +
                  "</title>");
  const auto fields = TitleFields(info.Title);
  // The elements title1 to titleN are what the stylesheet's numbered value-of lines select.
  for (size_t n = 1; n <= fields.size(); ++n) {
    const std::string tag = "title" + std::to_string(n);
    lines.push_back("\t<" + tag + ">" + XmlText(fields[n - 1]) + "</" + tag + ">");
  }
  lines.push_back("\t<data>");
  // The count attribute equals the number of data rows; each record's nr counts from 1.
  lines.push_back("\t\t<records count=\"" + std::to_string(table.RowCount()) + "\">");
  for (int r = 0; r < table.RowCount(); ++r) {
    lines.push_back("\t\t\t<record nr=\"" + std::to_string(r + 1) + "\">");
    for (int c = 0; c < table.ColCount(); ++c) {
      const std::string &name = names[static_cast<size_t>(c)];
      lines.push_back("\t\t\t\t<" + name + ">" + XmlText(table.Cell(r, c)) + "</" + name + ">");
    }
    lines.push_back("\t\t\t</record>");
  }
  lines.push_back("\t\t</records>");
  lines.push_back("\t</data>");
  // The footer element is written under the same condition as the stylesheet's footer paragraph: a
  // non-empty Footer.
  if (!info.Footer.empty()) lines.push_back("\t<footer>" + XmlText(info.Footer) + "</footer>");
  lines.push_back("</report>");
  return lines;
}

std::vector<std::string> XslStylesheetLines(const ReportInfo &info, const TStrings2D &table) {
  std::vector<std::string> lines = {
      kXmlDeclaration,
      R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">)",
      kCreatorComment,
      R"(<xsl:template match="/report">)",
      "<HTML>",
      R"(<BODY bgcolor="#FFFFFF"><font face="Verdana">)",
  };
  // The date paragraph reads the date element that XmlReportLines writes under the same WithDate.
  if (info.WithDate)
    lines.push_back(R"(<p align="right"><font size="1"><xsl:value-of select="date"/></font></p>)");
  lines.push_back(
      R"(<p align="center"><font size="3"><strong><xsl:value-of select="title"/></strong></font></p>)");
  const auto fields = TitleFields(info.Title);
  for (size_t n = 1; n <= fields.size(); ++n)
    lines.push_back(R"(<p align="left"><font size="2"><xsl:value-of select="title)" +
                    std::to_string(n) + R"("/></font></p>)");
  lines.push_back("<p/>");
  lines.push_back(R"(<table border="1">)");
  lines.push_back("<tr>");
  for (int c = 0; c < table.ColCount(); ++c)
    lines.push_back("\t<th><font size=\"2\">" + XmlElementName(table.ColumnCaption(c)) +
                    "</font></th>");
  lines.push_back("</tr>");
  lines.push_back(R"(<xsl:for-each select="data/records/record">)");
  lines.push_back("<tr>");
  for (int c = 0; c < table.ColCount(); ++c)
    lines.push_back("\t<td><font size=\"2\"><xsl:value-of select=\"" +
                    XmlElementName(table.ColumnCaption(c)) + "\"/></font></td>");
  lines.push_back("</tr>");
  lines.push_back("</xsl:for-each>");
  lines.push_back("</table>");
  if (!info.Footer.empty())
    lines.push_back(R"(<p align="left"><font size="2"><xsl:value-of select="footer"/></font></p>)");
  lines.push_back("</font></BODY>");
  lines.push_back("</HTML>");
  lines.push_back("</xsl:template>");
  lines.push_back("</xsl:stylesheet>");
  return lines;
}

std::vector<std::string> TextReportLines(const ReportInfo &info, const TStrings2D &table) {
  std::vector<std::string> lines;
  if (info.WithDate) lines.push_back(std::string(kDateLabel) + ": " + info.Today);
  // The title is written as it is, so its TABs split it across columns like the table's cells.
  lines.push_back(info.Title);
  lines.push_back("");
  std::string header;
  for (int c = 0; c < table.ColCount(); ++c)
    header += "\t" + table.ColumnCaption(c);
  lines.push_back(header);
  for (int r = 0; r < table.RowCount(); ++r) {
    std::string line;
    for (int c = 0; c < table.ColCount(); ++c)
      line += "\t" + std::string(TrimBlanks(ReplaceChars(table.Cell(r, c), "\t\n\r", " ")));
    lines.push_back(line);
  }
  if (!info.Footer.empty()) {
    lines.push_back("");
    lines.push_back(info.Footer);
  }
  return lines;
}

std::string ClipboardReportText(const ReportInfo &info, const TStrings2D &table) {
  // Quotes are replaced after joining, so the title and footer lose their double quotes too.
  return ReplaceChars(JoinCrLf(TextReportLines(info, table)), "\"", "'");
}

} // namespace velloran
