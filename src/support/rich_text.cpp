// Turns the RTF reader's document model into a QTextDocument. Lengths come in twips and go
// out in pixels at 96 per inch (15 twips each), the resolution the views are laid out for.
//
// Qt lays out and keeps a text layout for every block of a document, and costs most per
// block, not per character; a comment may hold a million short paragraphs. So paragraphs
// that look the same are written as lines of one block (joined by line separators, which
// draw exactly as paragraph breaks between paragraphs without spacing or first-line
// indent), and a block never grows past a few thousand characters. The document is built
// before it reaches the view, where Qt lays it out lazily, the visible part first.
#include "support/rich_text.h"

#include "support/cp1250.h"
#include "support/rtf/print_limit.h"
#include "support/rtf/table_grid.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <numeric>
#include <optional>

namespace velloran {
namespace {

constexpr int kMaxImagePixels = 4000;
// The stored text a view's document was made from, kept with it for printing.
constexpr char kStoredTextProperty[] = "velloranStoredText";
// The document's revision when it was filled: once the view is cleared or edited, the
// stored text no longer describes it.
constexpr char kStoredRevisionProperty[] = "velloranStoredRevision";
// Marks a block that carries on the paragraph of the block before it.
constexpr int kContinuation = QTextFormat::UserProperty + 1;
// A block ends after this many lines or characters, so that laying out one block, which
// Qt does whole, stays quick.
constexpr int kMaxBlockLines = 128;
constexpr int kMaxBlockChars = 8192;
constexpr int kMaxBlockRuns = 256;
// Table cells shown as tables in a view and on paper; rows past them show as tab-separated
// lines. A cell costs Qt a block and a frame, and far more on a printer.
constexpr int kMaxTableCells = 20000;
constexpr int kMaxPrintedTableCells = 2000;

qreal Pixels(int twips) { return twips / 15.0; }

// Shaping a line costs Qt more than anything else it does with text, and Latin, Cyrillic
// or Greek text needs it only for kerning and ligatures; scripts that need it still get it.
constexpr QFont::StyleStrategy kStyleStrategy = QFont::PreferNoShaping;

// Old Windows programs name a font's code-page variant "Arial CE", "Times New Roman Cyr"...;
// the family is the name without that ending.
QString FamilyName(const std::string &name) {
  QString family = QString::fromUtf8(name).trimmed();
  for (const char *suffix : {" CE", " Cyr", " Baltic", " Greek", " Tur"}) {
    if (family.endsWith(QLatin1String(suffix))) {
      family.chop(static_cast<int>(qstrlen(suffix)));
      break;
    }
  }
  return family;
}

// Qt's line breaking takes time quadratic in the length of a word it cannot break, and
// a hostile text can hold a megabyte without a space. A zero-width space every so many
// characters gives it break opportunities without changing what is shown. `run` carries
// the length of the word in progress from one piece of a paragraph to the next.
constexpr int kMaxUnbrokenWord = 2000;

QString BreakOverlongWords(const QString &text, int &run) {
  QString out;
  bool changed = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isSpace() || c == QChar(0x200B)) {
      run = 0;
    } else if (++run > kMaxUnbrokenWord) {
      if (!changed) {
        out = text.left(i);
        changed = true;
      }
      out += QChar(0x200B);
      run = 1;
    }
    if (changed) out += c;
  }
  return changed ? out : text;
}

QColor ToQColor(const rtf::Color &c) { return QColor(c.red, c.green, c.blue); }

QTextCharFormat ToCharFormat(const rtf::CharFormat &f) {
  QTextCharFormat out;
  out.setFontStyleStrategy(kStyleStrategy);
  out.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
  out.setFontItalic(f.italic);
  out.setFontUnderline(f.underline);
  out.setFontStrikeOut(f.strike);
  if (f.vertical > 0) out.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
  if (f.vertical < 0) out.setVerticalAlignment(QTextCharFormat::AlignSubScript);
  if (!f.fontName.empty()) out.setFontFamilies({FamilyName(f.fontName)});
  out.setFontPointSize(f.halfPoints / 2.0);
  if (!f.color.automatic) out.setForeground(ToQColor(f.color));
  if (!f.background.automatic) out.setBackground(ToQColor(f.background));
  if (!f.link.empty()) {
    out.setAnchor(true);
    out.setAnchorHref(QString::fromStdString(f.link));
  }
  return out;
}

// A grey box of the picture's size where the picture is in a format Qt cannot draw.
QImage Placeholder(int width, int height) {
  QImage image(std::max(width, 8), std::max(height, 8), QImage::Format_RGB32);
  image.fill(QColor(235, 235, 235));
  QPainter painter(&image);
  painter.setPen(QColor(160, 160, 160));
  painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
  painter.drawLine(0, 0, image.width() - 1, image.height() - 1);
  painter.drawLine(0, image.height() - 1, image.width() - 1, 0);
  return image;
}

class Builder {
public:
  Builder(const rtf::Document &source, QTextDocument *target, int cellBudget)
      : source_(source), doc_(target), charFormats_(source.charFormats.size()),
        blockFormats_(source.paraFormats.size()), listFormats_(source.paraFormats.size()),
        tableCellBudget_(cellBudget) {}

  void Build() {
    doc_->clear();
    // A view of a stored text has nothing to undo; recording every insertion would cost
    // more than building the document.
    const bool undo = doc_->isUndoRedoEnabled();
    doc_->setUndoRedoEnabled(false);
    QTextCursor cursor(doc_);
    cursor.beginEditBlock();
    Flow flow;
    for (const rtf::Block &block : source_.blocks) {
      if (const auto *p = std::get_if<rtf::Paragraph>(&block))
        AddParagraph(cursor, flow, *p);
      else
        AddTable(cursor, flow, std::get<rtf::Table>(block));
    }
    Flush(cursor, flow);
    cursor.endEditBlock();
    doc_->setUndoRedoEnabled(undo);
  }

private:
  // Where paragraphs go one after another: the document or a table cell, and the block
  // being filled there.
  struct Flow {
    bool needBlock = false;
    int mergeFormat = -1; // paragraph format of the open block when more lines may join it
    int lines = 0, chars = 0, runs = 0;
    int wordLength = 0;
    QString pending; // text not yet inserted, all in one format
    int pendingFormat = -1;
  };

  const QTextCharFormat &CharFormat(int index) {
    auto &slot = charFormats_[static_cast<size_t>(index)];
    if (!slot) slot = ToCharFormat(source_.charFormats[static_cast<size_t>(index)]);
    return *slot;
  }

  // A paragraph may share the block of the one before when nothing tells them apart.
  static bool Mergeable(const rtf::ParaFormat &f, const rtf::Paragraph &p) {
    return !p.list.present && !p.notice && f.firstIndent == 0 && f.spaceBefore == 0 &&
           f.spaceAfter == 0;
  }

  QTextBlockFormat MakeBlockFormat(const rtf::ParaFormat &pf, bool listItem) const {
    QTextBlockFormat f;
    switch (pf.align) {
    case rtf::Align::Left:
      f.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
      break;
    case rtf::Align::Right:
      f.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
      break;
    case rtf::Align::Center:
      f.setAlignment(Qt::AlignHCenter);
      break;
    case rtf::Align::Justify:
      f.setAlignment(Qt::AlignJustify);
      break;
    }
    f.setLeftMargin(std::max(0.0, Pixels(pf.leftIndent)));
    f.setRightMargin(std::max(0.0, Pixels(pf.rightIndent)));
    // A hanging indent cannot reach left of the margin.
    f.setTextIndent(std::max(Pixels(pf.firstIndent), -Pixels(std::max(pf.leftIndent, 0))));
    f.setTopMargin(Pixels(pf.spaceBefore));
    f.setBottomMargin(Pixels(pf.spaceAfter));
    const int sl = pf.lineSpacing;
    if (sl > 0 && pf.lineMultiple)
      f.setLineHeight(sl * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    else if (sl < 0)
      f.setLineHeight(Pixels(-sl), QTextBlockFormat::FixedHeight);
    else if (sl > 0)
      f.setLineHeight(Pixels(sl), QTextBlockFormat::MinimumHeight);
    // Word processors stop a hanging indent's first tab at the indent itself: that is
    // where a list item's text begins after its mark.
    std::vector<rtf::ParaFormat::Tab> stops = pf.tabs;
    if (pf.firstIndent < 0 && pf.leftIndent > 0)
      stops.push_back({pf.leftIndent, rtf::ParaFormat::TabKind::Left});
    std::sort(stops.begin(), stops.end(),
              [](const auto &a, const auto &b) { return a.position < b.position; });
    // RTF measures tab stops from the page margin, Qt from where the first line starts.
    const int lineStart = std::max(pf.leftIndent + pf.firstIndent, 0);
    QList<QTextOption::Tab> tabs;
    for (const auto &stop : stops) {
      if (stop.position <= lineStart) continue;
      QTextOption::TabType type = QTextOption::LeftTab;
      if (stop.kind == rtf::ParaFormat::TabKind::Right) type = QTextOption::RightTab;
      if (stop.kind == rtf::ParaFormat::TabKind::Center) type = QTextOption::CenterTab;
      if (stop.kind == rtf::ParaFormat::TabKind::Decimal) type = QTextOption::DelimiterTab;
      tabs.append(QTextOption::Tab(Pixels(stop.position - lineStart), type, QLatin1Char('.')));
    }
    // A list mark without an indent of its own is followed by a short gap, not by the
    // next default stop far to the right.
    if (listItem && tabs.isEmpty()) tabs.append(QTextOption::Tab(24, QTextOption::LeftTab));
    if (!tabs.isEmpty()) f.setTabPositions(tabs);
    return f;
  }

  const QTextBlockFormat &BlockFormat(const rtf::Paragraph &p) {
    auto &slot = blockFormats_[static_cast<size_t>(p.format)];
    if (!slot) slot = MakeBlockFormat(source_.Format(p), false);
    return *slot;
  }

  const QTextBlockFormat &ListBlockFormat(const rtf::Paragraph &p) {
    auto &slot = listFormats_[static_cast<size_t>(p.format)];
    if (!slot) slot = MakeBlockFormat(source_.Format(p), true);
    return *slot;
  }

  void AddParagraph(QTextCursor &cursor, Flow &flow, const rtf::Paragraph &p) {
    const rtf::ParaFormat &pf = source_.Format(p);
    const bool mergeable = Mergeable(pf, p);
    const int firstFormat = p.runs.empty() ? -1 : p.runs.front().format;
    if (mergeable && flow.mergeFormat == p.format && flow.lines < kMaxBlockLines &&
        flow.chars < kMaxBlockChars && flow.runs < kMaxBlockRuns) {
      Append(cursor, flow, QString(QChar::LineSeparator),
             flow.pendingFormat >= 0 ? flow.pendingFormat : firstFormat);
      ++flow.lines;
    } else {
      StartBlock(cursor, flow, p.list.present ? ListBlockFormat(p) : BlockFormat(p),
                 firstFormat < 0 ? QTextCharFormat() : CharFormat(firstFormat));
      flow.mergeFormat = mergeable ? p.format : -1;
    }
    flow.wordLength = 0;
    if (p.list.present && !p.list.text.empty()) {
      const QString mark = QString::fromUtf8(p.list.text) + QLatin1Char('\t');
      const rtf::CharFormat *first =
          firstFormat < 0 ? nullptr : &source_.charFormats[size_t(firstFormat)];
      if (first && !first->underline && first->link.empty()) {
        Append(cursor, flow, mark, firstFormat);
      } else {
        // The mark takes the text's font, but no underline and no link.
        Flush(cursor, flow);
        QTextCharFormat markFormat = first ? CharFormat(firstFormat) : QTextCharFormat();
        markFormat.setFontUnderline(false);
        markFormat.setAnchor(false);
        markFormat.setAnchorHref(QString());
        cursor.insertText(mark, markFormat);
      }
    }
    if (p.notice) {
      Flush(cursor, flow);
      QTextCharFormat f;
      f.setFontItalic(true);
      f.setForeground(QColor(128, 0, 0));
      cursor.insertText(QString::fromUtf8(p.runs.empty() ? std::string() : p.runs[0].text), f);
      flow.mergeFormat = -1;
      return;
    }
    for (const rtf::Run &run : p.runs) {
      if (run.image >= 0) {
        Flush(cursor, flow);
        AddImage(cursor, run);
        ++flow.runs;
        continue;
      }
      AddText(cursor, flow, p, QString::fromUtf8(run.text), run.format);
    }
  }

  // Text waits until a change of format, so that runs of one format, also across the lines
  // of a block, reach the document in one insertion.
  void Append(QTextCursor &cursor, Flow &flow, const QString &text, int format) {
    if (format != flow.pendingFormat) {
      Flush(cursor, flow);
      flow.pendingFormat = format;
    }
    flow.pending += text;
    flow.chars += static_cast<int>(text.size());
  }

  void Flush(QTextCursor &cursor, Flow &flow) {
    if (flow.pending.isEmpty()) return;
    if (flow.pendingFormat >= 0)
      cursor.insertText(flow.pending, CharFormat(flow.pendingFormat));
    else
      cursor.insertText(flow.pending);
    flow.pending.clear();
    ++flow.runs;
  }

  void StartBlock(QTextCursor &cursor, Flow &flow, const QTextBlockFormat &format,
                  const QTextCharFormat &charFormat) {
    Flush(cursor, flow);
    if (flow.needBlock) {
      cursor.insertBlock(format, charFormat);
    } else {
      cursor.setBlockFormat(format);
      cursor.setBlockCharFormat(charFormat);
    }
    flow.needBlock = true;
    flow.lines = 1;
    flow.chars = 0;
    flow.runs = 0;
  }

  // One run's text; a paragraph longer than a block may hold goes on in further blocks,
  // broken after a space where there is one.
  void AddText(QTextCursor &cursor, Flow &flow, const rtf::Paragraph &p, QString text, int format) {
    text = BreakOverlongWords(text, flow.wordLength);
    while (flow.chars + text.size() > kMaxBlockChars * 2) {
      qsizetype cut = std::max<qsizetype>(kMaxBlockChars * 2 - flow.chars, 1);
      for (qsizetype back = cut; back > cut - 512 && back > 0; --back) {
        const QChar c = text[back - 1];
        if (c.isSpace() || c == QChar(0x200B)) {
          cut = back;
          break;
        }
      }
      Append(cursor, flow, text.left(cut), format);
      text.remove(0, cut);
      QTextBlockFormat next = p.list.present ? ListBlockFormat(p) : BlockFormat(p);
      next.setTextIndent(0);
      next.setTopMargin(0);
      next.setProperty(kContinuation, true);
      StartBlock(cursor, flow, next, CharFormat(format));
      flow.mergeFormat = -1;
    }
    Append(cursor, flow, text, format);
  }

  void AddImage(QTextCursor &cursor, const rtf::Run &run) {
    const rtf::Image &image = source_.images[static_cast<size_t>(run.image)];
    QImage picture;
    if (image.type != rtf::Image::Type::Other)
      picture.loadFromData(reinterpret_cast<const uchar *>(image.data.data()),
                           static_cast<int>(image.data.size()),
                           image.type == rtf::Image::Type::Png ? "PNG" : "JPEG");
    if (picture.isNull())
      picture = Placeholder(static_cast<int>(std::min<qreal>(Pixels(image.widthTwips), 400)),
                            static_cast<int>(std::min<qreal>(Pixels(image.heightTwips), 400)));
    const QString name = QStringLiteral("rtf-image:%1").arg(run.image);
    doc_->addResource(QTextDocument::ImageResource, QUrl(name), picture);
    QTextImageFormat f;
    f.setName(name);
    const qreal width = image.widthTwips > 0 ? Pixels(image.widthTwips) : picture.width();
    const qreal height = image.heightTwips > 0 ? Pixels(image.heightTwips) : picture.height();
    f.setWidth(std::clamp<qreal>(width, 1, kMaxImagePixels));
    f.setHeight(std::clamp<qreal>(height, 1, kMaxImagePixels));
    cursor.insertImage(f);
  }

  // `room` is the width in twips of the cell a table stands in: 0 for a table in the
  // document, -1 in a cell whose width is not known.
  void AddTable(QTextCursor &cursor, Flow &flow, const rtf::Table &table, int room = 0) {
    int widest = 0;
    for (const auto &row : table.rows)
      widest = std::max(widest, static_cast<int>(row.cells.size()));
    if (widest == 0) return;
    QTextTableFormat format;
    // Lines only where the author drew borders (below, cell by cell): a grid of lines would
    // show a layout table as something it is not.
    format.setBorder(0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setAlignment(Qt::AlignLeft);
    // Qt's time to lay out a table grows with the square of its cells, so a long table is
    // shown as a stack of tables of a few hundred cells each, joined without a gap. Every
    // cell still costs a block, so a document gets a budget of cells; rows beyond it are
    // shown as tab-separated paragraphs.
    const int tableRows = static_cast<int>(
        std::min<size_t>(table.rows.size(), static_cast<size_t>(tableCellBudget_ / widest)));
    const rtf::TableColumns columns = rtf::ColumnsOf(table, static_cast<size_t>(tableRows));
    if (!columns.widths.empty() && room >= 0) {
      // A table inside a cell keeps to the cell, whatever widths its producer gave it.
      const long long total = std::accumulate(columns.widths.begin(), columns.widths.end(), 0LL);
      const double scale = room > 0 && total > room ? double(room) / double(total) : 1.0;
      QList<QTextLength> widths;
      for (int width : columns.widths)
        widths.append(QTextLength(QTextLength::FixedLength, Pixels(width) * scale));
      format.setColumnWidthConstraints(widths);
    }
    // Half the gap between cells on either side of a cell's text, as the author's program
    // leaves it; 3 pixels all round where the file does not say.
    const int gap = table.rows.front().gap;
    const qreal padding = gap >= 0 ? std::min<qreal>(Pixels(gap), 20) : -1;
    format.setCellPadding(gap >= 0 ? 0 : 3);
    tableCellBudget_ -= tableRows * std::max(widest, columns.count);
    Flush(cursor, flow);
    const int chunkRows = std::max(1, kMaxCellsPerTable / std::max(widest, columns.count));
    for (int first = 0; first < tableRows; first += chunkRows) {
      const int rows = std::min(chunkRows, tableRows - first);
      if (first > 0) {
        // Qt keeps a paragraph between two tables; this one takes no room.
        QTextBlockFormat joint;
        joint.setLineHeight(0, QTextBlockFormat::FixedHeight);
        cursor.setBlockFormat(joint);
        QTextCharFormat tiny;
        tiny.setFontPointSize(1);
        cursor.setBlockCharFormat(tiny);
      }
      QTextTable *qtable = cursor.insertTable(rows, columns.count, format);
      FillTable(qtable, table, columns, first, rows, padding);
      // On in the block after the table, in the document or in the cell that holds it.
      cursor = qtable->lastCursorPosition();
      cursor.movePosition(QTextCursor::NextBlock);
      flow = Flow{}; // the table leaves an empty paragraph after itself
    }
    for (size_t r = static_cast<size_t>(tableRows); r < table.rows.size(); ++r) {
      rtf::Paragraph line;
      const auto &cells = table.rows[r].cells;
      // Separators take the format of the text before them, so that a row of one format
      // is one piece of text.
      const auto separate = [&line](const char *separator) {
        if (line.runs.empty())
          line.runs.push_back(rtf::Run{separator, 0, -1});
        else
          line.runs.back().text += separator;
      };
      for (size_t c = 0; c < cells.size(); ++c) {
        if (c > 0) separate("\t");
        bool firstInCell = true;
        const auto addParagraph = [&](const rtf::Paragraph &p) {
          if (line.runs.empty()) line.format = p.format;
          if (!firstInCell) separate(" ");
          firstInCell = false;
          for (const rtf::Run &run : p.runs) {
            if (run.image >= 0) continue;
            if (!line.runs.empty() && line.runs.back().format == run.format)
              line.runs.back().text += run.text;
            else
              line.runs.push_back(run);
          }
        };
        // A table inside the cell gives its cells' paragraphs in order.
        const auto addTable = [&](const rtf::Table &inner) {
          for (const auto &innerRow : inner.rows)
            for (const auto &innerCell : innerRow.cells)
              for (const rtf::Paragraph &p : innerCell.paragraphs)
                addParagraph(p);
        };
        rtf::ForEachInCell(cells[c], addParagraph, addTable);
      }
      AddParagraph(cursor, flow, line);
    }
  }

  // `padding` is the space beside a cell's text in pixels, or -1 for the table's own.
  void FillTable(QTextTable *qtable, const rtf::Table &table, const rtf::TableColumns &columns,
                 int first, int rows, qreal padding) {
    const auto placed =
        rtf::PlaceCells(table, columns, static_cast<size_t>(first), static_cast<size_t>(rows));
    for (const rtf::PlacedCell &cell : placed) {
      QTextCursor cellCursor = qtable->cellAt(cell.row, cell.column).firstCursorPosition();
      Flow flow;
      int room = -1;
      if (!columns.widths.empty()) {
        room = 0;
        for (int c = cell.column; c < cell.column + cell.columns; ++c)
          room += columns.widths[static_cast<size_t>(c)];
        room = std::max(1, room - 2 * std::max(0, table.rows.front().gap));
      }
      for (const rtf::TableCell *part : cell.parts)
        rtf::ForEachInCell(
            *part, [&](const rtf::Paragraph &p) { AddParagraph(cellCursor, flow, p); },
            [&](const rtf::Table &inner) { AddTable(cellCursor, flow, inner, room); });
      Flush(cellCursor, flow);
    }
    // Merged and given their borders, padding, shading and alignment once filled: a cell keeps its
    // spans in the format of its first block's separator, which a paragraph's format would replace.
    for (const rtf::PlacedCell &cell : placed) {
      if (cell.rows > 1 || cell.columns > 1)
        qtable->mergeCells(cell.row, cell.column, cell.rows, cell.columns);
      std::uint8_t borders = 0;
      for (const rtf::TableCell *part : cell.parts)
        borders |= part->borders;
      const rtf::TableCell &first = *cell.parts.front();
      if (padding < 0 && borders == 0 && first.shading.automatic &&
          first.verticalAlign == rtf::TableCell::VerticalAlign::Top)
        continue;
      QTextTableCell qcell = qtable->cellAt(cell.row, cell.column);
      QTextTableCellFormat format = qcell.format().toTableCellFormat();
      if (!first.shading.automatic)
        format.setBackground(QColor(first.shading.red, first.shading.green, first.shading.blue));
      if (first.verticalAlign == rtf::TableCell::VerticalAlign::Center)
        format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
      else if (first.verticalAlign == rtf::TableCell::VerticalAlign::Bottom)
        format.setVerticalAlignment(QTextCharFormat::AlignBottom);
      if (padding >= 0) {
        format.setLeftPadding(padding);
        format.setRightPadding(padding);
        format.setTopPadding(1);
        format.setBottomPadding(1);
      }
      if (borders != 0) {
        const auto side = [&borders](rtf::CellBorder which) { return borders & which ? 1 : 0; };
        format.setTopBorder(side(rtf::kTopBorder));
        format.setLeftBorder(side(rtf::kLeftBorder));
        format.setBottomBorder(side(rtf::kBottomBorder));
        format.setRightBorder(side(rtf::kRightBorder));
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderBrush(QColor(Qt::black));
      }
      qcell.setFormat(format);
    }
  }

  static constexpr int kMaxCellsPerTable = 400;

  const rtf::Document &source_;
  QTextDocument *doc_;
  std::vector<std::optional<QTextCharFormat>> charFormats_;
  std::vector<std::optional<QTextBlockFormat>> blockFormats_;
  std::vector<std::optional<QTextBlockFormat>> listFormats_;
  int tableCellBudget_;
};

// Plain text: every line a paragraph. Lines go into blocks of many lines joined by line
// separators, and a line longer than a block may hold is carried on in the next block.
void SetPlainText(const std::string &cp1250Text, QTextDocument *target) {
  const QString text = QString::fromUtf8(Cp1250ToUtf8(rtf::NormaliseLineBreaks(cp1250Text)));
  QString shaped;
  shaped.reserve(text.size());
  int lines = 0, chars = 0, word = 0, blocks = 0;
  std::vector<int> continuations;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
      if (i + 2 == text.size()) break; // the line break that closes the stream adds none
      ++i;
      if (++lines >= kMaxBlockLines || chars >= kMaxBlockChars) {
        shaped += QLatin1Char('\n');
        ++blocks;
        lines = chars = 0;
      } else {
        shaped += QChar::LineSeparator;
      }
      word = 0;
      continue;
    }
    if (c.isSpace()) {
      word = 0;
    } else if (++word > kMaxUnbrokenWord) {
      shaped += QChar(0x200B);
      word = 1;
    }
    shaped += c;
    if (++chars >= kMaxBlockChars * 2 && (c.isSpace() || word == kMaxUnbrokenWord)) {
      shaped += QLatin1Char('\n');
      continuations.push_back(++blocks);
      lines = chars = word = 0;
    }
  }
  target->setUndoRedoEnabled(false);
  target->setPlainText(shaped);
  for (const int number : continuations) {
    QTextCursor cursor(target->findBlockByNumber(number));
    QTextBlockFormat format = cursor.blockFormat();
    format.setProperty(kContinuation, true);
    cursor.setBlockFormat(format);
  }
}

QString LineText(const QTextBlock &block) {
  QString text = block.text();
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  text.remove(QChar(0x200B));
  return text;
}

void AppendLine(QStringList &lines, const QTextBlock &block) {
  if (!lines.isEmpty() && block.blockFormat().boolProperty(kContinuation))
    lines.back() += LineText(block);
  else
    lines << LineText(block);
}

// Lines of a frame's text.
void AppendFrame(QStringList &lines, QTextFrame *frame) {
  for (auto it = frame->begin(); !it.atEnd(); ++it) {
    if (QTextFrame *child = it.currentFrame()) {
      if (auto *table = qobject_cast<QTextTable *>(child)) {
        for (int r = 0; r < table->rows(); ++r) {
          QStringList cells;
          for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            QStringList parts;
            for (auto ci = cell.begin(); !ci.atEnd(); ++ci)
              if (ci.currentBlock().isValid()) AppendLine(parts, ci.currentBlock());
            cells << parts.join(QLatin1Char(' '));
          }
          lines << cells.join(QLatin1Char('\t'));
        }
      } else {
        AppendFrame(lines, child);
      }
    } else if (it.currentBlock().isValid()) {
      // A document that opens with a table has an empty paragraph before it that no
      // producer wrote: Qt cannot start a frame without one.
      auto next = it;
      ++next;
      if (it == frame->begin() && it.currentBlock().text().isEmpty() && !next.atEnd() &&
          next.currentFrame())
        continue;
      AppendLine(lines, it.currentBlock());
    }
  }
}

// Opens the hyperlinks of a read-only view in the desktop's browser or mail program on a
// click, and shows the pointing hand over them.
class LinkOpener : public QObject {
public:
  explicit LinkOpener(QTextEdit *edit) : QObject(edit), edit_(edit) {}

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::MouseMove) {
      const auto *mouse = static_cast<QMouseEvent *>(event);
      const bool overLink = !edit_->anchorAt(mouse->position().toPoint()).isEmpty();
      edit_->viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
    } else if (event->type() == QEvent::MouseButtonPress) {
      pressedAt_ = static_cast<QMouseEvent *>(event)->position().toPoint();
    } else if (event->type() == QEvent::MouseButtonRelease) {
      const auto *mouse = static_cast<QMouseEvent *>(event);
      const QPoint at = mouse->position().toPoint();
      if (mouse->button() != Qt::LeftButton || (at - pressedAt_).manhattanLength() > 4)
        return false;
      const QUrl url(edit_->anchorAt(at));
      // Only what a browser or mail program opens; a document's link never starts a
      // program or opens a local file.
      const QString scheme = url.scheme().toLower();
      if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
          scheme == QLatin1String("mailto"))
        QDesktopServices::openUrl(url);
    }
    return false;
  }

private:
  QTextEdit *edit_;
  QPoint pressedAt_;
};

void EnableLinks(QTextEdit *edit) {
  if (edit->property("velloranLinks").toBool()) return;
  edit->setProperty("velloranLinks", true);
  edit->viewport()->setMouseTracking(true);
  edit->viewport()->installEventFilter(new LinkOpener(edit));
}

} // namespace

void BuildRichText(const rtf::Document &source, QTextDocument *target) {
  Builder(source, target, kMaxTableCells).Build();
}

void LoadTextIntoDocument(const std::string &cp1250Text, QTextDocument *target) {
  if (rtf::IsRichText(cp1250Text)) {
    // RTF is read as stored: rejoining its lines would change the bytes of \bin data, and
    // cutting it at a NUL would lose everything after a picture that holds one.
    BuildRichText(rtf::ReadRtf(cp1250Text), target);
    return;
  }
  SetPlainText(cp1250Text, target);
}

void LoadTextIntoRichEdit(const std::string &cp1250Text, QTextEdit *edit) {
  // Built away from the view, which would otherwise follow every insertion.
  auto *document = new QTextDocument(edit);
  QFont font = edit->document()->defaultFont();
  font.setStyleStrategy(kStyleStrategy);
  document->setDefaultFont(font);
  document->setDocumentMargin(edit->document()->documentMargin());
  LoadTextIntoDocument(cp1250Text, document);
  document->setProperty(kStoredTextProperty,
                        QByteArray(cp1250Text.data(), static_cast<qsizetype>(cp1250Text.size())));
  document->setProperty(kStoredRevisionProperty, document->revision());
  // The view deletes the document it made itself; one of ours goes here.
  QTextDocument *previous = edit->document();
  const bool ours = previous->parent() == edit;
  edit->setAcceptRichText(rtf::IsRichText(cp1250Text));
  edit->setDocument(document);
  if (ours) delete previous;
  EnableLinks(edit);
}

bool BuildPrintableDocument(const QTextDocument &shown, QTextDocument *target, size_t maxChars) {
  const QVariant stored = shown.property(kStoredTextProperty);
  if (!stored.isValid() || shown.property(kStoredRevisionProperty).toInt() != shown.revision())
    return false;
  // Built again from the stored text, not copied from the view: copying would lay out the
  // whole view first, and the copy can stop where the limit is.
  const QByteArray bytes = stored.toByteArray();
  const std::string text(bytes.constData(), static_cast<size_t>(bytes.size()));
  target->setDefaultFont(shown.defaultFont());
  if (rtf::IsRichText(text)) {
    rtf::Document model = rtf::ReadRtf(text);
    const size_t total = rtf::PrintedChars(model);
    if (total > maxChars) rtf::KeepFirstChars(model, maxChars, total);
    Builder(model, target, kMaxPrintedTableCells).Build();
  } else {
    const std::string plain = Cp1250ToUtf8(rtf::NormaliseLineBreaks(text));
    if (plain.size() > maxChars) {
      size_t cut = plain.rfind('\n', maxChars);
      if (cut == std::string::npos || cut < maxChars / 2) cut = maxChars;
      while (cut > 0 && (static_cast<unsigned char>(plain[cut]) & 0xC0) == 0x80)
        --cut;
      std::string kept = Utf8ToCp1250(plain.substr(0, cut));
      kept += "\r\n";
      kept += Utf8ToCp1250(rtf::PrintLimitNotice(cut, plain.size()));
      SetPlainText(kept, target);
    } else {
      SetPlainText(text, target);
    }
  }
  return true;
}

QString RichTextPlainText(const QTextDocument &document) {
  QStringList lines;
  AppendFrame(lines, document.rootFrame());
  while (!lines.isEmpty() && lines.back().isEmpty())
    lines.removeLast();
  return lines.join(QLatin1Char('\n'));
}

} // namespace velloran
