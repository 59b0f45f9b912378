// Tree and diagram printing on a recording printer, and real pages through a PDF printer.
#include "diagram/diagram_view.h"
#include "dialogs/dialog_kit.h"
#include "print/print.h"
#include "print/print_common.h"
#include "print/print_diagram.h"
#include "print/print_tree.h"
#include "print/printer_canvas.h"
#include "print/recording_canvas.h"
#include "support/cp1250.h"
#include "support/datetime.h"
#include "support/error_log.h"
#include "support/qt_text.h"
#include "tree/node_tree.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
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
  void treeFailureAbortsAndReports();
  void diagramStrips_data();
  void diagramStrips();
  void diagramPageWidthTiesToEven_data();
  void diagramPageWidthTiesToEven();
  void diagramRendersFromTopLeft();
  void diagramShortPageGuard();
  void diagramViewPrintsFromItsTopLeftCorner();
  void pdfPages();
  void cliPrintsSample_data();
  void cliPrintsSample();
  void cliFailures_data();
  void cliFailures();
  void previewFromThePrintButtonMenu();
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
  QTest::newRow("root, both images") << 0 << 1 << 5 << QList<int>{10, 22} << 42;
  QTest::newRow("level 3, image only") << 3 << -1 << 3 << QList<int>{70} << 90;
  QTest::newRow("level 3, both images") << 3 << 2 << 3 << QList<int>{70, 82} << 102;
  QTest::newRow("level 1, state only") << 1 << 0 << -1 << QList<int>{30} << 42;
  QTest::newRow("level 2, no images") << 2 << -1 << -1 << QList<int>{} << 50;
}

void TestPrint::treeRow() {
  QFETCH(int, level);
  QFETCH(int, state);
  QFETCH(int, image);
  QFETCH(QList<int>, cellXs);
  QFETCH(int, textX);

  TQuorTreeNodes nodes;
  TQuorTreeNode *parent = nullptr;
  for (int i = 0; i < level; ++i) {
    parent = nodes.AddChild(parent, "ancestor");
    parent->SetImageIndex(-1);
  }
  TQuorTreeNode *node = nodes.AddChild(parent, Utf8ToCp1250("Węzeł"));
  node->SetStateIndex(state);
  node->SetImageIndex(image);
  nodes.RootAt(0)->Collapse(true); // collapsed branches print all the same

  RecordingCanvas canvas(kPpi, kPpi, 6000, 8000);
  PrintTree(canvas, Source(nodes), QString(), Collect(NoReport));
  const Rows rows = Split(canvas);
  QCOMPARE(rows.texts.size(), size_t(level + 1));
  const int y = 10 + level * RowHeight();
  const auto &text = rows.texts.back();
  QCOMPARE(text.text, QString("Węzeł"));
  QCOMPARE(text.at, QPoint(X(textX), Y(y)));
  QCOMPARE(text.colour, QColor(Qt::black));
  QVERIFY(!text.font.bold() && !text.font.underline());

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

// A break is taken after a row whenever the next row's top plus 40 would pass the page;
// when that happens after the last row, the job ends with an empty page.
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
    const int pages = total / perPage + 1;
    QCOMPARE(canvas.Pages(), pages);
    const bool trailingEmpty = total % perPage == 0;
    QCOMPARE(texts.back().page == pages - 1, !trailingEmpty);
  }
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

namespace {

// A diagram of the given height whose rows are numbered in the red channel, so the
// copied strips tell which rows they hold.
DiagramPrintSource Striped(int height, bool *scrolled = nullptr) {
  DiagramPrintSource d;
  d.font = QFont("MS Sans Serif");
  d.font.setPixelSize(11);
  d.surfaceHeight = height;
  d.resetScroll = [scrolled] {
    if (scrolled) *scrolled = true;
  };
  d.drawConnectors = [height](QPainter &p, const QRect &) {
    for (int y = 0; y < height; ++y)
      p.fillRect(QRect(0, y, 40, 1), QColor(y % 256, y / 256, 0));
  };
  return d;
}

int DiagramTextHeight() {
  QFont f("MS Sans Serif");
  f.setPixelSize(11);
  return QFontMetrics(f).height();
}

} // namespace

void TestPrint::diagramStrips_data() {
  QTest::addColumn<int>("pageHeight"); // printer pixels at 600 ppi
  QTest::addColumn<int>("height");     // diagram, screen pixels
  QTest::addColumn<int>("pages");
  const int strip = 1000; // 6250 printer pixels
  const int first = strip - (2 * DiagramTextHeight() + 10);
  QTest::newRow("shorter than one page") << 6250 << 300 << 1;
  QTest::newRow("exactly the first page") << 6250 << first << 1;
  QTest::newRow("one row more") << 6250 << first + 1 << 2;
  QTest::newRow("three pages") << 6250 << first + 2 * (strip - 10) << 3;
  QTest::newRow("four pages, short last") << 6250 << first + 2 * (strip - 10) + 7 << 4;
  // Too big for the sharper bitmap: drawn at screen resolution, cut all the same.
  QTest::newRow("very tall") << 6250 << 50000 << 1 + (50000 - first + strip - 11) / (strip - 10);
  QTest::newRow("title leaves no room") << Y(2 * DiagramTextHeight() + 10) << 150 << 0;
  QTest::newRow("empty diagram") << 6250 << 0 << 1;
}

void TestPrint::diagramStrips() {
  QFETCH(int, pageHeight);
  QFETCH(int, height);
  QFETCH(int, pages);
  RecordingCanvas canvas(kPpi, kPpi, 4961, pageHeight);
  DiagramPrintSource diagram = Striped(height);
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

  // Every row of the bitmap is copied exactly once, in order, each strip on its own page
  // below that page's margin.
  const auto strips = canvas.CallsOf(Op::StretchImage);
  int next = 0; // next screen row expected
  const qreal sharp = kPrintBitmapPixelRatio;
  const qreal expectedRatio =
      qint64(794) * height * 4 * sharp * sharp <= kSharpDiagramBudget ? sharp : 1.0;
  for (const auto &s : strips) {
    const qreal ratio = s.image.devicePixelRatio();
    QCOMPARE(ratio, expectedRatio);
    QCOMPARE(s.source.x(), 0);
    QCOMPARE(s.source.width(), s.imageSize.width());
    QCOMPARE(s.source.top(), qRound(next * ratio));
    const int rows = qRound(s.source.height() / ratio);
    QVERIFY(rows > 0);
    const int margin = s.page == 0 ? firstMargin : 10;
    QVERIFY(rows <= stripHeight - margin);
    QCOMPARE(s.dest, QRect(X(10), Y(margin), X(794), Y(rows)));
    // The first and last rows copied are the rows the bitmap numbers say.
    const auto rowOf = [&](int deviceRow) {
      const QColor c = s.image.pixelColor(2, deviceRow);
      return c.red() + 256 * c.green();
    };
    QCOMPARE(rowOf(0), next);
    QCOMPARE(rowOf(s.image.height() - 1), next + rows - 1);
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

void TestPrint::diagramPageWidthTiesToEven() {
  QFETCH(int, pageWidth);
  QFETCH(int, width);
  RecordingCanvas canvas(192, 192, pageWidth, 2000);
  DiagramPrintSource diagram = Striped(20);
  PrintDiagram(canvas, diagram, "T", Collect(NoReport));
  const auto strips = canvas.CallsOf(Op::StretchImage);
  QCOMPARE(strips.size(), size_t(1));
  QCOMPARE(qRound(strips[0].imageSize.width() / strips[0].image.devicePixelRatio()), width);
  QCOMPARE(strips[0].dest.width(), 2 * width);
}

// The view is scrolled home before anything is drawn, and what the elements paint lands
// at their diagram positions.
void TestPrint::diagramRendersFromTopLeft() {
  bool scrolled = false;
  bool scrolledBeforeDrawing = false;
  DiagramPrintSource d = Striped(200, &scrolled);
  auto connectors = d.drawConnectors;
  d.drawConnectors = [&, connectors](QPainter &p, const QRect &area) {
    scrolledBeforeDrawing = scrolled;
    connectors(p, area);
  };
  d.paintElements = [](QPainter &p, const QRect &) {
    p.fillRect(QRect(100, 50, 30, 20), Qt::blue);
  };
  RecordingCanvas canvas(kPpi, kPpi, 4961, 6250);
  PrintDiagram(canvas, d, "T", Collect(NoReport));
  QVERIFY(scrolledBeforeDrawing);
  const auto strip = canvas.CallsOf(Op::StretchImage).at(0);
  const qreal r = strip.image.devicePixelRatio();
  QCOMPARE(strip.image.pixelColor(qRound(115 * r), qRound(60 * r)), QColor(Qt::blue));
  QCOMPARE(strip.image.pixelColor(qRound(135 * r), qRound(60 * r)), QColor(Qt::white));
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

TQuorTreeNode *Box(TQuorTreeNodes &tree, TQuorTreeNode *parent, const char *text, int left,
                   int top) {
  TQuorTreeNode *n = tree.AddChild(parent, text);
  TPt &r = n->Record();
  r.Set(2, "Sprawa");
  r.Set(3, "KNN");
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

// The real diagram view, scrolled away from its corner: the print starts at the
// diagram's top-left corner, leaves out what lies beyond the page width (but not the part
// of its connector within it), and the view is left at its top-left corner.
void TestPrint::diagramViewPrintsFromItsTopLeftCorner() {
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

  const auto strips = canvas.CallsOf(Op::StretchImage);
  QCOMPARE(strips.size(), size_t(2));
  const auto at = [&](const RecordingCanvas::Call &s, int x, int y) {
    const qreal r = s.image.devicePixelRatio();
    const int top = qRound(s.source.top() / r);
    return s.image.pixelColor(qRound(x * r), qRound((y - top) * r));
  };
  const QColor silver(192, 192, 192);
  QCOMPARE(at(strips[0], 30, 44), silver);             // R
  QCOMPARE(at(strips[0], 700, 73), QColor(Qt::black)); // Far's connector, cut at the edge
  QCOMPARE(strips[0].imageSize.width(), qRound(794 * kPrintBitmapPixelRatio));
  QCOMPARE(at(strips[1], 30, 1324), silver); // Low, on the second page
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

void PdfPrinter(QPrinter &printer, const QString &file) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  printer.setPageSize(QPageSize(QPageSize::A4));
}

} // namespace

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
    QtPrinterCanvas canvas(printer);
    std::string report;
    PrintTree(canvas, Source(nodes), "Procedura: Test, wydruk: 2026-01-02 03:04:05",
              Collect(report));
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
    QtPrinterCanvas canvas(printer);
    DiagramPrintSource d = Striped(2500);
    std::string report;
    PrintDiagram(canvas, d, "Procedura: Diagram", Collect(report));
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

QString PdfInfo(const QString &pdf, const QString &field) {
  QProcess p;
  p.start("pdfinfo", {pdf});
  p.waitForFinished(60000);
  const QString info = QString::fromUtf8(p.readAllStandardOutput());
  const auto m = QRegularExpression("^" + field + ":\\s*(.*)$", QRegularExpression::MultilineOption)
                     .match(info);
  return m.hasMatch() ? m.captured(1).trimmed() : QString();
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
  QTest::newRow("no pdf") << QStringList{sample, "--page", "tree"} << 2 << "--pdf";
  QTest::newRow("unwritable pdf") << QStringList{sample, "--page", "notes", "--pdf",
                                                 "/nonexistent/dir/x.pdf"}
                                  << 1 << "cannot write /nonexistent/dir/x.pdf";
}

void TestPrint::cliFailures() {
  QFETCH(QStringList, args);
  QFETCH(int, status);
  QFETCH(QString, message);
  const Run run = Cli(QStringList{"print"} + args);
  QCOMPARE(run.status, status);
  QVERIFY2(run.err.contains(message), qPrintable(run.err));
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
  AddPrintPreviewMenu(&toolbar, print, [&] {
    QPrinter printer(QPrinter::HighResolution);
    QTimer::singleShot(0, [] {
      QTRY_VERIFY(QApplication::activeModalWidget());
      QApplication::activeModalWidget()->close();
    });
    ShowPrintPreview(printer, &toolbar, [&](QPrinter &p) {
      QtPrinterCanvas canvas(p);
      PrintTree(canvas, Source(nodes), "T", Collect(NoReport));
      ++previewPages;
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
  QTest::newRow("diagram: the log only")
      << true << 0 << QString("[1DZmMw2JziKL] Printer out of paper");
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
}

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
