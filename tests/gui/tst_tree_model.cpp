// The tree model and view over the node tree: Qt's model checks, the reset bracket, the
// state image column and the link highlight as painted, tooltips and empty-space clicks.
#include "document/reader.h"
#include "support/qt_text.h"
#include "tree/icons.h"
#include "tree/tree_model.h"
#include "tree/tree_view.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

using namespace velloran;

namespace {

// A tree of `roots` roots, each with `fanout` children, each of those with `fanout`
// grandchildren; every third node has a link text.
void Fill(TQuorTreeNodes &tree, int roots, int fanout) {
  // The whole fill sits in one BeginUpdate/EndUpdate bracket, so a model over the tree announces a
  // single reset for it rather than one per node, as bulkLoadResetsOnce counts.
  tree.BeginUpdate();
  // n counts nodes in the order they are added and drives both the link and the kind image, so the
  // pattern depends only on creation order.
  int n = 0;
  auto add = [&](TQuorTreeNode *parent, const std::string &text) {
    TQuorTreeNode *node = tree.AddChild(parent, text);
    // The test uses n before the increment, so the 1st, 4th, 7th… added node gets a link; the kind
    // image then uses the incremented n, so the first node gets 1 % kItemIconCount.
    if (n++ % 3 == 0) node->SetLinkText("link");
    node->SetKindImage(n % kItemIconCount);
    return node;
  };
  // Nodes are added depth first (root, child, that child's grandchildren, next child), which is
  // also the pre-order walk that NodeAt and the absolute index follow; the total is roots +
  // roots·fanout + roots·fanout².
  for (int r = 0; r < roots; ++r) {
    TQuorTreeNode *root = add(nullptr, "root " + std::to_string(r));
    for (int c = 0; c < fanout; ++c) {
      TQuorTreeNode *child = add(root, "child " + std::to_string(c));
      for (int g = 0; g < fanout; ++g)
        add(child, "grandchild \xb9\xea " + std::to_string(g)); // ą ę in Windows-1250
    }
  }
  tree.EndUpdate();
}

// QRect's right() and bottom() are inclusive, so a rect of width w and height h visits exactly w·h
// pixels, which selectionBarSpansTheStateColumn relies on.
int CountPixels(const QImage &img, const QRect &r, const std::function<bool(QColor)> &pred) {
  int count = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (pred(img.pixelColor(x, y))) ++count;
  return count;
}

// Accepts near-pure blue only: a plain row's black or grey text and a typical highlight fail all
// three thresholds.
bool IsBlue(QColor c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; }

// A tree and a view over it, shown at a given size once the nodes are in.
struct ShownTree {
  TQuorTreeNodes tree;
  TQuorTreeView view;
  // Nodes are set before showing, so the first paint already has rows; the result is whether the
  // window was exposed, and callers verify it before grabbing pixels.
  bool Show(QSize size) {
    view.SetItems(&tree);
    view.resize(size);
    view.show();
    return QTest::qWaitForWindowExposed(&view);
  }
};

} // namespace

class TreeModelTest : public QObject {
  Q_OBJECT
private slots:
  void modelTester_data();
  void modelTester();
  void modelTesterOnTheSample();
  void indexesFollowThePreOrderWalk();
  void bulkLoadResetsOnce();
  void linkHighlight_data();
  void linkHighlight();
  void linkColourReads_data();
  void linkColourReads();
  void stateImageBeforeIcon();
  void selectionBarSpansTheStateColumn();
  void tooltipsOnlyForCutTexts();
  void clickOnEmptySpaceKeepsTheNode();
  void expandAndCollapseReachTheNodes();
};

// An empty tree, a flat list and three levels exercise parent(), rowCount() and index() at each
// depth the tester probes.
void TreeModelTest::modelTester_data() {
  QTest::addColumn<int>("roots");
  QTest::addColumn<int>("fanout");
  QTest::newRow("empty") << 0 << 0;
  QTest::newRow("roots only") << 5 << 0;
  QTest::newRow("three levels") << 3 << 4;
}

void TreeModelTest::modelTester() {
  QFETCH(int, roots);
  QFETCH(int, fanout);
  TQuorTreeNodes tree;
  TreeModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  // The tester is attached before the tree is set, so it also checks the switch from no tree to an
  // empty one.
  model.setTree(&tree);
  Fill(tree, roots, fanout);
  // Changes after the load, each announced as a reset the tester checks.
  TQuorTreeNode *extra = tree.AddChild(tree.FirstRoot(), "extra");
  // With no roots, FirstRoot() is null and "extra" becomes the only root, giving 0 + 1 = 1 row;
  // otherwise it is a child and the top level stays at roots, e.g. 3 for "three levels".
  QCOMPARE(model.rowCount(), roots + (roots == 0 ? 1 : 0));
  extra->Delete();
  // After "extra" goes, "roots only" has 5 nodes and loses its second root, "three levels" loses
  // root 0's first child with its grandchildren, and "empty" has none, so it skips this step.
  if (tree.Count() > 2) tree.NodeAt(1)->Delete();
  tree.Clear();
  QCOMPARE(model.rowCount(), 0);
  Fill(tree, roots, fanout);
  // Detaching the tree must leave an empty model, not one still reading the filled tree.
  model.setTree(nullptr);
  QCOMPARE(model.rowCount(), 0);
}

// The bundled sample read by the real reader, checked while it is read, expanded and
// cleared.
void TreeModelTest::modelTesterOnTheSample() {
  Procedure proc;
  TQuorTreeView view;
  // The view is bound to the tree before loading, so the tester watches every change the reader
  // makes.
  view.SetItems(&proc.Tree);
  QAbstractItemModelTester tester(view.Model(),
                                  QAbstractItemModelTester::FailureReportingMode::QtTest);
  const ReadResult r =
      LoadProcedure(VELLORAN_TEST_DATA "/../../examples/sample.iep", nullptr, proc, nullptr);
  QVERIFY(r.Ok());
  QVERIFY(view.Model()->rowCount() > 0);
  view.FullExpand();
  int shown = 0;
  // indexBelow walks only visible rows; after FullExpand the walk equals Count() exactly when no
  // node is unreachable from the model.
  for (QModelIndex i = view.Model()->index(0, 0); i.isValid(); i = view.indexBelow(i))
    ++shown;
  QCOMPARE(shown, proc.Tree.Count());
  // Clearing the tree directly, not through the view, must still empty the model.
  proc.Tree.Clear();
  QCOMPARE(view.Model()->rowCount(), 0);
}

void TreeModelTest::indexesFollowThePreOrderWalk() {
  TQuorTreeNodes tree;
  Fill(tree, 2, 3);
  TreeModel model;
  model.setTree(&tree);
  // For each node in pre-order, the index must map back to the same node, carry its position i as
  // AbsoluteIndexRole and have as parent the index of the node's Parent().
  for (int i = 0; i < tree.Count(); ++i) {
    TQuorTreeNode *node = tree.NodeAt(i);
    const QModelIndex idx = model.indexForNode(node);
    QVERIFY(idx.isValid());
    QCOMPARE(model.nodeForIndex(idx), node);
    QCOMPARE(idx.data(TreeModel::AbsoluteIndexRole).toInt(), i);
    QCOMPARE(model.nodeForIndex(idx.parent()), node->Parent());
    // Display text is stored in Windows-1250 and decoded for the model's display role.
    QCOMPARE(idx.data().toString(), FromCp1250(node->DisplayText()));
    QVERIFY(!(model.flags(idx) & Qt::ItemIsEditable));
  }
  // Row 0 of root 0's children is "child 0", and row 0 under that is "grandchild ąę 0", the
  // Windows-1250 bytes decoded.
  QCOMPARE(model.index(0, 0, model.index(0, 0)).data().toString(), QStringLiteral("child 0"));
  QCOMPARE(model.index(0, 0, model.index(0, 0, model.index(0, 0))).data().toString(),
           QString::fromUtf8("grandchild ąę 0"));
  // Fill(tree, 2, 3) gives each root three children.
  QCOMPARE(model.rowCount(model.index(0, 0).siblingAtColumn(0)), 3);
  TQuorTreeNodes other;
  Fill(other, 1, 0);
  // A node from another tree has no index in this model.
  QVERIFY(!model.indexForNode(other.FirstRoot()).isValid());
}

void TreeModelTest::bulkLoadResetsOnce() {
  TQuorTreeNodes tree;
  TreeModel model;
  model.setTree(&tree);
  QSignalSpy about(&model, &QAbstractItemModel::modelAboutToBeReset);
  QSignalSpy done(&model, &QAbstractItemModel::modelReset);
  // 10 roots + 300 children + 9000 grandchildren = 9310.
  Fill(tree, 10, 30); // 9310 nodes in one bracket
  QCOMPARE(about.count(), 1);
  QCOMPARE(done.count(), 1);
  QCOMPARE(tree.Count(), 10 + 10 * 30 + 10 * 30 * 30);
}

void TreeModelTest::linkHighlight_data() {
  QTest::addColumn<bool>("link");
  QTest::addColumn<bool>("selected");
  QTest::newRow("plain") << false << false;
  QTest::newRow("plain selected") << false << true;
  QTest::newRow("link") << true << false;
  QTest::newRow("link selected") << true << true;
}

void TreeModelTest::linkHighlight() {
  QFETCH(bool, link);
  QFETCH(bool, selected);
  TQuorTreeNodes tree;
  TQuorTreeNode *node = tree.AddChild(nullptr, "Sprawa pierwsza");
  tree.AddChild(nullptr, "druga");
  if (link) node->SetLinkText("http");
  TQuorTreeView view;
  view.SetItems(&tree);
  view.resize(300, 120);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  if (selected) view.Select(node);
  QCOMPARE(view.Selected(), selected ? node : nullptr);

  const QModelIndex idx = view.Model()->indexForNode(node);
  // Only a link has a foreground colour and an underlined font; plain rows keep the view's
  // defaults.
  QCOMPARE(idx.data(Qt::ForegroundRole).isValid(), link);
  QCOMPARE(qvariant_cast<QFont>(idx.data(Qt::FontRole)).underline(), link);

  const QImage img = view.viewport()->grab().toImage();
  // Setting VELLORAN_SAVE_GRABS writes each grab to /tmp, named after the data tag with spaces
  // turned to underscores.
  if (qEnvironmentVariableIsSet("VELLORAN_SAVE_GRABS"))
    img.save(QStringLiteral("/tmp/link_%1.png").arg(QTest::currentDataTag()).replace(' ', '_'));
  const QRect row = view.visualRect(idx);
  // On the selection the link keeps a blue that reads on the highlight.
  const QColor ink = selected
                         ? LinkColourOn(view.palette().color(QPalette::Active, QPalette::Highlight))
                         : QColor(Qt::blue);
  // A pixel counts as link ink when its summed channel distance from the ink is under 60 and it is
  // clearly bluer than red; e.g. (10, 10, 230) against (0, 0, 255) is 45 away and counts.
  auto IsLink = [&](QColor c) {
    return qAbs(c.red() - ink.red()) + qAbs(c.green() - ink.green()) + qAbs(c.blue() - ink.blue()) <
               60 &&
           c.blue() > c.red() + 30;
  };
  const int blue = CountPixels(img, row, IsLink);
  if (link)
    QVERIFY2(blue > 20, qPrintable(QString::number(blue)));
  else
    QCOMPARE(CountPixels(img, row, IsBlue), 0);
  // Either palette group's highlight is accepted, since the view may be painted active or
  // inactive; more than four rows' width of such pixels shows the bar was painted.
  if (selected) {
    const QColor active = view.palette().color(QPalette::Active, QPalette::Highlight);
    const QColor inactive = view.palette().color(QPalette::Inactive, QPalette::Highlight);
    auto near = [](QColor a, QColor b) {
      return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 40;
    };
    QVERIFY(CountPixels(img, row, [&](QColor c) { return near(c, active) || near(c, inactive); }) >
            row.width() * 4);
  }
  // The underline: a horizontal blue run below the text.
  if (link) {
    bool underline = false;
    // Each one-pixel line of the row is scanned; a line with over 40 link pixels is taken as the
    // underline, and the scan stops there.
    for (int y = row.top(); y <= row.bottom() && !underline; ++y)
      underline = CountPixels(img, QRect(row.left(), y, row.width(), 1), IsLink) > 40;
    QVERIFY(underline);
  }
}

void TreeModelTest::linkColourReads_data() {
  QTest::addColumn<QColor>("background");
  QTest::addColumn<bool>("plainBlue");
  QTest::newRow("white base") << QColor(Qt::white) << true;
  // Plain blue stays where it reads (white, pale blue) and is replaced on Fusion's highlight, navy
  // and black.
  QTest::newRow("Fusion highlight") << QColor(0x30, 0x8c, 0xc6) << false;
  QTest::newRow("navy highlight") << QColor(0, 0, 128) << false;
  QTest::newRow("black") << QColor(Qt::black) << false;
  QTest::newRow("pale blue") << QColor(0xcc, 0xe8, 0xff) << true;
}

// Links are blue; where blue would not read (2.3:1 on Fusion's highlight), a darker or
// lighter blue with a contrast of at least 4.5:1 stands in.
void TreeModelTest::linkColourReads() {
  QFETCH(QColor, background);
  QFETCH(bool, plainBlue);
  // These anchor ContrastRatio to known values: 21:1 is the maximum, for white on black.
  QVERIFY(qAbs(ContrastRatio(Qt::white, Qt::black) - 21.0) < 0.01);
  QVERIFY(qAbs(ContrastRatio(Qt::blue, QColor(0x30, 0x8c, 0xc6)) - 2.33) < 0.01);
  const QColor ink = LinkColourOn(background);
  QVERIFY2(ContrastRatio(ink, background) >= 4.5, qPrintable(ink.name()));
  // LinkColourOn keeps exactly Qt::blue only where the row expects it.
  QCOMPARE(ink == QColor(Qt::blue), plainBlue);
  // A substitute must still look blue: its blue channel is at least its red and green.
  QVERIFY2(ink.blue() >= ink.red() && ink.blue() >= ink.green(), qPrintable(ink.name()));
}

void TreeModelTest::stateImageBeforeIcon() {
  TQuorTreeNodes tree;
  TQuorTreeNode *marked = tree.AddChild(nullptr, "z notatką");
  TQuorTreeNode *blank = tree.AddChild(nullptr, "bez");
  TQuorTreeNode *zero = tree.AddChild(nullptr, "zero");
  // Index 1 shows a marker; -1 and 0 must both leave the state column unpainted.
  marked->SetStateIndex(1);
  blank->SetStateIndex(-1);
  zero->SetStateIndex(0);
  TQuorTreeView view;
  view.SetItems(&tree);
  view.resize(300, 120);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  const QImage img = view.viewport()->grab().toImage();
  // The background colour is sampled near the viewport's top-right corner, away from the short
  // texts.
  const QColor base = img.pixelColor(view.viewport()->width() - 2, 2);
  auto stateColumnInk = [&](TQuorTreeNode *n) {
    QRect r = view.visualRect(view.Model()->indexForNode(n));
    // Only the first kStateWidth pixels of the row are counted, which is where the marker is
    // drawn.
    r.setWidth(TreeItemDelegate::kStateWidth);
    return CountPixels(img, r, [&](QColor c) { return c != base; });
  };
  QVERIFY(stateColumnInk(marked) > 10);
  QCOMPARE(stateColumnInk(blank), 0);
  QCOMPARE(stateColumnInk(zero), 0);
  // Every row keeps the column, so icons line up whether or not a marker is shown.
  const QRect a = view.visualRect(view.Model()->indexForNode(marked));
  const QRect b = view.visualRect(view.Model()->indexForNode(blank));
  QCOMPARE(a.left(), b.left());
}

// A selected row is highlighted from its left edge, the state column included, whether
// or not the row shows a marker.
void TreeModelTest::selectionBarSpansTheStateColumn() {
  ShownTree t;
  TQuorTreeNode *plain = t.tree.AddChild(nullptr, "bez znacznika");
  t.tree.AddChild(nullptr, "druga");
  QVERIFY(t.Show(QSize(300, 120)));
  TQuorTreeView &view = t.view;
  view.Select(plain);
  const QImage img = view.viewport()->grab().toImage();
  QRect column = view.visualRect(view.Model()->indexForNode(plain));
  column.setWidth(TreeItemDelegate::kStateWidth);
  // The expected colour depends on focus, since a test window may not hold it.
  const QColor highlight = view.palette().color(
      view.hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
  const int lit = CountPixels(img, column, [&](QColor c) { return c == highlight; });
  // Every pixel of the column must be exactly the highlight, so the bar covers it even without a
  // marker.
  QCOMPARE(lit, column.width() * column.height());
}

// Short rows get no tooltip (it would only cover the row below); a row cut off by the
// view's edge shows its whole text.
void TreeModelTest::tooltipsOnlyForCutTexts() {
  ShownTree t;
  TQuorTreeNode *shortRow = t.tree.AddChild(nullptr, "krótki");
  TQuorTreeNode *longRow = t.tree.AddChild(
      nullptr, "bardzo długi tekst składnika, który nie mieści się w wąskim drzewie");
  QVERIFY(t.Show(QSize(200, 120)));
  TQuorTreeView &view = t.view;
  auto tipOver = [&](TQuorTreeNode *node) {
    QToolTip::hideText();
    // 30 px right and 4 down from the row's top-left lands on the text; the help event is sent
    // directly, so no hover delay is involved.
    const QPoint at = view.visualRect(view.Model()->indexForNode(node)).topLeft() + QPoint(30, 4);
    QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  QCOMPARE(tipOver(shortRow), QString());
  // At 200 px wide the long text is cut, and the tooltip must give the whole decoded text.
  QCOMPARE(tipOver(longRow), FromCp1250(longRow->DisplayText()));
  QToolTip::hideText();
}

void TreeModelTest::clickOnEmptySpaceKeepsTheNode() {
  ShownTree t;
  TQuorTreeNode *first = t.tree.AddChild(nullptr, "pierwszy");
  t.tree.AddChild(nullptr, "drugi");
  QVERIFY(t.Show(QSize(300, 200)));
  TQuorTreeView &view = t.view;
  view.Select(first);
  // In a 200 px high viewport with two rows, a point 5 px above the bottom edge lies below every
  // row.
  const QPoint below(10, view.viewport()->height() - 5);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, below);
  QCOMPARE(view.Selected(), first);
  // A double click there must leave both the selected node and the current index on the first
  // node.
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, below);
  QCOMPARE(view.Selected(), first);
  QCOMPARE(view.currentIndex(), view.Model()->indexForNode(first));
}

void TreeModelTest::expandAndCollapseReachTheNodes() {
  TQuorTreeNodes tree;
  Fill(tree, 2, 2);
  TQuorTreeView view;
  view.SetItems(&tree);
  // FullExpand must set each node's own Expanded flag as well as the view's state, and
  // FullCollapse must clear both.
  view.FullExpand();
  for (TQuorTreeNode *n = tree.FirstRoot(); n; n = n->GetNext())
    if (n->HasChildren()) {
      QVERIFY(n->Expanded());
      QVERIFY(view.isExpanded(view.Model()->indexForNode(n)));
    }
  view.FullCollapse();
  for (TQuorTreeNode *n = tree.FirstRoot(); n; n = n->GetNext()) {
    QVERIFY(!n->Expanded());
    QVERIFY(!view.isExpanded(view.Model()->indexForNode(n)));
  }
  // Expanded nodes stay open across a model reset.
  tree.FirstRoot()->Expand(false);
  // Adding a root resets the model; the first root, expanded through the node rather than the
  // view, must come back expanded afterwards.
  tree.AddChild(nullptr, "new root");
  QVERIFY(view.isExpanded(view.Model()->indexForNode(tree.FirstRoot())));
}

// Because QtWidgets is included, QTEST_MAIN creates a QApplication, which the shown views and
// tooltips need.
QTEST_MAIN(TreeModelTest)
#include "tst_tree_model.moc"
