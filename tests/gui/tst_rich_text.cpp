// Stored comments and notes in a rich text view: plain text against rich text, and what the
// QTextDocument built from real producers' RTF carries.
#include "support/rich_text.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

using namespace velloran;

namespace {

// Reads a fixture from the test data's rtf directory; a missing file stops the whole run through
// qFatal instead of failing one test.
std::string Fixture(const char *name) {
  QFile file(QStringLiteral(VELLORAN_TEST_DATA "/rtf/") + QLatin1String(name));
  if (!file.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", name);
  const QByteArray bytes = file.readAll();
  // The explicit size keeps every byte, NULs included.
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// The character format of the first fragment holding `needle`.
QTextCharFormat FormatOf(const QTextDocument &doc, const QString &needle) {
  // Walks every fragment of every block; the needle must lie inside one fragment, so text split
  // across two formats is not found.
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().text().contains(needle)) return it.fragment().charFormat();
  // QFAIL returns from the function it is written in, which must return void; the immediately
  // called lambda records the failure and this function goes on to return a default format.
  [&] { QFAIL(qPrintable(QStringLiteral("no fragment with ") + needle)); }();
  return {};
}

// Returns an invalid block when nothing matches; callers test isValid or see their comparison
// fail.
QTextBlock BlockOf(const QTextDocument &doc, const QString &needle) {
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    if (b.text().contains(needle)) return b;
  return {};
}

// Asks for the frame at the start of each block in document order and returns the first that is a
// table.
QTextTable *FirstTable(const QTextDocument &doc) {
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    if (auto *t = qobject_cast<QTextTable *>(doc.frameAt(b.position()))) return t;
  return nullptr;
}

// Counts image fragments whose resource loads as a non-null QImage; size receives the displayed
// size of the last one counted.
int ImageCount(const QTextDocument &doc, QSizeF *size = nullptr) {
  int count = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      if (!f.isImageFormat()) continue;
      const QTextImageFormat image = f.toImageFormat();
      const QVariant resource = doc.resource(QTextDocument::ImageResource, QUrl(image.name()));
      // An image name with no drawable resource is not counted.
      if (resource.value<QImage>().isNull()) continue;
      ++count;
      if (size) *size = QSizeF(image.width(), image.height());
    }
  return count;
}

} // namespace

class TestRichText : public QObject {
  Q_OBJECT
private slots:
  void plainOrRich_data();
  void plainOrRich();
  void plainTextLinesAndCodePage();
  void richEditFormatting();
  void libreOfficeDocument();
  void listMarksAsTheFileNumbersThem();
  void hyperlinksStayLinks();
  void printingStopsWithANotice();
  void tabStopsFromTheLineStart();
  void tableCells();
  void mergedCellsAndBorders();
  void nestedTable();
  void jpegPicture();
  void cliPlainText();
  void hostileInputGivesAPane();
};

void TestRichText::plainOrRich_data() {
  QTest::addColumn<QByteArray>("stored");
  QTest::addColumn<QString>("shown");
  QTest::newRow("rtf") << QByteArray("{\\rtf1 {\\b bold} text}") << QStringLiteral("bold text");
  // The magic word is matched without regard to case.
  QTest::newRow("upper-case magic") << QByteArray("{\\RTF1 x\\par y}") << QStringLiteral("x\ny");
  QTest::newRow("leading space is plain")
      << QByteArray(" {\\rtf1 x}") << QStringLiteral(" {\\rtf1 x}");
  QTest::newRow("byte-order mark is plain")
      << QByteArray("\xEF\xBB\xBF{\\rtf1 x}") << QString::fromUtf8("ď»ż{\\rtf1 x}");
  // Plain text is decoded through code page 1250, so byte 0xB3 shows as "ł".
  QTest::newRow("plain") << QByteArray("zwyk\xb3y") << QString::fromUtf8("zwykły");
  QTest::newRow("empty") << QByteArray() << QString();
  // Text ends at the first NUL, even though all 5 bytes are passed.
  QTest::newRow("ends at NUL") << QByteArray("ab\0cd", 5) << QStringLiteral("ab");
}

void TestRichText::plainOrRich() {
  QFETCH(QByteArray, stored);
  QFETCH(QString, shown);
  QTextEdit edit;
  // Starting with text already loaded checks that each load replaces it; the empty row must leave
  // the view empty.
  edit.setPlainText(QStringLiteral("previous comment"));
  LoadTextIntoRichEdit(stored.toStdString(), &edit);
  QCOMPARE(edit.toPlainText(), shown);
}

void TestRichText::plainTextLinesAndCodePage() {
  QTextEdit edit;
  // "\r", "\n" and "\r\n" each end a line, a blank line is kept, and the final "\r\n" adds no
  // empty line.
  LoadTextIntoRichEdit("Za\xbf\xf3\xb3\xe6\rb\nc\r\n\r\nd\r\n", &edit);
  QTextDocument *doc = edit.document();
  // Lines of plain text are lines of one block: they look the same and lay out far faster.
  QCOMPARE(RichTextPlainText(*doc), QString::fromUtf8("Zażółć\nb\nc\n\nd"));
  QVERIFY(doc->begin().text().startsWith(QString::fromUtf8("Zażółć")));
  // Plain text carries no formatting of its own, even after a rich comment was shown.
  LoadTextIntoRichEdit("{\\rtf1\\b bold}", &edit);
  LoadTextIntoRichEdit("plain", &edit);
  QCOMPARE(FormatOf(*edit.document(), "plain").fontWeight(), int(QFont::Normal));
}

void TestRichText::richEditFormatting() {
  QTextDocument doc;
  LoadTextIntoDocument(Fixture("richedit_cp1250.rtf"), &doc);
  QCOMPARE(FormatOf(doc, "Pogrubiony").fontWeight(), int(QFont::Bold));
  QCOMPARE(FormatOf(doc, " i ").fontWeight(), int(QFont::Normal));
  QVERIFY(FormatOf(doc, "kursywa").fontItalic());
  QVERIFY(FormatOf(doc, QString::fromUtf8("podkreślenie")).fontUnderline());
  QVERIFY(FormatOf(doc, QString::fromUtf8("skreślenie")).fontStrikeOut());
  QCOMPARE(FormatOf(doc, "Czerwony").foreground().color(), QColor(255, 0, 0));
  QCOMPARE(FormatOf(doc, "zielony").foreground().color(), QColor(0, 128, 0));
  // The fixture's text is 10 point.
  QCOMPARE(FormatOf(doc, "Pogrubiony").fontPointSize(), 10.0);
  // "Arial CE" is the code-page variant of Arial.
  QCOMPARE(FormatOf(doc, "Pogrubiony").fontFamilies().toStringList(),
           QStringList{QStringLiteral("Arial")});
  QVERIFY(BlockOf(doc, QString::fromUtf8("Wyśrodkowany")).blockFormat().alignment() &
          Qt::AlignHCenter);
  QVERIFY(BlockOf(doc, "Do prawej").blockFormat().alignment() & Qt::AlignRight);
  // Code page text inside the RTF is decoded: the full Polish pangram must appear in one block.
  QVERIFY(BlockOf(doc, QString::fromUtf8("Zażółć gęślą jaźń")).isValid());
  // A manual line break stays inside its paragraph as U+2028 instead of starting a new block.
  QVERIFY(BlockOf(doc, "druga linia").text().contains(QChar::LineSeparator));
}

void TestRichText::libreOfficeDocument() {
  QTextDocument doc;
  LoadTextIntoDocument(Fixture("libreoffice_formatting.rtf"), &doc);
  QCOMPARE(FormatOf(doc, "Czerwony").foreground().color(), QColor(255, 0, 0));
  // The yellow is the fragment's background, not its text colour.
  QCOMPARE(FormatOf(doc, QString::fromUtf8("Żółte")).background().color(), QColor(255, 255, 0));
  QVERIFY(BlockOf(doc, QString::fromUtf8("Żółte")).blockFormat().alignment() & Qt::AlignRight);
  QSizeF size;
  QCOMPARE(ImageCount(doc, &size), 1);
  QCOMPARE(size, QSizeF(48, 24)); // 720 x 360 twips
}

void TestRichText::listMarksAsTheFileNumbersThem() {
  // Both producers' lists must come out the same: the mark as text, a tab, then the item.
  for (const char *file : {"richedit_cp1250.rtf", "libreoffice_formatting.rtf"}) {
    QTextDocument doc;
    LoadTextIntoDocument(Fixture(file), &doc);
    const QTextBlock first = BlockOf(doc, "pierwszy");
    QVERIFY2(first.text().startsWith(QString::fromUtf8("•\tpierwszy")), file);
    QVERIFY2(BlockOf(doc, "dwa").text().startsWith(QStringLiteral("2.\tdwa")), file);
    // The mark hangs left of the text, which starts at the list's indent.
    const QTextBlockFormat item = first.blockFormat();
    // A negative first-line indent together with a first tab stop at minus that indent puts the
    // mark in the hanging part and the item's text at the list's indent.
    QVERIFY2(item.textIndent() < 0, file);
    QVERIFY2(!item.tabPositions().isEmpty(), file);
    QCOMPARE(item.tabPositions().first().position, -item.textIndent());
    // The paragraph after the list starts on its own line in the plain text.
    QVERIFY(RichTextPlainText(doc).contains(QString::fromUtf8("\nZażółć gęślą jaźń")));
  }
}

void TestRichText::hyperlinksStayLinks() {
  QTextDocument doc;
  // The field instruction gives the href and the field result gives the anchored text; text after
  // the field is not a link.
  LoadTextIntoDocument("{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"https://example.org/a\" "
                       "}{\\fldrslt the act}} now}",
                       &doc);
  const QTextCharFormat link = FormatOf(doc, "the act");
  QVERIFY(link.isAnchor());
  QCOMPARE(link.anchorHref(), QStringLiteral("https://example.org/a"));
  QVERIFY(!FormatOf(doc, "now").isAnchor());
}

void TestRichText::tabStopsFromTheLineStart() {
  // Pandoc writes bullets as text: "\\li360\\fi-360 \\bullet\\tx360\\tab item".
  QTextDocument doc;
  LoadTextIntoDocument(Fixture("pandoc.rtf"), &doc);
  const QTextBlockFormat item = BlockOf(doc, "pierwszy").blockFormat();
  // 360 twips / 15 twips per pixel = 24 pixels.
  QCOMPARE(item.leftMargin(), 24.0);
  QCOMPARE(item.textIndent(), -24.0);
  QVERIFY(!item.tabPositions().isEmpty());
  QCOMPARE(item.tabPositions().first().position, 24.0);
  // \tx4320 is counted from the line start while the paragraph is indented by \li1440, so the tab
  // lands at (4320 - 1440) / 15 = 192 pixels from the text's left edge, as a right tab because of
  // \tqr.
  LoadTextIntoDocument("{\\rtf1\\li1440\\tqr\\tx4320 a\\tab b}", &doc);
  const QTextOption::Tab right = doc.begin().blockFormat().tabPositions().value(0);
  QCOMPARE(right.position, (4320 - 1440) / 15.0);
  QCOMPARE(right.type, QTextOption::RightTab);
}

void TestRichText::tableCells() {
  QTextDocument doc;
  LoadTextIntoDocument(Fixture("wordpad_table.rtf"), &doc);
  QTextTable *table = FirstTable(doc);
  QVERIFY(table);
  QCOMPARE(table->rows(), 2);
  QCOMPARE(table->columns(), 3);
  QCOMPARE(table->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("Nazwa"));
  // Cells are addressed by row and column: row 1, column 2 holds the date.
  QCOMPARE(table->cellAt(1, 2).firstCursorPosition().block().text(), QStringLiteral("2019-03-07"));
  const auto widths = table->format().columnWidthConstraints();
  QCOMPARE(widths.size(), 3);
  // Column widths are converted from twips at 15 per pixel, 2000 / 15 for the first.
  QCOMPARE(widths[0].rawValue(), 2000 / 15.0);
  QVERIFY(BlockOf(doc, "Po tabeli").isValid());
  // The paragraph after the table must not be inside it.
  QVERIFY(!qobject_cast<QTextTable *>(doc.frameAt(BlockOf(doc, "Po tabeli").position())));
}

void TestRichText::mergedCellsAndBorders() {
  QTextDocument doc;
  LoadTextIntoDocument(Fixture("abiword_merged_cells.rtf"), &doc);
  QTextTable *table = FirstTable(doc);
  QVERIFY(table);
  QCOMPARE(table->columns(), 3);
  const QTextTableCell wide = table->cellAt(0, 0);
  // The first cell spans two columns, so "C1" is in column 2 of the same row.
  QCOMPARE(wide.columnSpan(), 2);
  QCOMPARE(wide.firstCursorPosition().block().text(), QStringLiteral("Scalone dwie kolumny"));
  QCOMPARE(table->cellAt(0, 2).firstCursorPosition().block().text(), QStringLiteral("C1"));
  const QTextTableCell tall = table->cellAt(1, 0);
  // The cell below spans two rows; row 2 keeps its own cell at column 1.
  QCOMPARE(tall.rowSpan(), 2);
  QCOMPARE(table->cellAt(2, 1).firstCursorPosition().block().text(), QStringLiteral("B3"));
  // AbiWord draws every side; \trgaph36 is the padding beside the text.
  const QTextTableCellFormat boxed = tall.format().toTableCellFormat();
  QCOMPARE(boxed.leftBorder(), 1.0);
  QCOMPARE(boxed.bottomBorder(), 1.0);
  // 36 twips / 15 = 2.4 pixels of padding.
  QCOMPARE(boxed.leftPadding(), 36 / 15.0);

  // Pandoc rules off the header row and nothing else.
  LoadTextIntoDocument(Fixture("pandoc_table.rtf"), &doc);
  table = FirstTable(doc);
  QVERIFY(table);
  // The table draws no frame of its own; only the header cells carry a bottom rule.
  QCOMPARE(table->format().border(), 0.0);
  const QTextTableCellFormat header = table->cellAt(0, 0).format().toTableCellFormat();
  QCOMPARE(header.bottomBorder(), 1.0);
  QCOMPARE(header.topBorder(), 0.0);
  QCOMPARE(table->cellAt(1, 0).format().toTableCellFormat().bottomBorder(), 0.0);

  // Shading and vertical alignment of a cell.
  LoadTextIntoDocument("{\\rtf1{\\colortbl;\\red255\\green255\\blue0;}\\trowd\\clvertalb"
                       "\\clcbpat1\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row}",
                       &doc);
  table = FirstTable(doc);
  QVERIFY(table);
  const QTextTableCellFormat shaded = table->cellAt(0, 0).format().toTableCellFormat();
  QCOMPARE(shaded.background().color(), QColor(255, 255, 0));
  QCOMPARE(shaded.verticalAlignment(), QTextCharFormat::AlignBottom);
  QCOMPARE(table->cellAt(0, 1).format().background().style(), Qt::NoBrush);
}

void TestRichText::nestedTable() {
  QTextDocument doc;
  LoadTextIntoDocument(Fixture("abiword_nested_table.rtf"), &doc);
  QTextTable *outer = FirstTable(doc);
  QVERIFY(outer);
  // The inner table is found from one of its cell's texts, since FirstTable returns the outer one.
  auto *inner = qobject_cast<QTextTable *>(doc.frameAt(BlockOf(doc, "wewn 4").position()));
  QVERIFY(inner);
  QCOMPARE(inner->parentFrame(), outer);
  QCOMPARE(inner->columns(), 2);
  QCOMPARE(inner->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("wewn 4"));
  // AbiWord gives the inner table the outer one's widths; it is kept to its cell.
  qreal innerWidth = 0;
  for (const QTextLength &width : inner->format().columnWidthConstraints())
    innerWidth += width.rawValue();
  // The inner columns together may not be wider than the outer table's second column, which holds
  // them.
  QVERIFY(innerWidth <= outer->format().columnWidthConstraints().at(1).rawValue());
  // Text after the inner table is back in the outer table's frame.
  QCOMPARE(doc.frameAt(BlockOf(doc, "Zewnętrzna C").position()), outer);
}

void TestRichText::jpegPicture() {
  QImage picture(30, 20, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  QVERIFY(picture.save(&buffer, "JPEG"));
  // The picture is embedded as the hex of a real JPEG, and \picw/\pich give its 30 x 20 size.
  const QByteArray rtf = "{\\rtf1 x{\\pict\\jpegblip\\picw30\\pich20 " + jpeg.toHex() + "}y}";
  QTextDocument doc;
  LoadTextIntoDocument(rtf.toStdString(), &doc);
  QSizeF size;
  QCOMPARE(ImageCount(doc, &size), 1);
  QCOMPARE(size, QSizeF(30, 20));
  // Damaged picture data, or a format Qt cannot draw, leaves a box in the picture's place.
  LoadTextIntoDocument("{\\rtf1 x{\\pict\\pngblip\\picwgoal600\\pichgoal300 0102}y}", &doc);
  QCOMPARE(ImageCount(doc, &size), 1);
  QCOMPARE(size, QSizeF(40, 20));
  // The picture takes one U+FFFC position in the text between "x" and "y".
  QCOMPARE(doc.toPlainText(), QStringLiteral("x\uFFFCy"));
}

void TestRichText::cliPlainText() {
  QTextDocument doc;
  LoadTextIntoDocument(Fixture("wordpad_table.rtf"), &doc);
  // Cells are joined by tabs and rows by line breaks; code-page, Cyrillic and symbol characters
  // come through.
  QCOMPARE(RichTextPlainText(doc),
           QString::fromUtf8("Notatka: Łódź, ważne, niebieskie.\nПривет i café €•\n"
                             "Akapit z wcięciem.\nNr\tNazwa\tTermin\n1\tWniosek\t2019-03-07\n"
                             "Po tabeli."));
  LoadTextIntoDocument("{\\rtf1\\trowd\\cellx1000\\intbl a\\cell\\row\\pard b\\par}", &doc);
  // A one-cell table followed by a paragraph gives "a", then "b" on the next line.
  QCOMPARE(RichTextPlainText(doc), QStringLiteral("a\nb"));
  LoadTextIntoDocument(Fixture("richedit_cp1250.rtf"), &doc);
  QVERIFY(RichTextPlainText(doc).contains(QString::fromUtf8("•\tpierwszy\n•\tdrugi\n1.\tjeden")));
}

void TestRichText::hostileInputGivesAPane() {
  QTextEdit edit;
  // 100000 unclosed braces must still show "ab".
  std::string deep = "{\\rtf1 a" + std::string(100000, '{') + "b";
  LoadTextIntoRichEdit(deep, &edit);
  QCOMPARE(edit.toPlainText(), QStringLiteral("ab"));
  std::string wide = "{\\rtf1\\trowd";
  for (int i = 0; i < 5000; ++i)
    wide += "\\cellx" + std::to_string(i * 10 + 10) + "\\intbl x\\cell";
  wide += "\\row\\fs999999999 big\\li-99999 \\picscalex1000{\\pict\\pngblip 89504e47}}";
  LoadTextIntoRichEdit(wide, &edit);
  QTextTable *table = FirstTable(*edit.document());
  QVERIFY(table);
  // 5000 cells in one row are cut to 63 columns, and the extreme font size, indent and picture
  // scale after the row still leave "big" visible.
  QCOMPARE(table->columns(), 63);
  QVERIFY(edit.toPlainText().contains(QStringLiteral("big")));
  // A long table is a stack of short tables; past the document's budget of cells the rows
  // are tab-separated lines, none lost.
  std::string tall = "{\\rtf1 ";
  // 500 rows of 50 cells each, 25000 cells, with only the first cell of each row filled.
  for (int r = 0; r < 500; ++r) {
    tall += "\\trowd";
    for (int c = 0; c < 50; ++c)
      tall += "\\cellx" + std::to_string(c * 100 + 100);
    tall += "\\intbl r" + std::to_string(r) + "\\cell";
    for (int c = 1; c < 50; ++c)
      tall += "\\intbl\\cell";
    tall += "\\row";
  }
  tall += "\\pard after}";
  LoadTextIntoRichEdit(tall, &edit);
  table = FirstTable(*edit.document());
  QVERIFY(table);
  // The first of the stacked tables holds 8 rows.
  QCOMPARE(table->rows(), 8);
  const QString tallText = RichTextPlainText(*edit.document());
  QVERIFY(tallText.contains(QStringLiteral("r399\t")));
  // From row 400 on, rows are lines: the name, 49 tabs for the empty cells, then a line break, and
  // "after" still follows the last row.
  QVERIFY(tallText.contains(QStringLiteral("\nr400") + QString(49, QLatin1Char('\t')) +
                            QStringLiteral("\nr401")));
  QVERIFY(tallText.endsWith(QStringLiteral("r499") + QString(49, QLatin1Char('\t')) +
                            QStringLiteral("\nafter")));
  // A word too long to break gets invisible break opportunities, in both kinds of text.
  const std::string word(100000, 'w');
  // Once as plain text and once as RTF.
  for (const std::string &stored : {word, "{\\rtf1 " + word + "}"}) {
    LoadTextIntoRichEdit(stored, &edit);
    QString shown = edit.toPlainText();
    // At least 40 zero-width spaces (U+200B) are placed in the shown text, while RichTextPlainText
    // returns the word without them.
    QVERIFY(shown.count(QChar(0x200B)) >= 40);
    QCOMPARE(RichTextPlainText(*edit.document()), QString::fromStdString(word));
  }
}

void TestRichText::printingStopsWithANotice() {
  QTemporaryDir dir;
  QTextEdit edit;
  std::string notes;
  // 400 lines, too long to print in full, written once as plain text and once as RTF.
  for (int i = 0; i < 400; ++i)
    notes += "Linia " + std::to_string(i) + "\r\n";
  for (const std::string &stored : {notes, "{\\rtf1 " + notes + "}"}) {
    LoadTextIntoRichEdit(stored, &edit);
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("notes.pdf")));
    QTextDocument printed;
    QVERIFY(BuildPrintableDocument(*edit.document(), &printed, 1000));
    printed.print(&printer);
    const QString text = RichTextPlainText(printed);
    QVERIFY(text.startsWith(QStringLiteral("Linia 0")));
    QVERIFY(!text.contains(QStringLiteral("Linia 399")));
    QVERIFY(text.endsWith(QStringLiteral("limit wydruku.]")));
    QVERIFY(QFileInfo(printer.outputFileName()).size() > 0);
  }
  // A view emptied since (a new procedure's empty notes) prints as it is, not the old text.
  edit.clear();
  QTextDocument printed;
  // An emptied view makes BuildPrintableDocument return false instead of printing the earlier
  // text.
  QVERIFY(!BuildPrintableDocument(*edit.document(), &printed));
}

QTEST_MAIN(TestRichText)
#include "tst_rich_text.moc"
