// The spreadsheet form of a table: an Office Open XML workbook with the optional date
// line, the title lines, a bold header row and the data rows.
#include "export/export_table.h"

#include "export/report_layout.h"
#include "export/save_file.h"
#include "support/cp1250.h"
#include "support/error.h"

#include <QFile>

#include <xlsxwriter.h>

#include <cstdlib>

namespace velloran {

namespace {

// Excel's column width unit is about one digit of the default font: 7 pixels.
constexpr double kPixelsPerCharacter = 7.0;

// Spreadsheet cells break lines at LF alone; a CR would show as a stray character.
std::string CellText(std::string_view cp1250) {
  std::string text;
  for (size_t i = 0; i < cp1250.size(); ++i) {
    if (cp1250[i] == '\r') {
      text += '\n';
      if (i + 1 < cp1250.size() && cp1250[i + 1] == '\n') ++i;
    } else {
      text += cp1250[i];
    }
  }
  return Cp1250ToUtf8(text);
}

void Check(lxw_error error, const QString &path) {
  if (error != LXW_NO_ERROR)
    throw Error(WriteErrorText(path, QString::fromUtf8(lxw_strerror(error))));
}

// A number as Excel stores it: the cell's text without blanks.
double CellNumber(std::string_view text) {
  std::string digits;
  for (char ch : text)
    if (ch != ' ') digits += ch;
  return std::strtod(digits.c_str(), nullptr);
}

void FillWorkbook(const QString &tempPath, const QString &path, const ReportInfo &info,
                  const TStrings2D &table, bool allText) {
  lxw_workbook *workbook = workbook_new(QFile::encodeName(tempPath).constData());
  if (!workbook) throw Error(WriteErrorText(path, QStringLiteral("workbook")));
  lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Raport");
  lxw_format *bold = workbook_add_format(workbook);
  format_set_bold(bold);
  lxw_format *text = workbook_add_format(workbook);
  format_set_num_format(text, "@");
  lxw_format *headerFormat = workbook_add_format(workbook);
  format_set_bold(headerFormat);
  format_set_border(headerFormat, LXW_BORDER_THIN);
  format_set_align(headerFormat, LXW_ALIGN_CENTER);
  if (allText) format_set_num_format(headerFormat, "@");
  lxw_format *cellFormat = workbook_add_format(workbook);
  format_set_border(cellFormat, LXW_BORDER_THIN);
  format_set_text_wrap(cellFormat);
  format_set_align(cellFormat, LXW_ALIGN_VERTICAL_TOP);
  if (allText) format_set_num_format(cellFormat, "@");

  lxw_row_t row = 0;
  lxw_error error = LXW_NO_ERROR;
  auto put = [&](lxw_row_t r, lxw_col_t c, std::string_view value, lxw_format *format) {
    if (error == LXW_NO_ERROR)
      error = worksheet_write_string(sheet, r, c, CellText(value).c_str(), format);
  };
  if (info.WithDate) put(row++, 0, "Raport z dnia: " + info.Today, allText ? text : nullptr);
  if (!info.Title.empty()) {
    const auto fields = TitleFields(info.Title);
    for (size_t n = 0; n < fields.size(); ++n)
      put(row++, 0, fields[n], n == 0 ? bold : nullptr);
  }
  if (row > 0) ++row; // a blank line between the title block and the table

  for (int c = 0; c < table.ColCount(); ++c) {
    put(row, static_cast<lxw_col_t>(c), table.ColumnCaption(c), headerFormat);
    const int width = table.ColumnWidth(c);
    if (width > 0)
      worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                           width / kPixelsPerCharacter, nullptr);
  }
  ++row;
  for (int r = 0; r < table.RowCount(); ++r, ++row)
    for (int c = 0; c < table.ColCount(); ++c) {
      const std::string &value = table.Cell(r, c);
      if (!allText && IsNumericCell(value)) {
        if (error == LXW_NO_ERROR)
          error = worksheet_write_number(sheet, row, static_cast<lxw_col_t>(c), CellNumber(value),
                                         cellFormat);
      } else {
        put(row, static_cast<lxw_col_t>(c), value, cellFormat);
      }
    }
  if (!info.Footer.empty()) put(++row, 0, info.Footer, nullptr);

  const lxw_error closed = workbook_close(workbook); // frees the workbook in every case
  Check(error, path);
  Check(closed, path);
}

} // namespace

void SaveXlsxReport(const QString &path, const ReportInfo &info, const TStrings2D &table,
                    bool allText) {
  SaveViaTemporaryPath(
      path, [&](const QString &tempPath) { FillWorkbook(tempPath, path, info, table, allText); });
}

} // namespace velloran
