// Finding one's way in a procedure: the find bar, the tree's filter and levels, the
// diagram's zoom and its selection following the tree's, the recent files (the Open
// button's list and the desktop's recently-used.xbel) and each file's last position.
#include "app/file_positions.h"
#include "app/filter_bar.h"
#include "app/find_bar.h"
#include "app/main_window.h"
#include "app/navigator.h"
#include "app/recent_files.h"
#include "app/zoom_bar.h"
#include "diagram/diagram_view.h"
#include "main_window_test_support.h"
#include "print/print.h"
#include "print/print_diagram.h"
#include "print/print_tree.h"
#include "print/recording_canvas.h"
#include "support/cp1250.h"
#include "support/error_log.h"
#include "support/files.h"
#include "support/settings.h"
#include "tree/tree_view.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QProcess>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace velloran;
using testing_support::ModalWatcher;
using testing_support::ReadAll;
namespace fx = velloran::fixture;

namespace {

std::string Cp(const char *utf8) { return Utf8ToCp1250(utf8); }

// The application data folder of the tests: the data folder and the positions in it.
class FolderResolver : public SpecialFolderResolver {
public:
  explicit FolderResolver(std::string appData) : appData_(std::move(appData)) {}
  std::optional<std::string> Resolve(int folder) const override {
    if (folder == kAppDataFolder) return appData_;
    return std::nullopt;
  }

private:
  std::string appData_;
};

// A small procedure of its own for each name, so that files can be told apart.
fx::Description Small(const std::string &name, int items = 3) {
  fx::Description d;
  d.Named(Cp(name.c_str()));
  // Laid out by the diagram: the page may be showing when the file is opened.
  for (int i = 0; i < items; ++i)
    d.Add(i == 0 ? 0 : 1, i == 0 ? "Grupa" : "Sprawa", Cp(("Pozycja " + std::to_string(i)).c_str()))
        .Unplaced();
  return d;
}

// The bookmarks of an xbel file: href -> (count of our application, its exec).
QMap<QString, int> OurCounts(const QByteArray &xbel) {
  QMap<QString, int> out;
  QXmlStreamReader r(xbel);
  QString href;
  while (!r.atEnd()) {
    r.readNext();
    if (!r.isStartElement()) continue;
    if (r.name() == QLatin1String("bookmark")) {
      href = r.attributes().value(QLatin1String("href")).toString();
      out[href] = 0;
    }
    if (r.name() == QLatin1String("application") &&
        r.attributes().value(QLatin1String("name")) == QLatin1String("Velloran"))
      out[href] = r.attributes().value(QLatin1String("count")).toInt();
  }
  return r.hasError() ? QMap<QString, int>{{QStringLiteral("error"), -1}} : out;
}

bool XmlLintAccepts(const QString &path) {
  QProcess lint;
  lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
  return lint.waitForFinished(10000) && lint.exitStatus() == QProcess::NormalExit &&
         lint.exitCode() == 0;
}

} // namespace

class NavigationTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void init();
  void cleanup();
  void findAsYouType();
  void findStepsAndWraps();
  void findInComments();
  void findOnTheDiagramPage();
  void filterHidesAndCounts();
  void levels_data();
  void levels();
  void zoomedClicksAndPainting_data();
  void zoomedClicksAndPainting();
  void zoomKeysWheelAndFit();
  void treeAndDiagramFollowEachOther();
  void recentFiles();
  void desktopRecentList_data();
  void desktopRecentList();
  void desktopRecentListLeftAloneWhenTurnedOff();
  void reopenAtTheLastPosition();
  void positionsKeepTheLastHundred();

private:
  std::unique_ptr<TForm1> MakeWindow(const QStringList &args);
  TQuorTreeNode *Node(int index) const { return window_->OpenProcedure().Tree.NodeAt(index); }
  int Selected() const {
    const TQuorTreeNode *n = window_->Tree()->Selected();
    return n ? n->AbsoluteIndex() : -1;
  }
  void Type(const QString &text);
  void ShowDiagram();

  std::unique_ptr<ModalWatcher> watcher_;
  QTemporaryDir dir_;
  QString sample_;
  QString xbel_;
  std::unique_ptr<TForm1> window_;
};

void NavigationTest::initTestCase() {
  QStandardPaths::setTestModeEnabled(true);
  QVERIFY(dir_.isValid());
  SetErrorLogBase((dir_.path() + QStringLiteral("/errors")).toStdString());
  SetSpecialFolderResolver(
      std::make_shared<FolderResolver>(QFile::encodeName(dir_.filePath("appdata/")).toStdString()));
  QDir().mkpath(dir_.filePath("appdata"));
  InitDataFolder(QFile::encodeName(dir_.filePath("bin/velloran")).toStdString());
  QVERIFY(QFileInfo(FilePositions::DefaultPath()).absolutePath().endsWith("QuorSoft/Velloran"));
  sample_ = testing_support::WriteProcedure(
      dir_.filePath(QString::fromUtf8("próbka reklamacji.iep")), fx::SampleProcedure());
  xbel_ = dir_.filePath("appdata/recently-used.xbel");
}

void NavigationTest::init() {
  // A dialog nobody expects is answered, so that the test fails rather than waits.
  watcher_ = std::make_unique<ModalWatcher>();
  QFile::remove(FilePositions::DefaultPath());
  QFile::remove(xbel_);
  RecentFiles::Clear();
  window_ = MakeWindow({sample_});
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QCOMPARE(window_->OpenProcedure().Tree.Count(), 13);
}

void NavigationTest::cleanup() {
  window_.reset();
  QVERIFY2(watcher_->seen.isEmpty(), qPrintable(watcher_->Texts().join(QLatin1Char('|'))));
  watcher_.reset();
}

std::unique_ptr<TForm1> NavigationTest::MakeWindow(const QStringList &args) {
  auto w = std::make_unique<TForm1>(
      testing_support::QuietWindowOptions(args, dir_.filePath(QStringLiteral("docs"))));
  w->Navigation()->setDesktopRecentList(xbel_);
  w->FormCreate();
  return w;
}

// Types as a keyboard would, letter by letter; keyClicks would pass only Latin-1 letters.
void NavigationTest::Type(const QString &text) {
  QLineEdit *field = window_->Navigation()->findBar()->field();
  for (const QChar c : text)
    QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void NavigationTest::ShowDiagram() {
  window_->Pages()->setCurrentIndex(1);
  QTRY_VERIFY(window_->Diagram()->isVisible());
}

// ---- Find ---------------------------------------------------------------------------

void NavigationTest::findAsYouType() {
  FindBar *bar = window_->Navigation()->findBar();
  auto *count = bar->findChild<QLabel *>(QStringLiteral("FindCount"));
  QVERIFY(!bar->isVisible());
  window_->activateWindow();
  QTest::keyClick(window_.get(), Qt::Key_F, Qt::ControlModifier);
  QTRY_VERIFY(bar->isVisible());
  QTRY_VERIFY(bar->field()->hasFocus());

  // Each letter searches again; Polish capitals find small letters.
  Type(QString::fromUtf8("EKSPERTYZA ZEWNĘ"));
  QCOMPARE(count->text(), QStringLiteral("1 z 1"));
  QCOMPARE(Selected(), 8);
  // The match sits two levels down in a closed tree: its ancestors were opened.
  QVERIFY(Node(0)->Expanded() && Node(4)->Expanded());
  QVERIFY(window_->Tree()->isExpanded(window_->Tree()->Model()->indexForNode(Node(4))));
  QVERIFY(window_->Tree()
              ->visualRect(window_->Tree()->currentIndex())
              .intersects(window_->Tree()->viewport()->rect()));

  // Typed letter by letter from a closed tree, "decyzja" passes a deadline under the first
  // group ("d"): that group, opened on the way, closes again.
  QTest::keyClick(bar->field(), Qt::Key_Escape);
  window_->TBCollTVClick();
  window_->Tree()->Select(Node(0));
  bar->open();
  bar->field()->clear();
  Type(QStringLiteral("decyzja"));
  QCOMPARE(Selected(), 10);
  QVERIFY(Node(9)->Expanded());
  QVERIFY(!Node(0)->Expanded());
  QVERIFY(!window_->Tree()->isExpanded(window_->Tree()->Model()->indexForNode(Node(0))));

  // A link text counts as well; more letters keep the match while it still matches.
  bar->field()->clear();
  Type(QStringLiteral("karta g"));
  QCOMPARE(Selected(), 3);
  Type(QStringLiteral("x"));
  QCOMPARE(count->text(), QStringLiteral("Nie znaleziono"));
  QCOMPARE(Selected(), 3);

  QTest::keyClick(bar->field(), Qt::Key_Escape);
  QVERIFY(!bar->isVisible());
  QVERIFY(window_->Tree()->hasFocus());
}

void NavigationTest::findStepsAndWraps() {
  Navigator *nav = window_->Navigation();
  FindBar *bar = nav->findBar();
  bar->open();
  // "rekl": items 0 and 10.
  Type(QStringLiteral("rekl"));
  QCOMPARE(nav->matches().Count(), 2);
  QCOMPARE(Selected(), 0);
  QTest::keyClick(bar->field(), Qt::Key_Return);
  QCOMPARE(Selected(), 10);
  QTest::keyClick(bar->field(), Qt::Key_Return); // wraps to the first
  QCOMPARE(Selected(), 0);
  QTest::keyClick(bar->field(), Qt::Key_Return, Qt::ShiftModifier); // and back past it
  QCOMPARE(Selected(), 10);
  window_->activateWindow();
  window_->Tree()->setFocus();
  QTest::keyClick(window_->Tree(), Qt::Key_F3, Qt::ShiftModifier);
  QCOMPARE(Selected(), 0);
  // The user moves elsewhere: F3 goes on from there.
  window_->Tree()->Reveal(Node(5));
  QTest::keyClick(window_->Tree(), Qt::Key_F3);
  QCOMPARE(Selected(), 10);
  QCOMPARE(bar->findChild<QLabel *>(QStringLiteral("FindCount"))->text(), QStringLiteral("2 z 2"));
}

void NavigationTest::findInComments() {
  Navigator *nav = window_->Navigation();
  FindBar *bar = nav->findBar();
  bar->open();
  Type(QString::fromUtf8("kierownika działu")); // bold in an RTF comment of item 10
  QCOMPARE(nav->matches().Count(), 0);
  bar->findChild<QCheckBox *>(QStringLiteral("FindInComments"))->click();
  QCOMPARE(nav->matches().Count(), 1);
  QCOMPARE(Selected(), 10);
  QCOMPARE(nav->matches().Current()->where, MatchField::Comment);
  // The RTF's own words are not its text.
  bar->field()->clear();
  Type(QStringLiteral("\\b tele"));
  QCOMPARE(nav->matches().Count(), 0);

  // The comments were read once and kept: the file's comment of item 3 changed since
  // ("24" made "XX" in place), and the search still finds what was read.
  QByteArray bytes = ReadAll(sample_);
  const qsizetype at = bytes.indexOf("Gwarancja: 24");
  QVERIFY(at > 0);
  bytes.replace(at + 11, 2, "XX");
  {
    QFile f(sample_);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  bar->field()->clear();
  Type(QString::fromUtf8("24 MIESIĄCE")); // the plain comment of item 3
  testing_support::WriteProcedure(sample_, fx::SampleProcedure());
  QCOMPARE(nav->matches().Count(), 1);
  QCOMPARE(Selected(), 3);
}

void NavigationTest::findOnTheDiagramPage() {
  ShowDiagram();
  DiagramView *diagram = window_->Diagram();
  diagram->setZoom(2.0);
  FindBar *bar = window_->Navigation()->findBar();
  bar->open();
  Type(QStringLiteral("korespondencja"));
  QCOMPARE(Selected(), 11);
  const int element = diagram->selectedIndex();
  QVERIFY(element >= 0);
  QCOMPARE(diagram->diagram().Element(element).node, 11);
  // Scrolled so that the element is in sight at this zoom.
  const QRect onSurface = diagram->toSurface(diagram->elementRect(element));
  const QRect seen(diagram->horizontalScrollBar()->value(), diagram->verticalScrollBar()->value(),
                   diagram->viewport()->width(), diagram->viewport()->height());
  QVERIFY2(seen.contains(onSurface), qPrintable(QStringLiteral("%1,%2 not in %3,%4")
                                                    .arg(onSurface.x())
                                                    .arg(onSurface.y())
                                                    .arg(seen.x())
                                                    .arg(seen.y())));
  // The current item of this page is the element: the property sheet shows it.
  QCOMPARE(window_->Current()->text, Cp("Korespondencja z klientem"));
}

// ---- Filter and levels --------------------------------------------------------------

void NavigationTest::filterHidesAndCounts() {
  Navigator *nav = window_->Navigation();
  FilterBar *bar = nav->filterBar();
  TQuorTreeView *tree = window_->Tree();
  TreeModel *model = tree->Model();
  tree->Reveal(Node(3));
  // Red dots: the group of item 0 (icon 30) and item 3 (icon 16).
  bar->overlayAction(2)->trigger();
  QCOMPARE(model->rowCount(), 1);
  QCOMPARE(model->rowCount(model->index(0, 0)), 1);
  QCOMPARE(model->nodeForIndex(model->index(0, 0, model->index(0, 0))), Node(3));
  QCOMPARE(nav->filterStatus(), QString::fromUtf8("Pokazano 2 z 13 składników"));
  QCOMPARE(Selected(), 3); // still shown, still selected
  // Red rings as well: the second group and its item 10 come in.
  bar->overlayAction(3)->trigger();
  QCOMPARE(model->shownCount(), 4);
  // "z dokumentem" narrows: items 3 and 10 have one, their groups stay above them.
  bar->documentAction()->trigger();
  QCOMPARE(model->shownCount(), 4);
  QCOMPARE(nav->filterStatus(), QString::fromUtf8("Pokazano 4 z 13 składników"));
  bar->overlayAction(2)->trigger();
  bar->overlayAction(3)->trigger();
  // Documents alone: six items and the three groups above them.
  QCOMPARE(model->shownCount(), 9);
  QVERIFY(!model->indexForNode(Node(12)).isValid());
  QVERIFY(model->indexForNode(Node(8)).isValid());
  new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, this);

  // Find steps only through what the tree shows: eleven items hold an "e", nine show.
  FindBar *find = nav->findBar();
  find->open();
  Type(QStringLiteral("e"));
  QCOMPARE(nav->matches().Count(), 9);
  find->field()->clear();

  // A filter that hides the selected item leaves nothing selected.
  bar->overlayAction(1)->trigger(); // grey dot: item 12, which has no document
  QCOMPARE(model->shownCount(), 0);
  QCOMPARE(Selected(), -1);

  // Printing and exporting read the tree itself: every item is printed.
  RecordingCanvas canvas(96, 96, 800, 1100);
  PrintTree(canvas, ViewerTreeSource(*tree), QStringLiteral("t"), [](const std::string &) {});
  QCOMPARE(static_cast<int>(canvas.CallsOf(RecordingCanvas::Op::TextOut).size()), 13 + 1);

  bar->findChild<QAction *>(QStringLiteral("FilterClear"))->trigger();
  QCOMPARE(model->shownCount(), 13);
  QCOMPARE(nav->filterStatus(), QString());
  QVERIFY(!nav->filterBar()->filter().Active());

  // A file opened under a filter is filtered as soon as its icons are known: the notes
  // of items 1, 6 and 8, with the groups 0 and 4.
  bar->noteAction()->trigger();
  QCOMPARE(model->shownCount(), 5);
  window_->OpenProcedureFile(sample_);
  QCOMPARE(model->shownCount(), 5);
}

void NavigationTest::levels_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<QList<int>>("open"); // absolute indexes of the open nodes
  QTest::newRow("level 1") << QStringLiteral("Level1") << QList<int>{0, 9};
  QTest::newRow("level 2") << QStringLiteral("Level2") << QList<int>{0, 4, 9};
  QTest::newRow("level 3") << QStringLiteral("Level3") << QList<int>{0, 4, 9};
  QTest::newRow("all") << QStringLiteral("LevelAll") << QList<int>{0, 4, 9};
}

void NavigationTest::levels() {
  QFETCH(QString, action);
  QFETCH(QList<int>, open);
  TQuorTreeView *tree = window_->Tree();
  window_->TBExpTVClick(); // from everything open, the level closes what lies deeper
  QMenu *menu = window_->Navigation()->levelMenu();
  QVERIFY(menu);
  QCOMPARE(menu->actions().size(), 4);
  menu->findChild<QAction *>(action)->trigger();
  QList<int> seen;
  for (int i = 0; i < 13; ++i) {
    if (!Node(i)->HasChildren()) continue;
    const bool viewOpen = tree->isExpanded(tree->Model()->indexForNode(Node(i)));
    QCOMPARE(viewOpen, Node(i)->Expanded());
    if (viewOpen) seen << i;
  }
  QCOMPARE(seen, open);
}

// ---- Diagram ------------------------------------------------------------------------

void NavigationTest::zoomedClicksAndPainting_data() {
  QTest::addColumn<double>("zoom");
  QTest::newRow("50%") << 0.5;
  QTest::newRow("100%") << 1.0;
  QTest::newRow("200%") << 2.0;
}

void NavigationTest::zoomedClicksAndPainting() {
  QFETCH(double, zoom);
  ShowDiagram();
  DiagramView *diagram = window_->Diagram();
  const QRect before = diagram->elementRect(5);
  const QSize printed = diagram->surfaceSize();
  diagram->setZoom(zoom);
  QCOMPARE(diagram->zoom(), zoom);
  // The layout is untouched and printing sees the same surface; only the screen scales.
  QCOMPARE(diagram->elementRect(5), before);
  QCOMPARE(diagram->surfaceSize(), printed);
  const QRect extent = diagram->diagramExtent();
  QVERIFY(diagram->surface()->width() >= qFloor((extent.right() + 1) * zoom));

  for (int i : {0, 5, 9}) {
    const QRect box = diagram->toSurface(diagram->elementRect(i));
    diagram->ensureVisible(box.center().x(), box.center().y(), box.width(), box.height());
    // Just inside the element's left edge and near its bottom-right corner.
    QTest::mouseClick(diagram->surface(), Qt::LeftButton, Qt::NoModifier,
                      box.topLeft() + QPoint(1, box.height() / 2));
    QCOMPARE(diagram->selectedIndex(), i);
    QTest::mouseClick(diagram->surface(), Qt::LeftButton, Qt::NoModifier,
                      box.bottomRight() - QPoint(1, 1));
    QCOMPARE(diagram->selectedIndex(), i);
    // The element's own status box, painted at the scale: the top box of item 5 is red
    // (begun), of the others grey or green; white edge, then the fill.
    const TPX &e = diagram->diagram().Element(i);
    const QPoint fill = diagram->toSurface(QRect(e.left + e.width - 6, e.top + 4, 1, 1)).center();
    const QImage shot = diagram->surface()->grab(QRect(fill, QSize(1, 1))).toImage();
    const QColor colour = shot.pixelColor(0, 0);
    const QColor expected = e.record->IsSet(19)   ? QColor(0, 128, 0)
                            : e.record->IsSet(18) ? QColor(255, 0, 0)
                                                  : QColor(128, 128, 128);
    QCOMPARE(colour, expected);
  }
  // Printing draws the diagram at its own size whatever the screen shows.
  diagram->setSelectedIndex(-1);
  const auto print = [diagram] {
    RecordingCanvas canvas(300, 300, 2400, 3300);
    DiagramPrintSource source = ViewerDiagramSource(*diagram);
    PrintDiagram(canvas, source, QStringLiteral("t"), [](const std::string &) {});
    QList<QImage> strips;
    for (const RecordingCanvas::Call &c : canvas.CallsOf(RecordingCanvas::Op::StretchImage))
      strips << c.image;
    return strips;
  };
  const QList<QImage> zoomed = print();
  diagram->setZoom(1.0);
  QVERIFY(!zoomed.isEmpty());
  QCOMPARE(zoomed, print());
  diagram->setZoom(zoom);

  // Left of the first root, on the white margin: a press there selects nothing.
  const QRect first = diagram->toSurface(diagram->elementRect(0));
  diagram->ensureVisible(0, first.center().y());
  QTest::mouseClick(diagram->surface(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(first.left() - 3, first.center().y()));
  QCOMPARE(diagram->selectedIndex(), -1);
}

void NavigationTest::zoomKeysWheelAndFit() {
  ShowDiagram();
  DiagramView *diagram = window_->Diagram();
  ZoomBar *bar = window_->Navigation()->zoomBar();
  QVERIFY(bar->isVisible());
  window_->activateWindow();
  diagram->setFocus();
  QTest::keyClick(diagram, Qt::Key_Plus, Qt::ControlModifier);
  QCOMPARE(diagram->zoom(), 1.1);
  QTest::keyClick(diagram, Qt::Key_Minus, Qt::ControlModifier);
  QTest::keyClick(diagram, Qt::Key_Minus, Qt::ControlModifier);
  QCOMPARE(diagram->zoom(), 0.9);
  QTest::keyClick(diagram, Qt::Key_0, Qt::ControlModifier);
  QCOMPARE(diagram->zoom(), 1.0);
  QCOMPARE(bar->findChild<QLabel *>(QStringLiteral("ZoomScale"))->text(), QStringLiteral("100%"));

  // Ctrl+wheel zooms about the pointer: the diagram point under it stays put (where the
  // drawing is larger than the view, so that it can be scrolled there).
  diagram->setZoom(2.0);
  const QPoint at(200, 150);
  const QPoint under = diagram->toDiagram(
      at + QPoint(diagram->horizontalScrollBar()->value(), diagram->verticalScrollBar()->value()));
  QWheelEvent wheel(at, diagram->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 240),
                    Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(diagram->viewport(), &wheel);
  QVERIFY(qAbs(diagram->zoom() - 2.42) < 1e-9);
  const QPoint stays = diagram->toDiagram(
      at + QPoint(diagram->horizontalScrollBar()->value(), diagram->verticalScrollBar()->value()));
  QVERIFY((stays - under).manhattanLength() <= 2);
  // Without Ctrl the wheel scrolls as ever.
  QWheelEvent plain(at, diagram->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  const int top = diagram->verticalScrollBar()->value();
  QCoreApplication::sendEvent(diagram->viewport(), &plain);
  QVERIFY(qAbs(diagram->zoom() - 2.42) < 1e-9);
  QVERIFY(diagram->verticalScrollBar()->value() > top);

  // Fit: the whole drawing in the viewport, no scrolling needed.
  bar->fitAction()->trigger();
  QTRY_COMPARE(diagram->verticalScrollBar()->maximum(), 0);
  QCOMPARE(diagram->horizontalScrollBar()->maximum(), 0);
  const QRect all = diagram->toSurface(QRect(QPoint(0, 0), diagram->diagramExtent().bottomRight()));
  QVERIFY(diagram->viewport()->rect().contains(all));
  // The zoom keys belong to the "Diagram" page only.
  window_->Pages()->setCurrentIndex(0);
  const double fitted = diagram->zoom();
  QTest::keyClick(window_->Tree(), Qt::Key_Plus, Qt::ControlModifier);
  QCOMPARE(diagram->zoom(), fitted);
}

void NavigationTest::treeAndDiagramFollowEachOther() {
  TQuorTreeView *tree = window_->Tree();
  DiagramView *diagram = window_->Diagram();
  const TDiagram &d = diagram->diagram();
  // Chosen in the tree, then the page shown: the rebuilt diagram selects it.
  tree->Reveal(Node(10));
  ShowDiagram();
  QCOMPARE(diagram->selectedIndex(), d.ElementForNode(10));
  // Chosen in the tree while the diagram shows.
  tree->Reveal(Node(5));
  QCOMPARE(diagram->selectedIndex(), d.ElementForNode(5));
  // A deadline has no element: the diagram then selects nothing.
  tree->Reveal(Node(2));
  QCOMPARE(diagram->selectedIndex(), -1);
  QCOMPARE(d.ElementForNode(2), -1);
  // Pressed in the diagram: the tree selects it, its group opened.
  tree->FullCollapse();
  const int element = d.ElementForNode(11);
  const QRect box = diagram->toSurface(diagram->elementRect(element));
  diagram->ensureVisible(box.center().x(), box.center().y());
  QTest::mouseClick(diagram->surface(), Qt::LeftButton, Qt::NoModifier, box.center());
  QCOMPARE(Selected(), 11);
  QVERIFY(tree->isExpanded(tree->Model()->indexForNode(Node(9))));
  QCOMPARE(diagram->selectedIndex(), element);
  // Shift adds to the diagram's selection; following it in the tree does not undo that.
  const int other = d.ElementForNode(1);
  const QRect second = diagram->toSurface(diagram->elementRect(other));
  diagram->ensureVisible(second.center().x(), second.center().y());
  QTest::mouseClick(diagram->surface(), Qt::LeftButton, Qt::ShiftModifier, second.center());
  QVERIFY(d.Element(other).bold && d.Element(element).bold);
  QCOMPARE(Selected(), 1);
}

// ---- Recent files -------------------------------------------------------------------

void NavigationTest::recentFiles() {
  ModalWatcher &watcher = *watcher_;
  QStringList files;
  for (int i = 0; i < 12; ++i)
    files << testing_support::WriteProcedure(
        dir_.filePath(QString::fromUtf8("plik %1 żółw.iep").arg(i)),
        Small("p" + std::to_string(i)));
  for (const QString &f : files)
    window_->OpenProcedureFile(f);
  // Ten, newest first; the first two and the sample fell off.
  QStringList expected;
  for (int i = 11; i >= 2; --i)
    expected << files[i];
  QCOMPARE(RecentFiles::List(), expected);
  // Kept in the settings list as file URLs, which any file name survives.
  const std::string stored = Settings().GetValue(RecentFiles::kSetting);
  QVERIFY(QByteArray::fromStdString(stored).startsWith("file://"));
  QVERIFY(stored.find("%C5%BC%C3%B3%C5%82w.iep") != std::string::npos);
  // Opening a listed file again moves it to the top.
  window_->OpenProcedureFile(files[5]);
  QCOMPARE(RecentFiles::List().first(), files[5]);
  QCOMPARE(RecentFiles::List().size(), 10);

  // The Open button's menu lists them; choosing one opens it.
  QMenu *menu = window_->Navigation()->recentMenu();
  QVERIFY(menu);
  emit menu->aboutToShow();
  QList<QAction *> entries;
  for (QAction *a : menu->actions())
    if (a->data().isValid()) entries << a;
  QCOMPARE(entries.size(), 10);
  QVERIFY(entries[1]->text().startsWith(QStringLiteral("&2  ")));
  QVERIFY(entries[1]->text().contains(QString::fromUtf8("plik 11 żółw.iep")));
  entries[1]->trigger();
  QCOMPARE(window_->FilePath(), files[11]);

  // A file gone since: said so, dropped from the list, the open procedure kept.
  QFile::remove(files[10]);
  emit menu->aboutToShow();
  for (QAction *a : menu->actions())
    if (a->data().toString() == files[10]) a->trigger();
  QTRY_COMPARE(watcher.seen.size(), 1);
  QCOMPARE(watcher.seen[0].text,
           QStringLiteral("Plik: ") + files[10] + QStringLiteral(" nie istnieje"));
  watcher.seen.clear();
  QVERIFY(!RecentFiles::List().contains(files[10]));
  QCOMPARE(window_->FilePath(), files[11]);
  QCOMPARE(window_->OpenProcedure().Tree.Count(), 3);

  // The desktop's list holds every file opened, each once, and is well-formed XML.
  QVERIFY(XmlLintAccepts(xbel_));
  const QMap<QString, int> counts = OurCounts(ReadAll(xbel_));
  QCOMPARE(counts.size(), 13);
  QCOMPARE(counts.value(QUrl::fromLocalFile(sample_).toString(QUrl::FullyEncoded)), 1);
  QCOMPARE(counts.value(QUrl::fromLocalFile(files[11]).toString(QUrl::FullyEncoded)), 2);
}

void NavigationTest::desktopRecentList_data() {
  QTest::addColumn<QByteArray>("before");
  QTest::addColumn<int>("bookmarks");
  QTest::addColumn<int>("count");       // ours for the file afterwards
  QTest::addColumn<QByteArray>("kept"); // a piece of the old file that must survive
  const QByteArray head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\"\n"
      "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
      "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n>\n";
  const QByteArray other =
      "  <bookmark href=\"file:///tmp/list.txt\" added=\"2024-01-01T10:00:00.000000Z\" "
      "modified=\"2024-01-01T10:00:00.000000Z\" visited=\"2024-01-01T10:00:00.000000Z\">\n"
      "    <info>\n      <metadata owner=\"http://freedesktop.org\">\n"
      "        <mime:mime-type type=\"text/plain\"/>\n        <bookmark:applications>\n"
      "          <bookmark:application name=\"gedit\" exec=\"&apos;gedit %u&apos;\" "
      "modified=\"2024-01-01T10:00:00.000000Z\" count=\"3\"/>\n"
      "        </bookmark:applications>\n      </metadata>\n    </info>\n  </bookmark>\n";
  const QByteArray ours =
      "  <bookmark href=\"HREF\" added=\"2020-05-05T00:00:00Z\" "
      "modified=\"2020-05-05T00:00:00Z\">\n    <info>\n      <metadata "
      "owner=\"http://freedesktop.org\">\n        <mime:mime-type "
      "type=\"application/x-velloran-procedure\"/>\n        "
      "<bookmark:applications>\n          <bookmark:application "
      "name=\"Velloran\" exec=\"velloran %u\" modified=\"2020-05-05T00:00:00Z\" "
      "count=\"4\"/>\n        </bookmark:applications>\n      </metadata>\n"
      "    </info>\n  </bookmark>\n";
  const QByteArray byOther = "  <bookmark href=\"HREF\" added=\"2020-05-05T00:00:00Z\">\n"
                             "    <info>\n      <metadata owner=\"http://freedesktop.org\">\n"
                             "        <bookmark:applications>\n          <bookmark:application "
                             "name=\"nautilus\" exec=\"nautilus\" count=\"1\"/>\n"
                             "        </bookmark:applications>\n      </metadata>\n    </info>\n"
                             "  </bookmark>\n";
  QTest::newRow("no file yet") << QByteArray() << 1 << 1 << QByteArray();
  QTest::newRow("another program's bookmark kept") << head + other + "</xbel>\n"
                                                   << 2 << 1 << QByteArray("exec=\"'gedit %u'\"");
  QTest::newRow("ours counted up") << head + other + ours + "</xbel>\n"
                                   << 2 << 5 << QByteArray("added=\"2020-05-05T00:00:00Z\"");
  QTest::newRow("ours added beside another program's") << head + byOther + "</xbel>\n"
                                                       << 1 << 1 << QByteArray("name=\"nautilus\"");
  QTest::newRow("bare bookmark gets its info")
      << head + "<bookmark href=\"HREF\"/></xbel>" << 1 << 1 << QByteArray();
}

void NavigationTest::desktopRecentList() {
  QFETCH(QByteArray, before);
  QFETCH(int, bookmarks);
  QFETCH(int, count);
  QFETCH(QByteArray, kept);
  const QString file = dir_.filePath(QString::fromUtf8("zgłoszenie & co.iep"));
  const QByteArray href = QUrl::fromLocalFile(file).toEncoded();
  QFile::remove(xbel_);
  if (!before.isEmpty()) {
    before.replace("HREF", QString::fromLatin1(href).toHtmlEscaped().toLatin1());
    QFile f(xbel_);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(before);
  }
  QVERIFY(AddToDesktopRecentList(xbel_, file));
  QVERIFY(XmlLintAccepts(xbel_));
  const QByteArray after = ReadAll(xbel_);
  const QMap<QString, int> counts = OurCounts(after);
  QCOMPARE(counts.size(), bookmarks);
  QCOMPARE(counts.value(QString::fromLatin1(href)), count);
  QVERIFY2(after.contains(kept), after.constData());
  QVERIFY(after.contains("visited=\""));
  QVERIFY(!QFile::exists(xbel_ + QStringLiteral(".lock")));
}

void NavigationTest::desktopRecentListLeftAloneWhenTurnedOff() {
  const QString file = dir_.filePath("a.iep");
  // A list pointed at /dev/null, or a broken one, stays as it is.
  QFile::remove(xbel_);
  QVERIFY(QFile::link(QStringLiteral("/dev/null"), xbel_));
  QVERIFY(!AddToDesktopRecentList(xbel_, file));
  QVERIFY(QFileInfo(xbel_).isSymLink());
  QFile::remove(xbel_);
  {
    QFile f(xbel_);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<xbel version=\"1.0\"><bookmark href=\"file:///x\">");
  }
  QVERIFY(!AddToDesktopRecentList(xbel_, file));
  QCOMPARE(ReadAll(xbel_), QByteArray("<xbel version=\"1.0\"><bookmark href=\"file:///x\">"));
  // A link to a real list is followed, and stays a link.
  QFile::remove(xbel_);
  const QString real = dir_.filePath("real.xbel");
  QFile::remove(real);
  QVERIFY(QFile::link(real, xbel_));
  {
    QFile f(real);
    QVERIFY(f.open(QIODevice::WriteOnly));
  }
  QVERIFY(AddToDesktopRecentList(xbel_, file));
  QVERIFY(QFileInfo(xbel_).isSymLink());
  QCOMPARE(OurCounts(ReadAll(real)).size(), 1);
  QFile::remove(xbel_);
}

// ---- Positions ----------------------------------------------------------------------

void NavigationTest::reopenAtTheLastPosition() {
  const QString other = testing_support::WriteProcedure(dir_.filePath("inna.iep"), Small("inna"));
  TQuorTreeView *tree = window_->Tree();
  tree->Reveal(Node(8)); // opens 0 and 4
  ShowDiagram();
  window_->OpenProcedureFile(other);
  QCOMPARE(window_->OpenProcedure().Tree.Count(), 3);
  window_->Pages()->setCurrentIndex(0);
  window_->OpenProcedureFile(sample_);
  // The position comes back once the open has finished.
  QTRY_COMPARE(window_->Pages()->currentIndex(), 1);
  QCOMPARE(Selected(), 8);
  QVERIFY(Node(0)->Expanded() && Node(4)->Expanded() && !Node(9)->Expanded());
  QVERIFY(tree->isExpanded(tree->Model()->indexForNode(Node(4))));
  QVERIFY(!tree->isExpanded(tree->Model()->indexForNode(Node(9))));
  QCOMPARE(window_->Diagram()->selectedIndex(), window_->Diagram()->diagram().ElementForNode(8));

  // A new window on the same file, after this one closed, comes back there too.
  window_.reset();
  QStringList lines =
      QString::fromUtf8(ReadAll(FilePositions::DefaultPath())).split('\n', Qt::SkipEmptyParts);
  QCOMPARE(lines.size(), 2);
  QVERIFY(lines[0].startsWith(
      QUrl::fromLocalFile(QFileInfo(sample_).canonicalFilePath()).toString(QUrl::FullyEncoded) +
      '\t'));
  window_ = MakeWindow({sample_});
  QTRY_COMPARE(Selected(), 8);

  // The file exported anew with another tree: its old position is not applied.
  window_.reset();
  fx::Description changed = fx::SampleProcedure();
  changed.items.pop_back();
  testing_support::WriteProcedure(sample_, changed);
  window_ = MakeWindow({sample_});
  QTest::qWait(50);
  QCOMPARE(window_->Pages()->currentIndex(), 0);
  QCOMPARE(Selected(), -1);
  window_.reset();
  testing_support::WriteProcedure(sample_, fx::SampleProcedure());
  window_ = MakeWindow({sample_});
}

void NavigationTest::positionsKeepTheLastHundred() {
  const FilePositions store(dir_.filePath("store/positions.txt"));
  for (int i = 0; i < 105; ++i) {
    FilePosition p;
    p.file = QStringLiteral("/procedury/plik %1.iep").arg(i);
    p.page = i % 3;
    p.selected = i;
    p.tree = "3:abc";
    p.expanded = {0, 1, 2, 5, 9, 10};
    QVERIFY(store.Remember(p));
  }
  const QList<QByteArray> lines = ReadAll(dir_.filePath("store/positions.txt")).split('\n');
  QCOMPARE(lines.size(), 101); // and the empty piece after the last line end
  QVERIFY(lines[0].contains("open=0-2,5,9-10"));
  const std::optional<FilePosition> newest = store.Find(QStringLiteral("/procedury/plik 104.iep"));
  QVERIFY(newest);
  QCOMPARE(newest->expanded, (QVector<int>{0, 1, 2, 5, 9, 10}));
  QCOMPARE(newest->page, 104 % 3);
  QVERIFY(store.Find(QStringLiteral("/procedury/plik 5.iep")));
  QVERIFY(!store.Find(QStringLiteral("/procedury/plik 4.iep")));
  // Lines that are not positions are passed over.
  for (const char *bad : {"", "file:///x\tpage=z", "file:///x\topen=5-3", "http://x\tpage=1"})
    QVERIFY2(!FilePositions::Parse(bad), bad);
}

QTEST_MAIN(NavigationTest)
#include "tst_navigation.moc"
