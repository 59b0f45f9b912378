// The text forms of an exported table: HTML page, XML document and its XSL stylesheet,
// tab-separated text and clipboard text. Each writer returns the file's lines; the file
// itself is the lines joined with CR LF, all in Windows-1250.
#pragma once

#include "export/strings2d.h"

#include <string>
#include <string_view>
#include <vector>

namespace velloran {

/// What every writer is told besides the table. Title lines are separated by TABs.
struct ReportInfo {
  std::string Title;
  bool WithDate = false; ///< starts the report with "Raport z dnia" and Today
  std::string Footer;
  std::string Today; ///< yyyy-MM-dd, the caller's TodayText
  std::string ApplicationTitle = "Velloran";
};

/// The title split at TABs into its fields 1..n; an empty title has one empty field.
std::vector<std::string> TitleFields(std::string_view title);

/// Every line followed by CR LF.
std::string JoinCrLf(const std::vector<std::string> &lines);

std::vector<std::string> HtmlReportLines(const ReportInfo &info, const TStrings2D &table);

/// The XML element name of a column caption: & < > ' " . , and blanks become "_".
std::string XmlElementName(std::string_view caption);
/// The XML document; stylesheetName (file name without folder) adds the stylesheet line
/// when not empty, its reference percent-encoded as a URI.
std::vector<std::string> XmlReportLines(const ReportInfo &info, const TStrings2D &table,
                                        std::string_view stylesheetName);
/// The XSL stylesheet that shows the XML document as an HTML table.
std::vector<std::string> XslStylesheetLines(const ReportInfo &info, const TStrings2D &table);

/// The tab-separated text: header and data lines each begin with a TAB.
std::vector<std::string> TextReportLines(const ReportInfo &info, const TStrings2D &table);
/// The text lines joined with CR LF, every double quote turned into a single quote.
std::string ClipboardReportText(const ReportInfo &info, const TStrings2D &table);

} // namespace velloran
