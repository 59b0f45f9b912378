// Tree and diagram printing on a recording printer, and real pages through a PDF printer.
#include "diagram/diagram_view.h"
#include "dialogs/dialog_kit.h"
#include "print/print.h"
#include "print/print_common.h"
#include "print/print_diagram.h"
#include "print/print_job.h"
#include "print/print_tree.h"
#include "print/printer_canvas.h"
#include "print/recording_canvas.h"
#include "support/cp1250.h"
#include "support/datetime.h"
#include "support/error_log.h"
#include "support/qt_text.h"
#include "tree/node_tree.h"

#include "gui/modal_test_support.h"
#include "iep_writer.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QMenu>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <map>

using namespace velloran;
using Op = RecordingCanvas::Op;

namespace {

constexpr int kPpi = 600; // printer; the offscreen screen has 96

int X(int v) { return MulDiv(v, kPpi, 96); }
int Y(int v) { return MulDiv(v, kPpi, 96); }

// Image lists whose pictures are solid squares, so a copied cell shows which one it was.
PrintImageList SolidList(QSize size) {
  return {size, [size](int index, qreal dpr) {
            QPixmap pm(size * dpr);
            pm.setDevicePixelRatio(dpr);
            pm.fill(QColor::fromHsv((index * 37) % 360, 255, 200));
            return pm;
          }};
}

QFont TreeFont() {
  QFont f("MS Sans Serif");
  f.setPixelSize(15);
  return f;
}

TreePrintSource Source(const TQuorTreeNodes &nodes) {
  return {&nodes, TreeFont(), SolidList({16, 16}), SolidList({8, 16})};
}

int TextHeight() { return QFontMetrics(TreeFont()).height(); }
int RowHeight() { return std::max(TextHeight(), 16 + 2); }

struct Rows {
  std::vector<RecordingCanvas::Call> texts, images;
};

Rows Split(const RecordingCanvas &canvas) {
  return {canvas.CallsOf(Op::TextOut), canvas.CallsOf(Op::StretchImage)};
}

std::string NoReport;
PrintErrorReport Collect(std::string &into) {
  return [&into](const std::string &m) { into = m; };
}

} // namespace

class TestPrint : public QObject {
  Q_OBJECT

private slots:
  void treeRow_data();
  void treeRow();
  void treeTitle_data();
  void treeTitle();
  void treeLinkRowsBlueThenBlack();
  void treePageBreaks();
  void treeRowsBeyondThePageEdge();
  void treeFailureAbortsAndReports();
  void cancelledJobsAreDroppedQuietly_data();
  void cancelledJobsAreDroppedQuietly();
  void diagramStrips_data();
  void diagramStrips();
  void diagramPageWidthTiesToEven_data();
  void diagramPageWidthTiesToEven();
  void diagramRendersFromTopLeft();
  void diagramShortPageGuard();
  void diagramViewPagesLeftToRightThenDown();
  void diagramCroppedToItsExtent();
  void diagramLinesOneScreenPixelWide();
  void spoolPageRangeAndCopies_data();
  void spoolPageRangeAndCopies();
  void spoolFailureLeavesNothing_data();
  void spoolFailureLeavesNothing();
  void printerGetsTheFinishedJob();
  void treeNeverEndsOnABlankPage();
  void pdfPages();
  void cliPrintsSample_data();
  void cliPrintsSample();
  void cliFailures_data();
  void cliFailures();
  void cliFullDiskLeavesNoFile();
  void previewFromThePrintButtonMenu();
  void printDialogHidesWhatAFileCannotDo();
  void progressWindowCancelsTheJob();
  void failuresReachDialogAndLog_data();
  void failuresReachDialogAndLog();
};

// One node after a chain of plain ancestors: where its icons and its text go.
void TestPrint::treeRow_data() {
  QTest::addColumn<int>("level");
  QTest::addColumn<int>("state");
  QTest::addColumn<int>("image");
  QTest::addColumn<QList<int>>("cellXs"); // screen pixels
  QTest::addColumn<int>("textX");
  QTest::addColumn<QString>("text");
  const QString plain = "Węzeł";
  QTest::newRow("root, both images") << 0 << 1 << 5 << QList<int>{10, 22} << 42 << plain;
  QTest::newRow("level 3, image only") << 3 << -1 << 3 << QList<int>{70} << 90 << plain;
  QTest::newRow("level 3, both images") << 3 << 2 << 3 << QList<int>{70, 82} << 102 << plain;
  QTest::newRow("level 1, state only") << 1 << 0 << -1 << QList<int>{30} << 42 << plain;
  QTest::newRow("level 2, no images") << 2 << -1 << -1 << QList<int>{} << 50 << plain;
  // The indent is the node's depth, not the tabs of its line in the tree text.
  QTest::newRow("root whose text holds tabs")
      << 0 << 1 << 5 << QList<int>{10, 22} << 42 << QString("A\tB\t\tC");
}

void TestPrint::treeRow() {
  QFETCH(int, level);
  QFETCH(int, state);
  QFETCH(int, image);
  QFETCH(QList<int>, cellXs);
  QFETCH(int, textX);
  QFETCH(QString, text);

  TQuorTreeNodes nodes;
  TQuorTreeNode *parent = nullptr;
  for (int i = 0; i < level; ++i) {
    parent = nodes.AddChild(parent, "ancestor");
    parent->SetImageIndex(-1);
  }
  TQuorTreeNode *node = nodes.AddChild(parent, ToCp1250(text));
  node->SetStateIndex(state);
  node->SetImageIndex(image);
  nodes.RootAt(0)->Collapse(true); // collapsed branches print all the same

  RecordingCanvas canvas(kPpi, kPpi, 6000, 8000);
  PrintTree(canvas, Source(nodes), QString(), Collect(NoReport));
  const Rows rows = Split(canvas);
  QCOMPARE(rows.texts.size(), size_t(level + 1));
  const int y = 10 + level * RowHeight();
  const auto &row = rows.texts.back();
  QCOMPARE(row.text, text);
  QCOMPARE(row.at, QPoint(X(textX), Y(y)));
  QCOMPARE(row.colour, QColor(Qt::black));
  QVERIFY(!row.font.bold() && !row.font.underline());

  std::vector<RecordingCanvas::Call> cells;
  for (const auto &c : rows.images)
    if (c.dest.top() == Y(y)) cells.push_back(c);
  QCOMPARE(cells.size(), size_t(cellXs.size()));
  const int cellW = std::max(QFontMetrics(TreeFont()).horizontalAdvance('X'), 18);
  for (size_t i = 0; i < cells.size(); ++i) {
    QCOMPARE(cells[i].dest, QRect(X(cellXs[int(i)]), Y(y), X(cellW), Y(RowHeight())));
    QCOMPARE(cells[i].source, QRect(QPoint(0, 0), cells[i].imageSize));
    // The picture sits at the cell's top-left corner on white.
    const QImage &cell = cells[i].image;
    QVERIFY(cell.pixelColor(1, 1) != QColor(Qt::white));
    QCOMPARE(cell.pixelColor(cell.width() - 1, cell.height() - 1), QColor(Qt::white));
  }
  QCOMPARE(canvas.Calls().back().op, Op::EndDoc);
}

void TestPrint::treeTitle_data() {
  QTest::addColumn<QString>("title");
  QTest::addColumn<QStringList>("lines");
  QTest::newRow("empty") << QString() << QStringList{};
  QTest::newRow("one line") << QString("Procedura: A, wydruk: 2026-01-02 03:04:05")
                            << QStringList{"Procedura: A, wydruk: 2026-01-02 03:04:05"};
  QTest::newRow("two lines") << QString("Pierwsza\r\nDruga") << QStringList{"Pierwsza", "Druga"};
}

void TestPrint::treeTitle() {
  QFETCH(QString, title);
  QFETCH(QStringList, lines);
  TQuorTreeNodes nodes;
  nodes.AddChild(nullptr, "Root");
  RecordingCanvas canvas(kPpi, kPpi, 6000, 8000);
  PrintTree(canvas, Source(nodes), title, Collect(NoReport));
  const Rows rows = Split(canvas);
  QCOMPARE(rows.texts.size(), size_t(lines.size() + 1));
  int y = 10;
  for (int i = 0; i < lines.size(); ++i) {
    QCOMPARE(rows.texts[i].text, lines[i]);
    QCOMPARE(rows.texts[i].at, QPoint(X(40), Y(y)));
    QVERIFY(rows.texts[i].font.bold() && rows.texts[i].font.underline());
    y += TextHeight();
  }
  if (!lines.isEmpty()) y += TextHeight(); // the empty row under the title
  QCOMPARE(rows.texts.back().at.y(), Y(y));
  QVERIFY(!rows.texts.back().font.bold());
  // The row font keeps the tree font's physical size: 15 px at 96 ppi = 11.25 pt.
  QCOMPARE(rows.texts.back().font.pointSizeF(), 11.25);
}

void TestPrint::treeLinkRowsBlueThenBlack() {
  TQuorTreeNodes nodes;
  TQuorTreeNode *a = nodes.AddChild(nullptr, "plain");
  nodes.AddChild(a, "linked")->SetLinkText("DOK:.x");
  nodes.AddChild(a, "after");
  RecordingCanvas canvas(kPpi, kPpi, 6000, 8000);
  PrintTree(canvas, Source(nodes), "T", Collect(NoReport));
  std::map<QString, QColor> colour;
  for (const auto &c : canvas.CallsOf(Op::TextOut))
    colour[c.text] = c.colour;
  QCOMPARE(colour["plain"], QColor(Qt::black));
  QCOMPARE(colour["linked"], QColor(0, 0, 255));
  QCOMPARE(colour["after"], QColor(Qt::black));
}

// A break is taken after a row whenever the next row's top plus 40 would pass the page,
// but only when another row follows: a tree that fills its last page ends there.
void TestPrint::treePageBreaks() {
  const int rows = 7;
  const int perPage = 3;
  // Rows 0..2 fit; after row 2 the next top is 10 + 3 × row, and that + 40 must pass.
  const int pageHeight = Y(10 + perPage * RowHeight() + 40) - 1;
  QVERIFY(Y(10 + (perPage - 1) * RowHeight() + 40) <= pageHeight);
  TQuorTreeNodes nodes;
  for (int i = 0; i < rows; ++i)
    nodes.AddChild(nullptr, "n" + std::to_string(i));
  for (int total : {rows, 6}) {
    if (total == 6) nodes.NodeAt(6)->Delete();
    RecordingCanvas canvas(kPpi, kPpi, 6000, pageHeight);
    PrintTree(canvas, Source(nodes), QString(), Collect(NoReport));
    const auto texts = canvas.CallsOf(Op::TextOut);
    QCOMPARE(int(texts.size()), total);
    for (int i = 0; i < total; ++i) {
      QCOMPARE(texts[i].page, i / perPage);
      QCOMPARE(texts[i].at.y(), Y(10 + (i % perPage) * RowHeight()));
    }
    QCOMPARE(canvas.Pages(), (total + perPage - 1) / perPage);
    QCOMPARE(texts.back().page, canvas.Pages() - 1);
  }
}

// Rows that start beyond the right edge of the paper print nothing at all, a page on
// which nothing would print is not printed, and of a very long text only what could reach
// the edge is laid out.
void TestPrint::treeRowsBeyondThePageEdge() {
  TQuorTreeNodes nodes;
  TQuorTreeNode *deepest = nullptr;
  for (int i = 0; i < 100; ++i) {
    deepest = nodes.AddChild(deepest, "d" + std::to_string(i));
    deepest->SetStateIndex(-1);
    deepest->SetImageIndex(-1);
  }
  nodes.AddChild(nullptr, std::string(3 << 20, 'x')); // 3 MiB on one row
  // 960 screen pixels wide, 30 rows a page: rows 60 to 89 would make a white page.
  RecordingCanvas canvas(kPpi, kPpi, 6000, Y(10 + 30 * RowHeight() + 40) - 1);
  PrintTree(canvas, Source(nodes), QString(), Collect(NoReport));
  const auto texts = canvas.CallsOf(Op::TextOut);
  // Depth 47 starts at 10 + 47 x 20 = 950, depth 48 at 970: beyond the edge.
  QCOMPARE(texts.size(), size_t(48 + 1));
  QCOMPARE(texts[47].text, QString("d47"));
  QCOMPARE(texts[47].page, 1);
  const auto &last = texts.back();
  QVERIFY(last.text.startsWith("xxx"));
  QVERIFY(last.text.size() < 4000);
  // Row 100 is the eleventh row of its page, which follows the second page printed.
  QCOMPARE(last.page, 2);
  QCOMPARE(last.at.y(), Y(10 + 10 * RowHeight()));
  QCOMPARE(canvas.Pages(), 3);
  QCOMPARE(canvas.Calls().back().op, Op::EndDoc);
}

void TestPrint::treeFailureAbortsAndReports() {
  TQuorTreeNodes nodes;
  for (int i = 0; i < 3; ++i)
    nodes.AddChild(nullptr, "n");
  RecordingCanvas canvas(kPpi, kPpi, 6000, 8000);
  canvas.FailAt(Op::StretchImage, 1, "Printer out of paper");
  std::string report;
  PrintTree(canvas, Source(nodes), QString(), Collect(report));
  QCOMPARE(report, Utf8ToCp1250("Błąd:\rPrinter out of paper"));
  QCOMPARE(canvas.Calls().back().op, Op::Abort);
  QVERIFY(canvas.CallsOf(Op::EndDoc).empty());
}

void TestPrint::cancelledJobsAreDroppedQuietly_data() {
  QTest::addColumn<QString>("page");
  QTest::newRow("tree") << "tree";
  QTest::newRow("diagram") << "diagram";
  QTest::newRow("notes") << "notes";
}

// A job the user cancels is aborted like a failed one, but nothing is reported.
void TestPrint::cancelledJobsAreDroppedQuietly() {
  QFETCH(QString, page);
  RecordingCanvas canvas(kPpi, kPpi, 4961, 1200);
  canvas.CancelAt(1);
  std::string report;
  TQuorTreeNodes nodes;
  for (int i = 0; i < 40; ++i)
    nodes.AddChild(nullptr, "n");
  QTextDocument notes;
  notes.setPlainText(QString("Notatka\n").repeated(300));
  DiagramPrintSource diagram;
  diagram.extent = QSize(100, 5000);
  diagram.elements = 1;
  diagram.marks = [](int, std::vector<DiagramRect> &out) { out = {{0, 0, 100, 5000}}; };
  if (page == "tree")
    PrintTree(canvas, Source(nodes), "T", Collect(report));
  else if (page == "diagram")
    PrintDiagram(canvas, diagram, "T", Collect(report));
  else
    PrintNotes(canvas, notes, Collect(report));
  QCOMPARE(report, std::string());
  QCOMPARE(canvas.Calls().back().op, Op::Abort);
  QVERIFY(canvas.CallsOf(Op::EndDoc).empty());
}

namespace {

// A diagram width pixels wide and height high whose rows are numbered in the red and green
// channels, so the copied bitmaps tell which rows they hold.
DiagramPrintSource Striped(int height, bool *scrolled = nullptr, int width = 40) {
  DiagramPrintSource d;
  d.font = QFont("MS Sans Serif");
  d.font.setPixelSize(11);
  d.extent = QSize(width, height);
  d.resetScroll = [scrolled] {
    if (scrolled) *scrolled = true;
  };
  d.elements = 1;
  d.marks = [width, height](int, std::vector<DiagramRect> &out) { out = {{0, 0, width, height}}; };
  d.paint = [width](QPainter &p, const QRect &area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
      p.fillRect(QRect(0, y, width, 1), QColor(y % 256, (y / 256) % 256, 0));
  };
  return d;
}

int DiagramTextHeight() {
  QFont f("MS Sans Serif");
  f.setPixelSize(11);
  return QFontMetrics(f).height();
}

// The colour of a copied bitmap at a point given in diagram pixels from the top-left
// corner of the page's part of the diagram; margin is that page's top margin.
QColor Pixel(const RecordingCanvas::Call &c, QPoint at, int margin, int ppi = kPpi) {
  const auto back = [ppi](int printer) { return qRound(printer * 96.0 / ppi); };
  const QPoint origin(back(c.dest.left()) - 10, back(c.dest.top()) - margin);
  const qreal ratio = c.image.devicePixelRatio();
  const QPoint local = at - origin;
  return c.image.pixelColor(qRound(local.x() * ratio), qRound(local.y() * ratio));
}

} // namespace

void TestPrint::diagramStrips_data() {
  QTest::addColumn<int>("pageHeight"); // printer pixels at 600 ppi
  QTest::addColumn<int>("height");     // diagram, screen pixels
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("pages");
  const int strip = 1000; // 6250 printer pixels
  const int first = strip - (2 * DiagramTextHeight() + 10);
  QTest::newRow("shorter than one page") << 6250 << 300 << 40 << 1;
  QTest::newRow("exactly the first page") << 6250 << first << 40 << 1;
  QTest::newRow("one row more") << 6250 << first + 1 << 40 << 2;
  QTest::newRow("three pages") << 6250 << first + 2 * (strip - 10) << 40 << 3;
  QTest::newRow("four pages, short last") << 6250 << first + 2 * (strip - 10) + 7 << 40 << 4;
  // Too big for the sharper bitmap: drawn at screen resolution, cut all the same.
  QTest::newRow("very tall") << 6250 << 50000 << 784
                             << 1 + (50000 - first + strip - 11) / (strip - 10);
  QTest::newRow("title leaves no room") << Y(2 * DiagramTextHeight() + 10) << 150 << 40 << 0;
  QTest::newRow("empty diagram") << 6250 << 0 << 0 << 1;
}

void TestPrint::diagramStrips() {
  QFETCH(int, pageHeight);
  QFETCH(int, height);
  QFETCH(int, width);
  QFETCH(int, pages);
  RecordingCanvas canvas(kPpi, kPpi, 4961, pageHeight);
  DiagramPrintSource diagram = Striped(height, nullptr, width);
  std::string report;
  PrintDiagram(canvas, diagram, "Tytuł", Collect(report));
  QCOMPARE(report, std::string());
  QCOMPARE(canvas.Calls().back().op, Op::EndDoc);

  const auto texts = canvas.CallsOf(Op::TextOut);
  QCOMPARE(texts.size(), size_t(1));
  QCOMPARE(texts[0].at, QPoint(X(10), Y(10)));
  QCOMPARE(texts[0].text, QString("Tytuł"));
  QVERIFY(texts[0].font.bold() && texts[0].font.underline());

  const int stripHeight = (pageHeight * 96 + kPpi / 2) / kPpi;
  const int firstMargin = 2 * DiagramTextHeight() + 10;
  if (pages == 0) pages = 1 + (height + stripHeight - 11) / (stripHeight - 10);
  QCOMPARE(canvas.Pages(), pages);

  // Every row of the diagram is copied exactly once, in order, each strip on its own page
  // below that page's margin.
  const auto strips = canvas.CallsOf(Op::StretchImage);
  const int expectedRatio = qint64(width) * height * 16 <= kSharpDiagramBudget ? 2 : 1;
  int next = 0; // next screen row expected
  for (const auto &s : strips) {
    const qreal ratio = s.image.devicePixelRatio();
    QCOMPARE(ratio, qreal(expectedRatio));
    QCOMPARE(s.image.size(), s.source.size());
    const int rows = qRound(s.image.height() / ratio);
    QVERIFY(rows > 0);
    const int margin = s.page == 0 ? firstMargin : 10;
    QVERIFY(rows <= stripHeight - margin);
    QCOMPARE(s.dest,
             QRect(QPoint(X(10), Y(margin)), QPoint(X(10 + width) - 1, Y(margin + rows) - 1)));
    // The first and last rows copied are the rows the bitmap numbers say.
    const auto rowOf = [&](int deviceRow) {
      const QColor c = s.image.pixelColor(2, deviceRow);
      return c.red() + 256 * c.green();
    };
    QCOMPARE(rowOf(0), next % 65536);
    QCOMPARE(rowOf(s.image.height() - 1), (next + rows - 1) % 65536);
    next += rows;
  }
  QCOMPARE(next, height);
}

void TestPrint::diagramPageWidthTiesToEven_data() {
  QTest::addColumn<int>("pageWidth"); // at 192 ppi: width / 2 screen pixels
  QTest::addColumn<int>("width");
  QTest::newRow("1001 -> 500") << 1001 << 500;
  QTest::newRow("1003 -> 502") << 1003 << 502;
  QTest::newRow("1004 -> 502") << 1004 << 502;
}

// The page's width in screen pixels, less the 10 the bitmap is set in by, is one column of
// the diagram; the next column goes on the next page.
void TestPrint::diagramPageWidthTiesToEven() {
  QFETCH(int, pageWidth);
  QFETCH(int, width);
  RecordingCanvas canvas(192, 192, pageWidth, 2000);
  DiagramPrintSource diagram = Striped(20, nullptr, 2000);
  PrintDiagram(canvas, diagram, "T", Collect(NoReport));
  const auto strips = canvas.CallsOf(Op::StretchImage);
  QCOMPARE(strips.size(), size_t((2000 + width - 11) / (width - 10)));
  QCOMPARE(strips[0].image.width() / int(strips[0].image.devicePixelRatio()), width - 10);
  QCOMPARE(strips[0].dest.width(), 2 * (width - 10));
  const int margin = 2 * DiagramTextHeight() + 10;
  QCOMPARE(Pixel(strips[1], {0, 5}, margin, 192), QColor(5, 0, 0)); // column 2 goes on
}

// The view is scrolled home before anything is drawn, and what the elements paint lands
// at their diagram positions.
void TestPrint::diagramRendersFromTopLeft() {
  bool scrolled = false;
  bool scrolledBeforeDrawing = false;
  DiagramPrintSource d = Striped(200, &scrolled);
  auto stripes = d.paint;
  d.extent = QSize(200, 200);
  d.paint = [&, stripes](QPainter &p, const QRect &area) {
    scrolledBeforeDrawing = scrolled;
    stripes(p, area);
    p.fillRect(QRect(100, 50, 30, 20), Qt::blue);
  };
  RecordingCanvas canvas(kPpi, kPpi, 4961, 6250);
  PrintDiagram(canvas, d, "T", Collect(NoReport));
  QVERIFY(scrolledBeforeDrawing);
  const auto strip = canvas.CallsOf(Op::StretchImage).at(0);
  const int margin = 2 * DiagramTextHeight() + 10;
  QCOMPARE(Pixel(strip, {115, 60}, margin), QColor(Qt::blue));
  QCOMPARE(Pixel(strip, {120, 75}, margin), QColor(Qt::white));
}

void TestPrint::diagramShortPageGuard() {
  // A strip of 10 screen pixels leaves no row below the later pages' margin.
  RecordingCanvas canvas(kPpi, kPpi, 4961, Y(10));
  DiagramPrintSource d = Striped(100);
  std::string report;
  PrintDiagram(canvas, d, "T", Collect(report));
  QVERIFY(QString::fromStdString(report).startsWith("[1DZmMw2JziKL] "));
  QCOMPARE(canvas.Calls().back().op, Op::Abort);
  QVERIFY(canvas.CallsOf(Op::EndDoc).empty());
  QVERIFY(canvas.Pages() <= 2);
}

namespace {

TQuorTreeNode *Box(TQuorTreeNodes &tree, TQuorTreeNode *parent, const char *text, int left, int top,
                   const char *status = "KNN") {
  TQuorTreeNode *n = tree.AddChild(parent, text);
  TPt &r = n->Record();
  r.Set(2, "Sprawa");
  r.Set(3, status);
  r.Set(10, "  ");
  r.Set(27, std::to_string(left));
  r.Set(28, std::to_string(top));
  r.Set(29, "126");
  r.Set(30, "27");
  r.Set(31, "SB");
  r.Set(32, "-1");
  return n;
}

} // namespace

// The real diagram view, scrolled away from its corner: the print starts at the diagram's
// top-left corner, what lies right of the page width goes on the next page of the same
// strip, and the view is left at its top-left corner.
void TestPrint::diagramViewPagesLeftToRightThenDown() {
  TQuorTreeNodes tree;
  TQuorTreeNode *root = Box(tree, nullptr, "R", 20, 20);
  Box(tree, root, "Far", 900, 60);
  Box(tree, nullptr, "Low", 20, 1300);
  DiagramView view;
  view.resize(300, 200);
  view.show();
  view.rebuild(tree);
  view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
  QVERIFY(view.verticalScrollBar()->value() > 0);

  RecordingCanvas canvas(kPpi, kPpi, 4961, 7016); // A4 less margins at 600 ppi
  DiagramPrintSource source = ViewerDiagramSource(view);
  std::string report;
  PrintDiagram(canvas, source, "T", Collect(report));
  QCOMPARE(report, std::string());
  QCOMPARE(view.horizontalScrollBar()->value(), 0);
  QCOMPARE(view.verticalScrollBar()->value(), 0);

  // Columns of 784 pixels (a 794-pixel page less 10); strips of 1123 less the margins.
  const auto strips = canvas.CallsOf(Op::StretchImage);
  QCOMPARE(strips.size(), size_t(3));
  QCOMPARE(canvas.Pages(), 3);
  const QColor silver(192, 192, 192);
  const int margin = 2 * DiagramTextHeight() + 10;
  QCOMPARE(strips[0].page, 0);
  QCOMPARE(Pixel(strips[0], {30, 44}, margin), silver);             // R
  QCOMPARE(Pixel(strips[0], {700, 73}, margin), QColor(Qt::black)); // Far's connector
  QCOMPARE(strips[1].page, 1);
  QCOMPARE(Pixel(strips[1], {900 - 784 + 30, 84}, margin), silver); // Far itself
  QCOMPARE(Pixel(strips[1], {0, 73}, margin), QColor(Qt::black));   // its connector goes on
  QCOMPARE(strips[2].page, 2);
  QCOMPARE(Pixel(strips[2], {30, 1324 - (1123 - margin)}, 10), silver); // Low, a strip down
}

// A small diagram shown in a tall window prints on one page: the print ends where the
// diagram does, not where the window does.
void TestPrint::diagramCroppedToItsExtent() {
  TQuorTreeNodes tree;
  Box(tree, nullptr, "R", 20, 20);
  DiagramView view;
  view.resize(300, 4000);
  view.show();
  view.rebuild(tree);
  QVERIFY(view.surfaceSize().height() >= 3990);
  RecordingCanvas canvas(kPpi, kPpi, 4961, 7016);
  DiagramPrintSource source = ViewerDiagramSource(view);
  PrintDiagram(canvas, source, "T", Collect(NoReport));
  QCOMPARE(canvas.Pages(), 1);
  const auto strip = canvas.CallsOf(Op::StretchImage).at(0);
  // The box and its shadow, 5 pixels right and down: 131 x 32 pixels from (20, 20).
  QCOMPARE(strip.image.size() / int(strip.image.devicePixelRatio()), QSize(131, 32));
}

// At the sharper bitmap, connectors and outlines are as wide as one diagram pixel, as on
// screen: two device pixels, not one.
void TestPrint::diagramLinesOneScreenPixelWide() {
  TQuorTreeNodes tree;
  TQuorTreeNode *parent = Box(tree, nullptr, "P", 20, 20);
  Box(tree, parent, "C", 100, 80, "KTN"); // finished: a dotted outline
  DiagramView view;
  view.rebuild(tree);
  QImage image(QSize(260, 130) * 2, QImage::Format_RGB32);
  image.setDevicePixelRatio(2);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    DiagramPaintOptions options;
    options.printing = true;
    view.paintDiagram(p, QRect(0, 0, 260, 130), options);
  }
  const auto at = [&](int x, int y) { return image.pixelColor(x, y); };
  const QColor black(Qt::black), white(Qt::white), silver(192, 192, 192);
  // The connector runs down x = 83 from the parent's centre: device columns 166 and 167.
  QCOMPARE(at(165, 120), white);
  QCOMPARE(at(166, 120), black);
  QCOMPARE(at(167, 120), black);
  QCOMPARE(at(168, 120), white);
  // The child's dotted top edge: rows 160 and 161; pixels 101-103 on, 104-106 off.
  for (int y : {160, 161}) {
    QCOMPARE(at(202, y), black);
    QCOMPARE(at(207, y), black);
    QCOMPARE(at(208, y), silver);
    QCOMPARE(at(213, y), silver);
    QCOMPARE(at(214, y), black);
  }
  QCOMPARE(at(204, 162), silver);
}

namespace {

QString PdfText(const QString &pdf, int page = 0) {
  QProcess p;
  QStringList args{"-layout"};
  if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
  p.start("pdftotext", args << pdf << "-");
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

int PdfPages(const QString &pdf) {
  QProcess p;
  p.start("pdfinfo", {pdf});
  p.waitForFinished(60000);
  const QString info = QString::fromUtf8(p.readAllStandardOutput());
  const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString PdfInfo(const QString &pdf, const QString &field) {
  QProcess p;
  p.start("pdfinfo", {pdf});
  p.waitForFinished(60000);
  const QString info = QString::fromUtf8(p.readAllStandardOutput());
  const auto m = QRegularExpression("^" + field + ":\\s*(.*)$", QRegularExpression::MultilineOption)
                     .match(info);
  return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

void PdfPrinter(QPrinter &printer, const QString &file) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  printer.setPageSize(QPageSize(QPageSize::A4));
}

// The rows on each page of a PDF, named "r<n>" by RowTree.
QStringList PageRows(const QString &pdf) {
  QStringList pages = PdfText(pdf).split(QChar('\f'));
  if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
  QStringList out;
  const QRegularExpression row("\\br\\d+\\b");
  for (const QString &page : pages) {
    QStringList rows;
    for (auto it = row.globalMatch(page); it.hasNext();)
      rows << it.next().captured(0);
    out << rows.join(' ');
  }
  return out;
}

TQuorTreeNodes &RowTree(int rows) {
  static std::map<int, std::unique_ptr<TQuorTreeNodes>> trees;
  auto &tree = trees[rows];
  if (!tree) {
    tree = std::make_unique<TQuorTreeNodes>();
    for (int i = 0; i < rows; ++i)
      tree->AddChild(nullptr, "r" + std::to_string(i));
  }
  return *tree;
}

// A3 at 150 dpi: about 90 rows a page.
PrintJobSettings FileJob(const QString &file) {
  PrintJobSettings s;
  s.layout = QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                         QPageLayout::Millimeter);
  s.resolution = 150;
  s.title = "Zadanie";
  s.outputFile = file;
  return s;
}

} // namespace

void TestPrint::spoolPageRangeAndCopies_data() {
  QTest::addColumn<bool>("notes");    // the notes instead of the tree
  QTest::addColumn<QString>("pages"); // as the printer dialog's ranges; empty: all
  QTest::addColumn<int>("copies");
  QTest::addColumn<bool>("collate");
  QTest::addColumn<QList<int>>("expected"); // the pages of the whole job, in print order
  QTest::newRow("all") << false << QString() << 1 << false << QList<int>{1, 2, 3};
  QTest::newRow("page 2 of 3") << false << "2" << 1 << false << QList<int>{2};
  QTest::newRow("last page") << false << "3" << 1 << false << QList<int>{3};
  QTest::newRow("pages 2-3, two collated copies")
      << false << "2-3" << 2 << true << QList<int>{2, 3, 2, 3};
  QTest::newRow("two copies of each page")
      << false << QString() << 2 << false << QList<int>{1, 1, 2, 2, 3, 3};
  QTest::newRow("1 and 3") << false << "1,3" << 1 << false << QList<int>{1, 3};
  QTest::newRow("notes: page 2") << true << "2" << 1 << false << QList<int>{2};
  QTest::newRow("notes: two copies of each page")
      << true << "2-3" << 2 << false << QList<int>{2, 2, 3, 3};
}

// A print to a file keeps exactly the pages of the chosen range, copies included.
void TestPrint::spoolPageRangeAndCopies() {
  QFETCH(bool, notes);
  QFETCH(QString, pages);
  QFETCH(int, copies);
  QFETCH(bool, collate);
  QFETCH(QList<int>, expected);
  QTemporaryDir dir;
  const QString all = dir.filePath("all.pdf"), out = dir.filePath("out.pdf");
  QTextDocument text;
  QStringList lines;
  for (int i = 0; i < 200; ++i)
    lines << "r" + QString::number(i);
  text.setPlainText(lines.join('\n'));
  const auto print = [&](PrintJobSettings job) {
    std::string report;
    SpoolCanvas canvas(std::move(job), QString());
    for (int run = 0; run < canvas.Runs() && !canvas.Stopped(); ++run)
      if (notes)
        PrintNotes(canvas, text, Collect(report));
      else
        PrintTree(canvas, Source(RowTree(200)), "T", Collect(report));
    QCOMPARE(report, std::string());
  };
  print(FileJob(all));
  const QStringList whole = PageRows(all);
  QCOMPARE(whole.size(), 3);

  PrintJobSettings job = FileJob(out);
  job.pages = QPageRanges::fromString(pages);
  job.copies = copies;
  job.collate = collate;
  print(job);
  QStringList wanted;
  for (int page : expected)
    wanted << whole[page - 1];
  QCOMPARE(PageRows(out), wanted);
  QCOMPARE(PdfInfo(out, "Title"), QString("Zadanie"));
}

void TestPrint::spoolFailureLeavesNothing_data() {
  QTest::addColumn<bool>("toPrinter");
  QTest::addColumn<QString>("how");
  for (bool printer : {false, true}) {
    const char *where = printer ? "printer: " : "file: ";
    QTest::addRow("%sfails on page 2", where) << printer << "fails";
    QTest::addRow("%scancelled", where) << printer << "cancelled";
    QTest::addRow("%sno page in the range", where) << printer << "range";
  }
}

// A job that fails or is cancelled sends nothing to the printer, leaves the chosen file as
// it was and leaves no temporary file behind.
void TestPrint::spoolFailureLeavesNothing() {
  QFETCH(bool, toPrinter);
  QFETCH(QString, how);
  QTemporaryDir dir, spool;
  const QString target = dir.filePath("wydruk.pdf");
  {
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the previous print");
  }
  PrintJobSettings job = FileJob(target);
  if (toPrinter) {
    job.outputFile.clear();
    job.printer = "Biuro";
  }
  if (how == "range") job.pages = QPageRanges::fromString("7-9");
  int sent = 0;
  int reports = 0;
  PrintProgress progress = [&](qint64 done, qint64) { return how != "cancelled" || done < 100; };
  SpoolCanvas canvas(job, spool.path(), progress,
                     [&](const QString &, const PrintJobSettings &) { ++sent; });
  std::string report;
  if (how == "fails") {
    try {
      canvas.BeginDoc();
      canvas.TextOut(100, 100, "strona 1", QFont(), Qt::black);
      canvas.NewPage();
      canvas.TextOut(100, 100, "strona 2", QFont(), Qt::black);
      throw Error("Printer out of paper");
    } catch (const Error &) {
      canvas.Abort();
    }
  } else {
    PrintTree(canvas, Source(RowTree(200)), "T", [&](const std::string &m) {
      report = m;
      ++reports;
    });
  }
  QCOMPARE(reports, how == "range" ? 1 : 0);
  if (how == "range") QVERIFY2(report.find("page range") != std::string::npos, report.c_str());
  QCOMPARE(sent, 0);
  QFile old(target);
  QVERIFY(old.open(QIODevice::ReadOnly));
  QCOMPARE(old.readAll(), QByteArray("the previous print"));
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"wydruk.pdf"});
  QCOMPARE(QDir(spool.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

// A printer gets the job only once it is complete, as one PDF with the pages once: the
// printer makes the copies. The options are those Qt's own printing gives CUPS.
void TestPrint::printerGetsTheFinishedJob() {
  QTemporaryDir spool;
  PrintJobSettings job = FileJob(QString());
  job.printer = "Biuro/kolor";
  job.copies = 3;
  job.collate = true;
  job.reverse = true;
  job.duplex = QPrinter::DuplexLongSide;
  job.cupsOptions = QStringList{"page-set", "odd", "job-priority", "80"};
  int sent = 0;
  int pages = 0;
  SpoolCanvas canvas(job, spool.path(), {}, [&](const QString &pdf, const PrintJobSettings &s) {
    ++sent;
    QCOMPARE(QFileInfo(pdf).path(), spool.path());
    pages = PdfPages(pdf);
    QCOMPARE(s.printer, QString("Biuro/kolor"));
  });
  QCOMPARE(canvas.Runs(), 1);
  std::string report;
  PrintTree(canvas, Source(RowTree(200)), "T", Collect(report));
  QCOMPARE(report, std::string());
  QCOMPARE(sent, 1);
  QCOMPARE(pages, 3);
  QCOMPARE(QDir(spool.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});

  std::map<QByteArray, QByteArray> options;
  for (const auto &[name, value] : CupsJobOptions(job))
    options[name] = value;
  const std::map<QByteArray, QByteArray> expected = {{"media", "A3"},
                                                     {"copies", "3"},
                                                     {"Collate", "True"},
                                                     {"sides", "two-sided-long-edge"},
                                                     {"outputorder", "reverse"},
                                                     {"page-set", "odd"},
                                                     {"job-priority", "80"}};
  QCOMPARE(options, expected);
  job.layout.setOrientation(QPageLayout::Landscape);
  job.copies = 1;
  job.duplex = QPrinter::DuplexAuto;
  options.clear();
  for (const auto &[name, value] : CupsJobOptions(job))
    options[name] = value;
  QCOMPARE(options["sides"], QByteArray("two-sided-short-edge"));
  QVERIFY(options.count("landscape") && !options.count("copies"));
}

// However the rows fall, the last page of a tree holds rows: a tree that fills its pages
// exactly gets no empty page after them.
void TestPrint::treeNeverEndsOnABlankPage() {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("t.pdf");
  qsizetype pagesBefore = 0;
  bool crossed = false; // one of the trees filled its page exactly
  for (int rows = 70; rows <= 90; ++rows) {
    {
      SpoolCanvas canvas(FileJob(pdf), QString());
      PrintTree(canvas, Source(RowTree(rows)), "Tytuł", Collect(NoReport));
    }
    const QStringList pages = PageRows(pdf);
    QVERIFY2(!pages.back().isEmpty(), qPrintable(QString::number(rows)));
    crossed = crossed || (pagesBefore == 1 && pages.size() == 2);
    pagesBefore = pages.size();
  }
  QVERIFY(crossed);
}

// The same printing on a PDF printer gives real pages with the texts where they belong.
void TestPrint::pdfPages() {
  QTemporaryDir dir;
  TQuorTreeNodes nodes;
  TQuorTreeNode *root = nodes.AddChild(nullptr, Utf8ToCp1250("Procedura główna"));
  for (int i = 0; i < 60; ++i) {
    TQuorTreeNode *n = nodes.AddChild(root, Utf8ToCp1250("Sprawa żółta " + std::to_string(i)));
    n->SetStateIndex(1);
    n->SetImageIndex(12);
  }
  {
    QPrinter printer(QPrinter::HighResolution);
    PdfPrinter(printer, dir.filePath("tree.pdf"));
    std::string report;
    const QString title = "Procedura: Test, wydruk: 2026-01-02 03:04:05";
    RunPrintJob(printer, title, {}, [&](PrinterCanvas &canvas) {
      PrintTree(canvas, Source(nodes), title, Collect(report));
    });
    QCOMPARE(report, std::string());
  }
  const QString tree = PdfText(dir.filePath("tree.pdf"), 1);
  QVERIFY2(tree.contains("Procedura: Test, wydruk: 2026-01-02 03:04:05"), qPrintable(tree));
  QVERIFY(tree.contains("Procedura główna"));
  QVERIFY(tree.contains("Sprawa żółta 0"));
  QVERIFY(PdfPages(dir.filePath("tree.pdf")) >= 2);
  QVERIFY(PdfText(dir.filePath("tree.pdf")).contains("Sprawa żółta 59"));

  {
    QPrinter printer(QPrinter::HighResolution);
    PdfPrinter(printer, dir.filePath("diagram.pdf"));
    DiagramPrintSource d = Striped(2500);
    std::string report;
    RunPrintJob(printer, "Procedura: Diagram", {}, [&](PrinterCanvas &canvas) {
      PrintDiagram(canvas, d, "Procedura: Diagram", Collect(report));
    });
    QCOMPARE(report, std::string());
  }
  QVERIFY(PdfText(dir.filePath("diagram.pdf"), 1).contains("Procedura: Diagram"));
  QCOMPARE(PdfPages(dir.filePath("diagram.pdf")), 3);
}

namespace {

struct Run {
  int status;
  QString err;
};

Run Cli(const QStringList &args) {
  QProcess p;
  p.start(VELLORAN_BINARY_DIR "/src/cli/velloran-cli", args);
  p.waitForFinished(120000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardError())};
}

int PdfImageCount(const QString &pdf) {
  QProcess p;
  p.start("pdfimages", {"-list", pdf});
  p.waitForFinished(60000);
  return int(QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size()) -
         2;
}

} // namespace

void TestPrint::cliPrintsSample_data() {
  QTest::addColumn<QString>("page");
  QTest::addColumn<QString>("title"); // empty: the default title
  QTest::addColumn<QStringList>("texts");
  QTest::addColumn<int>("images"); // at least
  const QString name = "Procedura: Obsługa reklamacji klienta, wydruk: ";
  QTest::newRow("tree") << "tree" << QString()
                        << QStringList{name, "Przyjęcie reklamacji", "Termin odpowiedzi (14 dni)",
                                       "Ekspertyza zewnętrzna", "Archiwizacja dokumentów"}
                        << 13;
  QTest::newRow("tree, own title")
      << "tree"
      << "Wydruk próbny" << QStringList{"Wydruk próbny", "Rozpatrzenie"} << 13;
  QTest::newRow("diagram") << "diagram" << QString() << QStringList{name} << 1;
  QTest::newRow("notes") << "notes" << QString()
                         << QStringList{"Notatki do procedury",
                                        "Reklamacje rozpatrujemy w ciągu 14 dni od zgłoszenia."}
                         << 0;
}

// The sample procedure printed to PDF by the command-line tool, which runs the viewer's
// printing code on a PDF printer.
void TestPrint::cliPrintsSample() {
  QFETCH(QString, page);
  QFETCH(QString, title);
  QFETCH(QStringList, texts);
  QFETCH(int, images);
  QTemporaryDir dir;
  const QString pdf = dir.filePath(page + ".pdf");
  QStringList args{
      "print", VELLORAN_TEST_DATA "/../../examples/sample.iep", "--page", page, "--pdf", pdf};
  if (!title.isEmpty()) args << "--title" << title;
  const Run run = Cli(args);
  QVERIFY2(run.status == 0, qPrintable(run.err));
  const QString text = PdfText(pdf);
  for (const QString &t : texts)
    QVERIFY2(text.contains(t), qPrintable(t + " not in:\n" + text));
  QVERIFY(PdfImageCount(pdf) >= images);
  if (page == "notes") {
    // The title is the print job's document name.
    QVERIFY(PdfInfo(pdf, "Title").startsWith("Procedura: Obsługa reklamacji klienta, wydruk: "));
  } else {
    // Only the title line and the rows: no page numbers or other additions.
    QCOMPARE(PdfPages(pdf), 1);
  }
  if (page == "tree") {
    // The title first, then the rows in tree order.
    qsizetype last = -1;
    for (const QString &t : texts) {
      QVERIFY(text.indexOf(t) > last);
      last = text.indexOf(t);
    }
  }
}

void TestPrint::cliFailures_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("message");
  const QString sample = VELLORAN_TEST_DATA "/../../examples/sample.iep";
  QTest::newRow("no page") << QStringList{sample, "--pdf", "/tmp/x.pdf"} << 2 << "--page";
  QTest::newRow("unknown page") << QStringList{sample, "--page", "tabela", "--pdf", "/tmp/x.pdf"}
                                << 2 << "tree, diagram or notes";
  QTest::newRow("no pdf") << QStringList{sample, "--page", "tree"} << 2 << "--pdf or --printer";
  QTest::newRow("unknown printer")
      << QStringList{sample, "--page", "tree", "--printer", "Nie ma takiej"} << 1
      << "no printer Nie ma takiej";
  QTest::newRow("unwritable pdf") << QStringList{sample, "--page", "notes", "--pdf",
                                                 "/nonexistent/dir/x.pdf"}
                                  << 1 << "cannot write /nonexistent/dir/x.pdf";
  QTest::newRow("bad page range") << QStringList{sample,       "--page",  "tree", "--pdf",
                                                 "/tmp/x.pdf", "--pages", "3-1"}
                                  << 2 << "--pages";
  QTest::newRow("no page in the range")
      << QStringList{sample, "--page", "tree", "--pdf", "/tmp/velloran-range.pdf", "--pages", "5"}
      << 1 << "page range";
}

void TestPrint::cliFailures() {
  QFETCH(QStringList, args);
  QFETCH(int, status);
  QFETCH(QString, message);
  const Run run = Cli(QStringList{"print"} + args);
  QCOMPARE(run.status, status);
  QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

// A file system that fills up while the PDF is written: the job fails with the system's
// reason and exit status 1, and neither the PDF nor a temporary file is left.
void TestPrint::cliFullDiskLeavesNoFile() {
  QTemporaryDir dir;
  const QString small = dir.filePath("small");
  QVERIFY(QDir().mkpath(small));
  if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=4m", "tmpfs", small}) != 0)
    QSKIP("mounting a small file system is not permitted here");
  struct Unmount {
    QString path;
    ~Unmount() { QProcess::execute("umount", {path}); }
  } unmount{small};
  const QString iep = dir.filePath("big.iep");
  fixture::WriteIepFile(fixture::BigProcedure(8000, false, 3), iep.toStdString());
  const Run run = Cli({"print", iep, "--page", "tree", "--pdf", small + "/drzewo.pdf"});
  QCOMPARE(run.status, 1);
  QVERIFY2(run.err.contains("No space left on device"), qPrintable(run.err));
  QCOMPARE(QDir(small).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           QStringList{});
}

// The print button keeps printing on a click; its menu opens the preview, which draws
// the pages with the same printing code.
void TestPrint::previewFromThePrintButtonMenu() {
  QToolBar toolbar;
  QAction *print = toolbar.addAction("Drukuj drzewo/diagram/notatki");
  int printed = 0;
  QObject::connect(print, &QAction::triggered, [&] { ++printed; });
  TQuorTreeNodes nodes;
  nodes.AddChild(nullptr, "Root");
  int previewPages = 0;
  QTemporaryDir dir;
  AddPrintPreviewMenu(&toolbar, print, [&] {
    QPrinter printer(QPrinter::HighResolution);
    QTimer::singleShot(0, [] {
      QTRY_VERIFY(QApplication::activeModalWidget());
      QApplication::activeModalWidget()->close();
    });
    // The preview paints its own pages: nothing is written to the printer's file.
    PdfPrinter(printer, dir.filePath("podglad.pdf"));
    ShowPrintPreview(printer, &toolbar, [&](QPrinter &p) {
      RunPrintJob(p, "T", {}, [&](PrinterCanvas &canvas) {
        PrintTree(canvas, Source(nodes), "T", Collect(NoReport));
        ++previewPages;
      });
    });
  });
  auto *button = qobject_cast<QToolButton *>(toolbar.widgetForAction(print));
  QVERIFY(button && button->menu());
  QCOMPARE(button->popupMode(), QToolButton::MenuButtonPopup);
  const QList<QAction *> items = button->menu()->actions();
  QCOMPARE(items.size(), 1);
  QCOMPARE(items[0]->text(), QString("Podgląd wydruku"));
  items[0]->trigger();
  QVERIFY(previewPages > 0);
  QVERIFY(!QFile::exists(dir.filePath("podglad.pdf")));
  QCOMPARE(printed, 0);
  print->trigger();
  QCOMPARE(printed, 1);
}

void TestPrint::failuresReachDialogAndLog_data() {
  QTest::addColumn<bool>("diagram");
  QTest::addColumn<int>("dialogs");
  QTest::addColumn<QString>("logged");
  QTest::newRow("tree: error dialog, then the log")
      << false << 1 << QString("Błąd:\rPrinter out of paper");
  // A failed diagram print used to leave only the log line; it is shown now as well.
  QTest::newRow("diagram: error dialog and the tagged log line")
      << true << 1 << QString("[1DZmMw2JziKL] Printer out of paper");
}

void TestPrint::failuresReachDialogAndLog() {
  QFETCH(bool, diagram);
  QFETCH(int, dialogs);
  QFETCH(QString, logged);
  QTemporaryDir dir;
  SetErrorLogBase(dir.filePath("velloran").toStdString());
  int shown = 0;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget *w = QApplication::activeModalWidget()) {
      ++shown;
      w->close();
    }
  });
  closer.start(20);

  RecordingCanvas canvas(kPpi, kPpi, 4961, 6250);
  canvas.FailAt(Op::StretchImage, 0, "Printer out of paper");
  if (diagram) {
    DiagramPrintSource d = Striped(100);
    PrintDiagram(canvas, d, "T");
  } else {
    TQuorTreeNodes nodes;
    nodes.AddChild(nullptr, "n");
    PrintTree(canvas, Source(nodes), "T");
  }
  closer.stop();
  QFile log(QString::fromStdString(ErrorLogFileName(NowDateTime())));
  SetErrorLogBase("");
  QCOMPARE(shown, dialogs);
  QCOMPARE(canvas.Calls().back().op, Op::Abort);
  QVERIFY(log.open(QIODevice::ReadOnly));
  const QString text = FromCp1250(log.readAll().toStdString());
  QVERIFY2(text.contains("  " + logged), qPrintable(text));
  QVERIFY2(text.contains("  Błąd:\rPrinter out of paper"), qPrintable(text));
}

// The printer dialog offers a PDF file only what a PDF file can take: no reversed page
// order and no colour choice.
void TestPrint::printDialogHidesWhatAFileCannotDo() {
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  PdfPrinter(printer, dir.filePath("x.pdf"));
  printer.setPageOrder(QPrinter::LastPageFirst);
  QPrintDialog dialog(&printer);
  PreparePrintDialog(dialog);
  dialog.show();
  auto *reverse = dialog.findChild<QCheckBox *>("reverse");
  auto *colour = dialog.findChild<QWidget *>("colorMode");
  QVERIFY(reverse && colour);
  QVERIFY(!reverse->isEnabled());
  QVERIFY(!reverse->isChecked());
  QVERIFY(colour->isHidden());
  QVERIFY(dialog.findChild<QSpinBox *>("copies")->isEnabled());
  QVERIFY(dialog.findChild<QWidget *>("printRange")->isEnabled());
  dialog.accept();
  QCOMPARE(printer.pageOrder(), QPrinter::FirstPageFirst);
}

// A job longer than about a second shows its progress; "Anuluj" drops the job: no file,
// no message.
void TestPrint::progressWindowCancelsTheJob() {
  QTemporaryDir dir;
  QWidget window;
  window.show();
  QPrinter printer(QPrinter::HighResolution);
  PdfPrinter(printer, dir.filePath("drzewo.pdf"));
  QElapsedTimer clock;
  qint64 shownAfter = -1;
  testing_support::WhenModal([](QWidget *w) { return w->objectName() == "ProgressDialog"; },
                             [&](QWidget *w) {
                               shownAfter = clock.elapsed();
                               auto *cancel = w->findChild<QPushButton *>();
                               QVERIFY(cancel);
                               QCOMPARE(cancel->text(), QString("Anuluj"));
                               cancel->click();
                             });
  std::string report;
  clock.start();
  RunPrintJob(printer, "T", {&window, dir.path()}, [&](PrinterCanvas &canvas) {
    PrintTree(canvas, Source(RowTree(200000)), "T", Collect(report));
  });
  QVERIFY2(shownAfter >= 900, qPrintable(QString::number(shownAfter)));
  QVERIFY(clock.elapsed() < 20000);
  QCOMPARE(report, std::string());
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
  QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
