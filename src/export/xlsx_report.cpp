// The spreadsheet form of a table: an Office Open XML workbook with the optional date
// line, the title lines, a bold header row and the data rows.
#include "export/export_table.h"

#include "export/report_layout.h"
#include "export/save_file.h"
#include "support/cp1250.h"
#include "support/error.h"

#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace velloran {

namespace {

// Excel's column width unit is about one digit of the default font: 7 pixels.
constexpr double kPixelsPerCharacter = 7.0;
constexpr uint8_t kPaperA4 = 9;
constexpr int kBoldPixelsPerCharacter = 8;
constexpr int kMaxHeaderLines = 4;
constexpr double kPointsPerLine = 15;

// Spreadsheet cells break lines at LF alone; a CR would show as a stray character. A
// value longer than a cell can hold is cut with a visible mark rather than failing the
// whole workbook.
std::string CellText(std::string_view cp1250) {
  std::string text;
  for (size_t i = 0; i < cp1250.size() && text.size() <= kMaxCellText; ++i) {
    if (cp1250[i] == '\r') {
      text += '\n';
      if (i + 1 < cp1250.size() && cp1250[i + 1] == '\n') ++i;
    } else {
      text += cp1250[i];
    }
  }
  return Cp1250ToUtf8(CutCellText(text));
}

void Check(lxw_error error, const QString &path) {
  if (error != LXW_NO_ERROR)
    throw Error(WriteErrorText(path, QString::fromUtf8(lxw_strerror(error))));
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
  format_set_align(headerFormat, LXW_ALIGN_VERTICAL_CENTER);
  format_set_text_wrap(headerFormat); // a long caption over a narrow column shows whole
  if (allText) format_set_num_format(headerFormat, "@");
  auto newCellFormat = [workbook] {
    lxw_format *format = workbook_add_format(workbook);
    format_set_border(format, LXW_BORDER_THIN);
    format_set_text_wrap(format);
    format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
    return format;
  };
  lxw_format *cellFormat = newCellFormat();
  if (allText) format_set_num_format(cellFormat, "@");
  // A number shows as its text did: with the same decimals, and grouped when it was.
  std::map<std::pair<int, bool>, lxw_format *> numberFormats;
  auto numberFormat = [&](const SpreadsheetNumber &number) {
    lxw_format *&format = numberFormats[{number.Decimals, number.Grouped}];
    if (!format) {
      format = newCellFormat();
      std::string code = number.Grouped ? "#,##0" : "0";
      if (number.Decimals > 0) code += "." + std::string(static_cast<size_t>(number.Decimals), '0');
      format_set_num_format(format, code.c_str());
    }
    return format;
  };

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

  // Printed, the sheet fits the page's width and repeats the header row on every page;
  // wide tables turn the page, as the PDF report does.
  worksheet_set_paper(sheet, kPaperA4);
  if (LandscapeReport(table.ColCount())) worksheet_set_landscape(sheet);
  worksheet_fit_to_pages(sheet, 1, 0);
  if (table.ColCount() > 0 && error == LXW_NO_ERROR) error = worksheet_repeat_rows(sheet, row, row);

  // Spreadsheet programs do not grow a row for wrapped text on opening: the header row
  // gets as many lines as its longest caption takes in its column.
  int headerLines = 1;
  for (int c = 0; c < table.ColCount(); ++c) {
    const std::string caption = table.ColumnCaption(c);
    put(row, static_cast<lxw_col_t>(c), caption, headerFormat);
    const int width = table.ColumnWidth(c);
    if (width > 0) {
      worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                           width / kPixelsPerCharacter, nullptr);
      const int pixels = static_cast<int>(caption.size()) * kBoldPixelsPerCharacter;
      headerLines = std::max(headerLines, std::min((pixels + width - 1) / width, kMaxHeaderLines));
    }
  }
  if (headerLines > 1) worksheet_set_row(sheet, row, kPointsPerLine * headerLines, nullptr);
  ++row;
  for (int r = 0; r < table.RowCount(); ++r, ++row)
    for (int c = 0; c < table.ColCount(); ++c) {
      const std::string &value = table.Cell(r, c);
      const std::optional<SpreadsheetNumber> number =
          allText ? std::nullopt : SpreadsheetNumberOf(value);
      if (number) {
        if (error == LXW_NO_ERROR)
          error = worksheet_write_number(sheet, row, static_cast<lxw_col_t>(c), number->Value,
                                         numberFormat(*number));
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
