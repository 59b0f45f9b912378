// The diagram page: how elements, shadows, connectors and links look at a few telling
// pixels, how mouse presses select and how the selection shows and lasts, and the keys.
#include "diagram/diagram_view.h"
#include "document/reader.h"
#include "support/cp1250.h"
#include "tree/node_tree.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <QContextMenuEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using namespace velloran;

namespace {

constexpr QRgb kWhite = 0xffffffff, kSilver = 0xffc0c0c0, kBlack = 0xff000000, kGray = 0xff808080,
               kRed = 0xffff0000, kGreen = 0xff008000, kBlue = 0xff0000ff, kIcon = 0xffff00ff;

struct Item {
  const char *text;
  int parent; // index of an earlier item, -1 for a root
  int left, top;
  const char *kind = "Sprawa";
  const char *variant = "  ";
  const char *status = "KNN";
  const char *identifier = "";
  const char *link = "";
  const char *connection = "SB";
};

void Fill(TQuorTreeNodes &tree, const std::vector<Item> &items) {
  std::vector<TQuorTreeNode *> made;
  for (const Item &it : items) {
    TQuorTreeNode *n = tree.AddChild(it.parent < 0 ? nullptr : made[size_t(it.parent)], it.text);
    TPt &r = n->Record();
    r.Set(2, it.kind);
    r.Set(3, it.status);
    r.Set(10, it.variant);
    r.Set(27, std::to_string(it.left));
    r.Set(28, std::to_string(it.top));
    r.Set(29, "126");
    r.Set(30, "27");
    r.Set(31, it.connection);
    r.Set(32, "-1");
    r.Set(39, it.identifier);
    n->SetLinkText(it.link);
    made.push_back(n);
  }
}

// A root R with all three status colours, a finished child C to its right and below, a
// diamond D, a rectangle E whose variant is "0" padded, and F linking to R's document.
std::vector<Item> Scene() {
  std::vector<Item> items = {
      {"R", -1, 20, 20, "Grupa", "  ", "KNN", "ID-R"},
      {"C", 0, 200, 80, "Sprawa", "  ", "KTN"},
      {"D", -1, 20, 150, "Sprawa", "0"},
      {"E", -1, 200, 150, "Sprawa", "0 "},
      {"F", -1, 20, 220, "Aplikacja", "  ", "KNN", "", "DOK:.ID-R"},
  };
  return items;
}

// A column of 60 items, one under the other: taller than any view.
std::vector<Item> Column() {
  std::vector<Item> items;
  for (int i = 0; i < 60; ++i)
    items.push_back({"item", -1, 12, 12 + 36 * i});
  return items;
}

QPixmap TestIcon(int index) {
  if (index != 36) return {};
  QPixmap pm(16, 16);
  pm.fill(QColor::fromRgb(kIcon));
  return pm;
}

} // namespace

class TestDiagram : public QObject {
  Q_OBJECT
private slots:
  void paintsShapesShadowsConnectorsAndStatusBoxes();
  void unresolvableParentDrawsNoConnector();
  void selectionFollowsTheMouse();
  void pressSideAndPoint_data();
  void pressSideAndPoint();
  void rebuildKeepsScrollAndSelection();
  void selectionFrameOnScreenOnly();
  void keysOnceThePageIsShown();
  void commandLineListsTheElementsAsBuilt();
};

void TestDiagram::paintsShapesShadowsConnectorsAndStatusBoxes() {
  TQuorTreeNodes tree;
  Fill(tree, Scene());
  tree.NodeAt(0)->Record().Set(12, "x"); // middle box: begun only -> red
  tree.NodeAt(0)->Record().Set(15, "x"); // bottom box: finished wins -> green
  tree.NodeAt(0)->Record().Set(16, "y");
  DiagramView view;
  view.setIconProvider(TestIcon);
  view.resize(500, 400);
  view.show();
  view.rebuild(tree);
  const QImage img = view.surface()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  auto px = [&](int x, int y) { return img.pixel(x, y) | 0xff000000; };

  // R at (20, 20), 126 x 27: status boxes at columns 138..142.
  QCOMPARE(px(140, 25), kGray);
  QCOMPARE(px(140, 33), kRed);
  QCOMPARE(px(140, 41), kGreen);
  QCOMPARE(px(137, 22), kWhite); // white frame, top left
  QCOMPARE(px(143, 25), kBlack); // black frame, right
  QCOMPARE(px(31, 31), kIcon);   // kind icon at (3, 3)
  QCOMPARE(px(20, 20), kWhite);  // rounded corner
  QCOMPARE(px(21, 20), kBlack);
  QCOMPARE(px(60, 21), kSilver);  // fill
  QCOMPARE(px(148, 45), kSilver); // shadow, 5 right and 5 down

  // C is finished: its outline is dotted, black dots between silver gaps.
  int black = 0, silver = 0;
  for (int x = 201; x < 325; ++x) {
    black += px(x, 80) == kBlack;
    silver += px(x, 80) == kSilver;
  }
  QVERIFY(black > 10);
  QVERIFY(silver > 10);
  // Its connector runs left from its centre row to R's centre column and up (kind "SB",
  // rule 1: the arrowhead goes into its left side at row 93).
  QCOMPARE(px(150, 93), kBlack);
  QCOMPARE(px(83, 70), kBlack);
  QCOMPARE(px(195, 91), kBlack); // outer block, columns 195..196, rows 91..95
  QCOMPARE(px(197, 92), kBlack); // inner block, columns 197..198, rows 92..94
  QCOMPARE(px(197, 91), kWhite);

  // D is a diamond: silver inside, white corners, no shadow.
  QCOMPARE(px(83, 163), kSilver);
  QCOMPARE(px(22, 152), kWhite);
  QCOMPARE(px(148, 170), kWhite);
  // E's variant "0 " is not exactly "0": a rectangle with a shadow.
  QCOMPARE(px(210, 165), kSilver);
  QCOMPARE(px(328, 170), kSilver);

  // F links to R: out to x = 166, up to R's centre row, arrowhead on R's right edge.
  QCOMPARE(px(166, 120), kBlue);
  QCOMPARE(px(160, 33), kBlue);
  QCOMPARE(px(151, 31), kBlue);
  QCOMPARE(px(148, 33), kBlue);
}

void TestDiagram::unresolvableParentDrawsNoConnector() {
  TQuorTreeNodes tree;
  Fill(tree, {{"R", -1, 20, 20}, {"C", 0, 200, 80}});
  DiagramView view;
  view.resize(400, 300);
  view.show();
  view.rebuild(tree);
  view.diagram().Element(1).parentId = 77;
  QImage img = view.surface()->grab().toImage();
  QCOMPARE(img.pixel(150, 93) | 0xff000000, kWhite);
  QCOMPARE(view.diagram().Element(1).parentId, -1);
  QCOMPARE(tree.NodeAt(1)->Record().Get(33), std::string_view("0"));
}

void TestDiagram::selectionFollowsTheMouse() {
  TQuorTreeNodes tree;
  Fill(tree, Scene());
  DiagramView view;
  view.resize(500, 400);
  view.show();
  view.rebuild(tree);
  QSignalSpy spy(&view, &DiagramView::selectionChanged);
  QWidget *s = view.surface();
  const QPoint onR(60, 30), onC(250, 90), onD(83, 163), background(400, 30);
  auto selected = [&] {
    QList<int> out;
    for (int i = 0; i < view.diagram().Count(); ++i)
      if (view.diagram().Element(i).bold) out << i;
    return out;
  };
  QCOMPARE(view.selectedElement(), nullptr);

  QTest::mouseClick(s, Qt::LeftButton, {}, onC);
  QCOMPARE(selected(), QList<int>({1}));
  QCOMPARE(view.selectedElement()->caption, std::string("C"));
  QTest::mouseClick(s, Qt::LeftButton, {}, onD);
  QCOMPARE(selected(), QList<int>({2}));
  // Shift adds; the first selected in tree order is the selected element.
  QTest::mouseClick(s, Qt::LeftButton, Qt::ShiftModifier, onR);
  QCOMPARE(selected(), QList<int>({0, 2}));
  QCOMPARE(view.selectedIndex(), 0);
  QCOMPARE(view.selectedElement(), &view.diagram().Element(0));
  // A plain press on a member keeps the whole selection, whatever the button.
  QTest::mouseClick(s, Qt::RightButton, {}, onD);
  QCOMPARE(selected(), QList<int>({0, 2}));
  QCOMPARE(view.diagram().PressedElement(), 2);
  // Shift on a selected element takes it out.
  QTest::mouseClick(s, Qt::LeftButton, Qt::ShiftModifier, onR);
  QCOMPARE(selected(), QList<int>({2}));
  QCOMPARE(view.selectedElement()->caption, std::string("D"));
  // The background clears everything.
  QTest::mouseClick(s, Qt::LeftButton, {}, background);
  QCOMPARE(selected(), QList<int>());
  QCOMPARE(view.selectedElement(), nullptr);
  QVERIFY(view.diagram().RubberBandActive());
  QCOMPARE(spy.count(), 6);

  // A selected element paints its caption bold: its pixels change.
  const QImage plain = s->grab(QRect(20, 20, 126, 27)).toImage();
  QTest::mouseClick(s, Qt::LeftButton, {}, onR);
  QVERIFY(s->grab(QRect(20, 20, 126, 27)).toImage() != plain);
}

void TestDiagram::pressSideAndPoint_data() {
  QTest::addColumn<int>("x");
  QTest::addColumn<Qt::MouseButton>("button");
  QTest::addColumn<QString>("side");
  QTest::addColumn<QPoint>("pressPoint");
  // 126 wide: thirds end at 42 and 84.
  QTest::newRow("left third") << 41 << Qt::LeftButton << "B" << QPoint(41, 5);
  QTest::newRow("first of middle") << 42 << Qt::LeftButton << "S" << QPoint(42, 5);
  QTest::newRow("last of middle") << 84 << Qt::LeftButton << "S" << QPoint(84, 5);
  QTest::newRow("right third") << 85 << Qt::LeftButton << "B" << QPoint(85, 5);
  QTest::newRow("right button keeps the point") << 85 << Qt::RightButton << "B" << QPoint(0, 0);
}

void TestDiagram::pressSideAndPoint() {
  QFETCH(int, x);
  QFETCH(Qt::MouseButton, button);
  QFETCH(QString, side);
  QFETCH(QPoint, pressPoint);
  TQuorTreeNodes tree;
  Fill(tree, {{"R", -1, 20, 20}});
  DiagramView view;
  view.resize(300, 200);
  view.show();
  view.rebuild(tree);
  QTest::mouseClick(view.surface(), button, {}, QPoint(20 + x, 25));
  QCOMPARE(QString(QChar(view.diagram().PressSide())), side);
  QCOMPARE(QPoint(view.diagram().PressX(), view.diagram().PressY()), pressPoint);
}

void TestDiagram::rebuildKeepsScrollAndSelection() {
  TQuorTreeNodes tree;
  Fill(tree, Column());
  DiagramView view;
  view.resize(300, 200);
  view.show();
  view.rebuild(tree);
  QVERIFY(view.surfaceSize().height() >= 12 + 36 * 59 + 27);
  view.verticalScrollBar()->setValue(700);
  QTest::mouseClick(view.surface(), Qt::LeftButton, {}, QPoint(50, 12 + 36 * 20 + 5));
  QCOMPARE(view.selectedIndex(), 20);
  QTest::mouseClick(view.surface(), Qt::LeftButton, Qt::ShiftModifier,
                    QPoint(50, 12 + 36 * 22 + 5));
  view.rebuild(tree);
  QCOMPARE(view.verticalScrollBar()->value(), 700);
  QCOMPARE(view.selectedIndexes(), (std::vector<int>{20, 22}));
  QCOMPARE(view.diagram().Count(), 60);
  // An item the diagram no longer draws leaves the selection.
  tree.NodeAt(20)->Record().Set(2, "Termin");
  view.rebuild(tree);
  QCOMPARE(view.selectedIndexes(), std::vector<int>{21});
  QCOMPARE(view.indexOfRecord(&tree.NodeAt(22)->Record()), 21);
  QCOMPARE(view.indexOfRecord(&tree.NodeAt(20)->Record()), -1);

  // Rebuilt while hidden with a taller diagram, the view still comes back where it was.
  view.hide();
  Fill(tree, {{"later", -1, 12, 12 + 36 * 80}});
  view.rebuild(tree);
  view.show();
  QCOMPARE(view.verticalScrollBar()->value(), 700);
}

// The selected element is framed in the palette's highlight colour on screen; printing,
// which paints through paintDiagram, shows no frame.
void TestDiagram::selectionFrameOnScreenOnly() {
  TQuorTreeNodes tree;
  Fill(tree, Scene());
  DiagramView view;
  view.resize(500, 400);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  view.rebuild(tree);
  QSignalSpy spy(&view, &DiagramView::selectionChanged);
  const QColor highlight = view.palette().color(QPalette::Active, QPalette::Highlight);
  const QRect box = view.elementRect(3);
  const QRect ring = box.adjusted(-DiagramView::kSelectionFrame, -DiagramView::kSelectionFrame,
                                  DiagramView::kSelectionFrame, DiagramView::kSelectionFrame);
  auto framed = [&](const QImage &img) {
    // The frame's corners and the middles of its four sides.
    const QList<QPoint> points = {ring.topLeft(),
                                  ring.bottomRight(),
                                  QPoint(ring.center().x(), ring.top()),
                                  QPoint(ring.center().x(), ring.bottom()),
                                  QPoint(ring.left(), ring.center().y()),
                                  QPoint(ring.right(), ring.center().y())};
    int lit = 0;
    for (const QPoint &p : points)
      lit += img.pixelColor(p) == highlight;
    return lit;
  };
  QCOMPARE(framed(view.surface()->grab().toImage()), 0);
  view.setSelectedIndex(3);
  QCOMPARE(spy.count(), 1);
  QCOMPARE(view.selectedIndexes(), std::vector<int>{3});
  QCOMPARE(framed(view.surface()->grab().toImage()), 6);
  // The element's own pixels stay as the element paints them.
  QCOMPARE(view.surface()->grab().toImage().pixel(box.left() + 1, box.top() + 1), kSilver);

  QImage printed(view.surfaceSize(), QImage::Format_RGB32);
  printed.fill(Qt::white);
  {
    QPainter p(&printed);
    view.paintDiagram(p, printed.rect());
  }
  QCOMPARE(framed(printed), 0);

  view.setSelectedIndex(3); // no change: no signal
  QCOMPARE(spy.count(), 1);
  view.setSelectedIndex(-1);
  QCOMPARE(view.selectedElement(), nullptr);
  QCOMPARE(framed(view.surface()->grab().toImage()), 0);
}

// Shown, the page takes the keyboard: the arrows, Page Down, Home and End scroll without a
// click first; Enter and the menu key act on the selected element.
void TestDiagram::keysOnceThePageIsShown() {
  TQuorTreeNodes tree;
  Fill(tree, Column());
  QWidget page;
  auto *other = new QPushButton("x", &page);
  auto *view = new DiagramView(&page);
  view->setGeometry(0, 30, 300, 200);
  view->hide();
  view->rebuild(tree);
  page.show();
  QVERIFY(QTest::qWaitForWindowActive(&page));
  other->setFocus();
  view->show();
  QTRY_VERIFY(view->hasFocus());
  QScrollBar *bar = view->verticalScrollBar();
  QTest::keyClick(view, Qt::Key_Down);
  QVERIFY(bar->value() > 0);
  QTest::keyClick(view, Qt::Key_PageDown);
  QVERIFY(bar->value() > bar->singleStep());
  QTest::keyClick(view, Qt::Key_End);
  QCOMPARE(bar->value(), bar->maximum());
  QTest::keyClick(view, Qt::Key_Home);
  QCOMPARE(bar->value(), 0);

  QSignalSpy enter(view, &DiagramView::enterPressed);
  QSignalSpy menu(view, &DiagramView::elementMenuRequested);
  QTest::keyClick(view, Qt::Key_Return); // nothing selected
  QCOMPARE(enter.count(), 0);
  view->setSelectedIndex(30);
  QVERIFY(bar->value() > 0); // scrolled to the element
  QTest::keyClick(view, Qt::Key_Return);
  QCOMPARE(enter.count(), 1);
  QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(view, &key);
  QCOMPARE(menu.count(), 1);
  QCOMPARE(menu.at(0).at(0).toInt(), 30);
}

void TestDiagram::commandLineListsTheElementsAsBuilt() {
  const QString sample =
      QDir::cleanPath(QStringLiteral(VELLORAN_TEST_DATA "/../../examples/sample.iep"));
  QProcess cli;
  cli.start(QStringLiteral(VELLORAN_BINARY_DIR "/src/cli/velloran-cli"),
            {"diagram", sample, "--json"});
  QVERIFY(cli.waitForFinished(60000));
  QCOMPARE(cli.exitCode(), 0);
  const QJsonArray rows = QJsonDocument::fromJson(cli.readAllStandardOutput()).array();

  Procedure proc;
  QVERIFY(LoadProcedure(sample.toStdString(), nullptr, proc, nullptr).Ok());
  DiagramView view;
  view.rebuild(proc.Tree);
  QCOMPARE(rows.size(), view.diagram().Count());
  QVERIFY(rows.size() > 0);
  for (int i = 0; i < rows.size(); ++i) {
    const QJsonObject o = rows[i].toObject();
    const TPX &e = view.diagram().Element(i);
    QCOMPARE(o["text"].toString().toStdString(), Cp1250ToUtf8(e.caption));
    QCOMPARE(o["id"].toInt(), e.tag);
    QCOMPARE(o["parent_id"].toInt(), e.parentId);
    QCOMPARE(QRect(o["left"].toInt(), o["top"].toInt(), o["width"].toInt(), o["height"].toInt()),
             QRect(e.left, e.top, e.width, e.height));
    QCOMPARE(o["connection"].toString().toStdString(), e.connection);
  }
  // The left-out kinds are still in the tree.
  bool deadlineKept = false;
  for (int i = 0; i < proc.Tree.Count(); ++i)
    deadlineKept |= proc.Tree.NodeAt(i)->Record().Get(2) == "Termin";
  QVERIFY(deadlineKept);
}

QTEST_MAIN(TestDiagram)
#include "tst_diagram.moc"
