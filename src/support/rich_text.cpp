// Turns the RTF reader's document model into a QTextDocument. Lengths come in twips and go
// out in pixels at 96 per inch (15 twips each), the resolution the views are laid out for.
#include "support/rich_text.h"

#include "support/cp1250.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <map>

namespace velloran {
namespace {

constexpr int kMaxImagePixels = 4000;

qreal Pixels(int twips) { return twips / 15.0; }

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
  return out;
}

QTextListFormat::Style ListStyle(const rtf::ListMark &mark) {
  switch (mark.kind) {
  case rtf::ListKind::Decimal:
    return QTextListFormat::ListDecimal;
  case rtf::ListKind::LowerAlpha:
    return QTextListFormat::ListLowerAlpha;
  case rtf::ListKind::UpperAlpha:
    return QTextListFormat::ListUpperAlpha;
  case rtf::ListKind::LowerRoman:
    return QTextListFormat::ListLowerRoman;
  case rtf::ListKind::UpperRoman:
    return QTextListFormat::ListUpperRoman;
  case rtf::ListKind::Bullet:
    break;
  }
  switch (mark.level % 3) {
  case 1:
    return QTextListFormat::ListCircle;
  case 2:
    return QTextListFormat::ListSquare;
  default:
    return QTextListFormat::ListDisc;
  }
}

// Numbered marks keep the producer's punctuation: "1)" gives the suffix ")", "(a)" both.
void SetAffixes(QTextListFormat &format, const std::string &markText) {
  const QString text = QString::fromUtf8(markText);
  qsizetype first = 0;
  while (first < text.size() && !text[first].isLetterOrNumber())
    ++first;
  qsizetype last = text.size();
  while (last > first && !text[last - 1].isLetterOrNumber())
    --last;
  if (first >= text.size()) {
    format.setNumberSuffix(QStringLiteral("."));
    return;
  }
  format.setNumberPrefix(text.left(first));
  format.setNumberSuffix(text.mid(last));
}

class Builder {
public:
  Builder(const rtf::Document &source, QTextDocument *target) : source_(source), doc_(target) {}

  void Build() {
    doc_->clear();
    // A view of a stored text has nothing to undo; recording every insertion would cost
    // more than building the document.
    const bool undo = doc_->isUndoRedoEnabled();
    doc_->setUndoRedoEnabled(false);
    QTextCursor cursor(doc_);
    cursor.beginEditBlock();
    AddBlocks(cursor);
    cursor.endEditBlock();
    doc_->setUndoRedoEnabled(undo);
  }

private:
  void AddBlocks(QTextCursor &cursor) {
    Flow flow;
    for (const rtf::Block &block : source_.blocks) {
      if (const auto *p = std::get_if<rtf::Paragraph>(&block)) {
        AddParagraph(cursor, flow, *p);
      } else {
        AddTable(cursor, flow, std::get<rtf::Table>(block));
        flow.oldStyleLists.clear();
      }
    }
  }

  // Paragraphs written one after another into one frame: the document or a table cell.
  struct Flow {
    bool needBlock = false;
    std::map<std::pair<int, int>, QTextList *> lists;         // (\ls, level)
    std::map<std::pair<int, int>, QTextList *> oldStyleLists; // (kind, level), until a gap
  };

  QTextBlockFormat BlockFormat(const rtf::Paragraph &p) const {
    QTextBlockFormat f;
    switch (p.format.align) {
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
    f.setLeftMargin(std::max(0.0, Pixels(p.format.leftIndent)));
    f.setRightMargin(std::max(0.0, Pixels(p.format.rightIndent)));
    f.setTextIndent(Pixels(p.format.firstIndent));
    f.setTopMargin(Pixels(p.format.spaceBefore));
    f.setBottomMargin(Pixels(p.format.spaceAfter));
    const int sl = p.format.lineSpacing;
    if (sl > 0 && p.format.lineMultiple)
      f.setLineHeight(sl * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    else if (sl < 0)
      f.setLineHeight(Pixels(-sl), QTextBlockFormat::FixedHeight);
    else if (sl > 0)
      f.setLineHeight(Pixels(sl), QTextBlockFormat::MinimumHeight);
    // Word processors stop a hanging indent's first tab at the indent itself.
    std::vector<rtf::ParaFormat::Tab> stops = p.format.tabs;
    if (p.format.firstIndent < 0 && p.format.leftIndent > 0 && !p.list.present)
      stops.push_back({p.format.leftIndent, rtf::ParaFormat::TabKind::Left});
    std::sort(stops.begin(), stops.end(),
              [](const auto &a, const auto &b) { return a.position < b.position; });
    // RTF measures tab stops from the page margin, Qt from where the first line starts.
    const int lineStart = p.format.leftIndent + p.format.firstIndent;
    QList<QTextOption::Tab> tabs;
    for (const auto &stop : stops) {
      if (stop.position <= lineStart) continue;
      QTextOption::TabType type = QTextOption::LeftTab;
      if (stop.kind == rtf::ParaFormat::TabKind::Right) type = QTextOption::RightTab;
      if (stop.kind == rtf::ParaFormat::TabKind::Center) type = QTextOption::CenterTab;
      if (stop.kind == rtf::ParaFormat::TabKind::Decimal) type = QTextOption::DelimiterTab;
      tabs.append(QTextOption::Tab(Pixels(stop.position - lineStart), type, QLatin1Char('.')));
    }
    if (!tabs.isEmpty()) f.setTabPositions(tabs);
    if (p.list.present) {
      // The list's own indent holds the mark; the paragraph keeps what lies beyond it.
      const qreal listIndent = doc_->indentWidth() * (p.list.level + 1);
      f.setLeftMargin(std::max(0.0, Pixels(p.format.leftIndent) - listIndent));
      f.setTextIndent(0);
    }
    return f;
  }

  void AddParagraph(QTextCursor &cursor, Flow &flow, const rtf::Paragraph &p) {
    const QTextBlockFormat blockFormat = BlockFormat(p);
    const QTextCharFormat firstFormat =
        p.runs.empty() ? QTextCharFormat() : ToCharFormat(p.runs.front().format);
    if (flow.needBlock) {
      cursor.insertBlock(blockFormat, firstFormat);
    } else {
      cursor.setBlockFormat(blockFormat);
      cursor.setBlockCharFormat(firstFormat);
    }
    flow.needBlock = true;
    AddToList(cursor, flow, p);
    int wordLength = 0;
    for (const rtf::Run &run : p.runs) {
      if (run.image >= 0) {
        AddImage(cursor, run);
        continue;
      }
      cursor.insertText(BreakOverlongWords(QString::fromUtf8(run.text), wordLength),
                        ToCharFormat(run.format));
    }
  }

  void AddToList(QTextCursor &cursor, Flow &flow, const rtf::Paragraph &p) {
    if (!p.list.present) {
      flow.oldStyleLists.clear();
      return;
    }
    auto &lists = p.list.listId > 0 ? flow.lists : flow.oldStyleLists;
    const std::pair<int, int> key{p.list.listId > 0 ? p.list.listId : static_cast<int>(p.list.kind),
                                  p.list.level};
    const auto it = lists.find(key);
    if (it != lists.end()) {
      it->second->add(cursor.block());
      return;
    }
    QTextListFormat format;
    format.setStyle(ListStyle(p.list));
    format.setIndent(p.list.level + 1);
    if (p.list.kind != rtf::ListKind::Bullet) SetAffixes(format, p.list.text);
    lists[key] = cursor.createList(format);
  }

  void AddImage(QTextCursor &cursor, const rtf::Run &run) {
    const rtf::Image &image = source_.images[static_cast<size_t>(run.image)];
    QImage picture;
    const char *format = image.type == rtf::Image::Type::Png ? "PNG" : "JPEG";
    if (!picture.loadFromData(reinterpret_cast<const uchar *>(image.data.data()),
                              static_cast<int>(image.data.size()), format) ||
        picture.isNull())
      return;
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

  void AddTable(QTextCursor &cursor, Flow &flow, const rtf::Table &table) {
    int columns = 0;
    for (const auto &row : table.rows)
      columns = std::max(columns, static_cast<int>(row.cells.size()));
    if (columns == 0) return;
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderBrush(QColor(128, 128, 128));
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(3);
    format.setAlignment(Qt::AlignLeft);
    const auto &edges = table.rows.front().cellRightEdges;
    if (static_cast<int>(edges.size()) == columns) {
      QList<QTextLength> widths;
      int left = 0;
      bool valid = true;
      for (int edge : edges) {
        if (edge <= left) valid = false;
        widths.append(QTextLength(QTextLength::FixedLength, Pixels(edge - left)));
        left = edge;
      }
      if (valid) format.setColumnWidthConstraints(widths);
    }
    // Qt lays out big tables slowly (seconds for tens of thousands of cells), so a document
    // gets a budget of cells; rows beyond it are shown as tab-separated paragraphs.
    const int tableRows = static_cast<int>(
        std::min<size_t>(table.rows.size(), static_cast<size_t>(tableCellBudget_ / columns)));
    tableCellBudget_ -= tableRows * columns;
    if (tableRows > 0) {
      QTextTable *qtable = cursor.insertTable(tableRows, columns, format);
      FillTable(qtable, table, tableRows);
      cursor = doc_->rootFrame()->lastCursorPosition();
      flow.needBlock = false; // the table leaves an empty paragraph after itself
    }
    for (size_t r = static_cast<size_t>(tableRows); r < table.rows.size(); ++r) {
      rtf::Paragraph line;
      const auto &cells = table.rows[r].cells;
      for (size_t c = 0; c < cells.size(); ++c) {
        if (c > 0) line.runs.push_back(rtf::Run{"\t", {}, -1});
        for (const rtf::Paragraph &p : cells[c].paragraphs) {
          if (c == 0) line.format = p.format;
          for (const rtf::Run &run : p.runs)
            if (run.image < 0) line.runs.push_back(run);
        }
      }
      AddParagraph(cursor, flow, line);
    }
  }

  void FillTable(QTextTable *qtable, const rtf::Table &table, int rows) {
    for (int r = 0; r < rows; ++r) {
      const auto &cells = table.rows[static_cast<size_t>(r)].cells;
      for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
        QTextCursor cellCursor = qtable->cellAt(r, c).firstCursorPosition();
        Flow flow;
        for (const rtf::Paragraph &p : cells[static_cast<size_t>(c)].paragraphs)
          AddParagraph(cellCursor, flow, p);
      }
    }
  }

  static constexpr int kMaxTableCells = 5000;

  const rtf::Document &source_;
  QTextDocument *doc_;
  int tableCellBudget_ = kMaxTableCells;
};

QString LineText(const QTextBlock &block) {
  QString text = block.text();
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  text.remove(QChar(0x200B));
  if (QTextList *list = block.textList()) {
    // Qt draws bullets instead of giving them as item text.
    QString mark;
    switch (list->format().style()) {
    case QTextListFormat::ListDisc:
      mark = QString(QChar(0x2022));
      break;
    case QTextListFormat::ListCircle:
      mark = QString(QChar(0x25E6));
      break;
    case QTextListFormat::ListSquare:
      mark = QString(QChar(0x25AA));
      break;
    default:
      mark = list->itemText(block);
      break;
    }
    text = mark + QLatin1Char('\t') + text;
  }
  return text;
}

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
              if (ci.currentBlock().isValid()) parts << LineText(ci.currentBlock());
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
      lines << LineText(it.currentBlock());
    }
  }
}

} // namespace

void BuildRichText(const rtf::Document &source, QTextDocument *target) {
  Builder(source, target).Build();
}

void LoadTextIntoDocument(const std::string &cp1250Text, QTextDocument *target) {
  const std::string stream = rtf::NormaliseLineBreaks(cp1250Text);
  if (rtf::IsRichText(cp1250Text)) {
    BuildRichText(rtf::ReadRtf(stream), target);
    return;
  }
  // Plain text: every line a paragraph; the line break that closes the stream adds none.
  QString text = QString::fromUtf8(Cp1250ToUtf8(stream));
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  int wordLength = 0;
  target->setPlainText(BreakOverlongWords(text, wordLength));
}

void LoadTextIntoRichEdit(const std::string &cp1250Text, QTextEdit *edit) {
  edit->clear();
  edit->setAcceptRichText(rtf::IsRichText(cp1250Text));
  LoadTextIntoDocument(cp1250Text, edit->document());
}

QString RichTextPlainText(const QTextDocument &document) {
  QStringList lines;
  AppendFrame(lines, document.rootFrame());
  while (!lines.isEmpty() && lines.back().isEmpty())
    lines.removeLast();
  return lines.join(QLatin1Char('\n'));
}

} // namespace velloran
