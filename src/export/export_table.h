// The table export's Qt side: the column and format chooser, the save dialog, and the
// writers that put a table into a file, a PDF report, a workbook or the clipboard.
#pragma once

#include "export/strings2d.h"
#include "export/table_writers.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace velloran {

enum class ExportFormat { PDF, XLS, XLST, HTM, XML, TXT, CLIPB };

/// The chooser's answer: the checked columns (0-based, source order) and the format.
struct TWybCols {
  std::vector<int> Columns;
  ExportFormat Format = ExportFormat::PDF;
};

/// "PDF", "XLS", "XLST", "HTM", "XML", "TXT" or "CLIPB".
const char *ExportFormatName(ExportFormat format);

/// Shows the "Kolumny raportu" chooser over the captions (Windows-1250). Empty when the
/// user cancels.
std::optional<TWybCols> ChooseColumns(QWidget *parent, const std::vector<std::string> &captions);

/// Asks for a file to save with a "desc|pattern|..." filter (Windows-1250), proposing
/// defaultName (Windows-1250, see file_names.h); the dialog asks before overwriting.
/// Returns the chosen path, or an empty string when the user cancels.
QString AskSaveFileName(QWidget *parent, std::string_view filter, std::string_view defaultName,
                        const QString &dialogTitle);

/// Asks for columns and a format, then for a file name, and writes the chosen columns.
/// Throws Error when a file cannot be written; cancelling anywhere writes nothing.
void ExportTable(QWidget *parent, const std::string &title, const std::string &defaultFileName,
                 bool withDate, const std::string &footer, const TStrings2D &table);

/// Runs the writer of one format on a table that is already chosen: asks for the file
/// name (and, for XML, about the stylesheet) and writes. CLIPB copies to the clipboard.
void WriteTableAs(QWidget *parent, ExportFormat format, const ReportInfo &info,
                  const std::string &defaultFileName, const TStrings2D &table);

/// The writers without questions, for scripts and tests. Each replaces an existing file
/// whole or leaves it untouched, and throws Error on failure.
void SaveHtmlReport(const QString &path, const ReportInfo &info, const TStrings2D &table);
/// Writes the XML document and, when withStylesheet, the ".xsl" next to it; throws
/// Error, writing nothing, when the stylesheet would take the document's own name.
void SaveXmlReport(const QString &path, const ReportInfo &info, const TStrings2D &table,
                   bool withStylesheet);
void SaveTextReport(const QString &path, const ReportInfo &info, const TStrings2D &table);
void SavePdfReport(const QString &path, const ReportInfo &info, const TStrings2D &table);
/// An Office Open XML workbook; allText stores every cell as text ("XLST").
void SaveXlsxReport(const QString &path, const ReportInfo &info, const TStrings2D &table,
                    bool allText);
void CopyReportToClipboard(const ReportInfo &info, const TStrings2D &table);

/// The stylesheet path that goes with an XML path: the same name with ".xsl".
QString StylesheetPathFor(const QString &xmlPath);
/// True when the XML path is its own stylesheet's path (a name ending in ".xsl"), so
/// that writing the stylesheet would replace the document; SaveXmlReport refuses it.
bool StylesheetWouldReplaceXml(const QString &xmlPath);

} // namespace velloran
