// The PDF report: the table laid out on A4 pages with a title, an optional date, a
// bordered table with wrapped cells and a closing line.
//
// Lengths are report millimetres of 25 to the inch, and the page is taken as 210 x 297
// of them; the PDF page itself is a true A4 sheet, which the slightly larger layout
// still fits inside because the margins leave room.
#include "export/export_table.h"

#include "export/report_layout.h"
#include "export/save_file.h"
#include "support/cp1250.h"
#include "support/error.h"
#include "support/qt_text.h"

#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace velloran {

namespace {

constexpr int kResolution = 600; // device pixels per inch of the PDF canvas
constexpr double kReportMmPerInch = 25.0;
constexpr double kLeft = 15, kTop = 20, kRight = 15, kBottom = 15;
constexpr size_t kMaxReferenceText = 100;
const QColor kSilver(192, 192, 192);

QString ToQ(std::string_view cp1250) { return FromCp1250(cp1250); }

int Mm(double reportMm) {
  return static_cast<int>(reportMm * kResolution / kReportMmPerInch + 0.5);
}
// Sizes given in screen pixels (96 to the inch) on the PDF canvas.
int ScreenPx(double px) { return static_cast<int>(px * kResolution / 96.0 + 0.5); }

struct Cell {
  std::vector<std::string> Lines;
  bool Numeric = false;
  bool SetAside = false;
  QColor Background = Qt::white;
};

class ReportPainter {
public:
  ReportPainter(QPdfWriter &writer, bool landscape)
      : writer_(writer), painter_(&writer), pageWidth_(Mm(landscape ? 297 : 210)),
        pageHeight_(Mm(landscape ? 210 : 297)), y_(Mm(kTop)) {
    painter_.setPen(Qt::black);
  }

  bool Active() const { return painter_.isActive(); }
  void End() { painter_.end(); }

  void SetFont(double points, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    painter_.setFont(font);
  }
  QFontMetrics Metrics() const { return QFontMetrics(painter_.font(), &writer_); }
  int LineHeight() const { return Metrics().height(); }
  int LeftEdge() const { return Mm(kLeft); }
  int RightEdge() const { return pageWidth_ - Mm(kRight); }
  int UsableWidth() const { return RightEdge() - LeftEdge(); }

  // Every text is cut to a cell's bound before it is measured: laying out a value of
  // many megabytes would take minutes, gigabytes and thousands of pages.
  std::vector<std::string> Wrap(std::string_view text, int width) const {
    const QFontMetrics fm = Metrics();
    return WrapText(CutCellText(text), width,
                    [&fm](std::string_view piece) { return fm.horizontalAdvance(ToQ(piece)); });
  }

  void NewLines(int count) { y_ += count * LineHeight(); }

  // Starts a new page when a line of the given height no longer fits above the bottom
  // margin.
  void MakeRoom(int height) {
    if (y_ + height > pageHeight_ - Mm(kBottom) && y_ > Mm(kTop)) {
      writer_.newPage();
      y_ = Mm(kTop);
    }
  }

  // Text lines from x, each on its own line, breaking pages as needed.
  void TextLines(const std::vector<std::string> &lines, int x) {
    const int lh = LineHeight();
    for (const auto &line : lines) {
      MakeRoom(lh);
      painter_.drawText(x, y_ + Metrics().ascent(), ToQ(line));
      y_ += lh;
    }
  }

  void TextRightAligned(const std::string &text, int right) {
    const QFontMetrics fm = Metrics();
    MakeRoom(fm.height());
    const QString q = ToQ(text);
    painter_.drawText(right - fm.horizontalAdvance(q), y_ + fm.ascent(), q);
  }

  // One table row (header or data) with the given column widths and cell contents.
  void Row(const std::vector<int> &widths, const std::vector<Cell> &cells, bool header) {
    const int lh = LineHeight();
    const int pad = Mm(1);
    const int border = ScreenPx(header ? 2 : 1);
    size_t rowLines = 1;
    for (const auto &cell : cells)
      if (!cell.SetAside) rowLines = std::max(rowLines, cell.Lines.size());
    const QFontMetrics fm = Metrics();
    for (size_t line = 0; line < rowLines; ++line) {
      MakeRoom(lh);
      int x = LeftEdge();
      for (size_t c = 0; c < cells.size(); ++c) {
        const Cell &cell = cells[c];
        const int w = widths[c];
        // The first line's fill stops short of the line above, whose bottom border
        // reaches into this row.
        const int inset = line == 0 ? ScreenPx(2) / 2 : 0;
        painter_.fillRect(x, y_ + inset, w, lh - inset, cell.Background);
        if (line < cell.Lines.size()) {
          const QString text = ToQ(cell.Lines[line]);
          int tx = x + pad;
          if (header)
            tx = x + (w - fm.horizontalAdvance(text)) / 2;
          else if (cell.Numeric)
            tx = x + w - pad - fm.horizontalAdvance(text);
          painter_.drawText(tx, y_ + fm.ascent(), text);
        }
        Borders(x, w, lh, border, line == 0, line + 1 == rowLines);
        x += w;
      }
      y_ += lh;
    }
  }

  // A set-aside cell printed below its row across the whole row width.
  void Block(int width, const std::vector<std::string> &lines, const QColor &background) {
    const int lh = LineHeight();
    const int border = ScreenPx(1);
    const QFontMetrics fm = Metrics();
    for (size_t line = 0; line < lines.size(); ++line) {
      MakeRoom(lh);
      const int inset = line == 0 ? ScreenPx(2) / 2 : 0;
      painter_.fillRect(LeftEdge(), y_ + inset, width, lh - inset, background);
      painter_.drawText(LeftEdge() + Mm(1), y_ + fm.ascent(), ToQ(lines[line]));
      Borders(LeftEdge(), width, lh, border, line == 0, line + 1 == lines.size());
      y_ += lh;
    }
  }

private:
  // Border lines run along the cell's edges, centred on them, so that neighbouring
  // cells share one line instead of drawing two side by side.
  void Borders(int x, int w, int h, int width, bool top, bool bottom) {
    const QColor black(Qt::black);
    const int half = width / 2;
    painter_.fillRect(x - half, y_, width, h, black);
    painter_.fillRect(x + w - half, y_, width, h, black);
    if (top) painter_.fillRect(x - half, y_ - half, w + width, width, black);
    if (bottom) painter_.fillRect(x - half, y_ + h - half, w + width, width, black);
  }

  QPdfWriter &writer_;
  QPainter painter_;
  int pageWidth_;
  int pageHeight_;
  int y_;
};

void PaintReport(QPdfWriter &writer, const ReportInfo &info, const TStrings2D &table) {
  ReportPainter report(writer, LandscapeReport(table.ColCount()));
  if (!report.Active()) throw Error(Utf8ToCp1250("Nie można utworzyć dokumentu PDF."));

  // Title: TABs break lines, LFs are dropped; the first line is bold.
  if (!info.Title.empty()) {
    std::string title;
    for (char ch : info.Title)
      if (ch != '\n') title += ch == '\t' ? '\r' : ch;
    const int left = report.LeftEdge() + Mm(kLeft);
    const int width = report.RightEdge() - Mm(kLeft) - left;
    size_t start = 0;
    for (bool first = true;; first = false) {
      const size_t end = title.find('\r', start);
      report.SetFont(12, first);
      report.TextLines(report.Wrap(title.substr(start, end - start), width), left);
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  report.SetFont(10, false);
  report.NewLines(1);
  if (info.WithDate) report.TextRightAligned(info.Today, report.RightEdge());
  report.NewLines(2);

  // Columns whose width is -1 stay out of the report.
  std::vector<int> colWidths;
  for (int c = 0; c < table.ColCount(); ++c)
    colWidths.push_back(table.ColumnWidth(c));
  const std::vector<int> allWidths = ReportColumnWidths(colWidths, report.UsableWidth());
  std::vector<int> shown, widths;
  for (int c = 0; c < table.ColCount(); ++c)
    if (allWidths[static_cast<size_t>(c)] >= 0) {
      shown.push_back(c);
      widths.push_back(allWidths[static_cast<size_t>(c)]);
    }
  const int wrapLess = ScreenPx(4);

  if (!shown.empty()) {
    report.SetFont(10, true);
    std::vector<Cell> header;
    for (size_t i = 0; i < shown.size(); ++i)
      header.push_back({report.Wrap(table.ColumnCaption(shown[i]), widths[i] - wrapLess)});
    report.Row(widths, header, true);

    report.SetFont(10, false);
    const int rowWidth = report.UsableWidth();
    for (int r = 0; r < table.RowCount(); ++r) {
      // The reference to a set-aside cell repeats the first cell, which must stay short
      // enough to fit in a row.
      const std::string first = CutCellText(table.Cell(r, shown[0]), kMaxReferenceText);
      std::vector<Cell> cells;
      std::vector<std::pair<int, size_t>> setAside; // (number, cell index)
      for (size_t i = 0; i < shown.size(); ++i) {
        const std::string text = CutCellText(table.Cell(r, shown[i]));
        Cell cell{report.Wrap(text, widths[i] - wrapLess), IsNumericCell(text)};
        if (shown.size() > 1 && cell.Lines.size() > 3) {
          // Too tall for the row: leave a reference here and print it in full below.
          const int n = static_cast<int>(setAside.size()) + 1;
          setAside.emplace_back(n, i);
          cell.SetAside = true;
          cell.Numeric = false;
          cell.Background = kSilver;
          cell.Lines =
              report.Wrap("(" + first + "." + std::to_string(n) + ")", widths[i] - wrapLess);
        }
        cells.push_back(std::move(cell));
      }
      report.Row(widths, cells, false);
      for (const auto &[n, i] : setAside) {
        const std::string text =
            "(" + first + " " + std::to_string(n) + ")\r\n" + CutCellText(table.Cell(r, shown[i]));
        report.Block(rowWidth, report.Wrap(text, rowWidth - wrapLess), cells[i].Background);
      }
    }
  }

  report.NewLines(2);
  report.SetFont(10, true);
  const std::string closing =
      info.Footer.empty() ? "Pozycji: " + std::to_string(table.RowCount()) : info.Footer;
  report.TextLines(report.Wrap(closing, report.UsableWidth()), report.LeftEdge());
  report.End();
}

} // namespace

void SavePdfReport(const QString &path, const ReportInfo &info, const TStrings2D &table) {
  SaveDeviceReplacing(path, [&](QIODevice &device) {
    QPdfWriter writer(&device);
    writer.setResolution(kResolution);
    writer.setCreator(QStringLiteral("QuorSoft ") + ToQ(info.ApplicationTitle));
    writer.setTitle(ToQ(TitleFields(info.Title).front()));
    const bool landscape = LandscapeReport(table.ColCount());
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));
    PaintReport(writer, info, table);
  });
}

} // namespace velloran
