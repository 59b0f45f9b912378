// Comments and documents from the main window: the comment pane after a click on the
// tree, and the "Otwórz dokument" command (and the double click) with its password,
// its messages and the naming of extracted files that are still in use.
#include "app/main_window.h"
#include "diagram/diagram_view.h"
#include "main_window_test_support.h"
#include "support/cp1250.h"
#include "support/files.h"
#include "tree/tree_view.h"

#include <QGroupBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace velloran;
using testing_support::FakeOpener;
using testing_support::ModalWatcher;
using testing_support::ReadAll;
namespace fx = velloran::fixture;

namespace {

std::string Cp(const char *utf8) { return Utf8ToCp1250(utf8); }

// Holds a file the way another program that has it open does.
class HeldOpen {
public:
  explicit HeldOpen(const QString &path) {
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~HeldOpen() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }

private:
  int fd_ = -1;
};

} // namespace

class CommentsDocumentsTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void init();
  void cleanup();
  void commentPane_data();
  void commentPane();
  void commentFollowsTheCurrentNode();
  void enterOpensTheDocument();
  void documentMessages_data();
  void documentMessages();
  void documentPassword_data();
  void documentPassword();
  void namesOfDocumentsInUse();
  void doubleClickOpensTheDocument();
  void hostileItemTextStaysInTheTempFolder();
  void diagramPageCommandsActOnTheSelectedElement();
  void positionsOfAFailedTreeAreNoBlobs();
  void openForgetsThePreviousProcedure_data();
  void openForgetsThePreviousProcedure();

private:
  TQuorTreeNode *Node(const char *utf8Text) const;
  void Click(const char *utf8Text, bool twice = false);

  QTemporaryDir dir_;
  QString path_;
  std::unique_ptr<TForm1> window_;
  std::shared_ptr<FakeOpener> opener_;
};

void CommentsDocumentsTest::initTestCase() {
  // Opening a file puts it on the desktop's recent list: keep the tests off the user's.
  QStandardPaths::setTestModeEnabled(true);
  QVERIFY(dir_.isValid());
  fx::Description d;
  d.version = 8;
  d.Named(Cp("Komentarze i dokumenty"));
  auto item = [&](const char *text) -> fx::Item & {
    return d.Add(0, "Sprawa", Cp(text)).Set(3, "  N").Unplaced();
  };
  item("Bez wpisu");
  item("Pusty").comment = "";
  item("Zwykły").comment = Cp("Uwaga {\\rtf nie na początku}\r\nDruga linia");
  item("Bogaty").comment = "{\\rtf1\\ansi Tekst {\\b pogrubiony} koniec.}";
  {
    fx::Item &it = item("Umowa");
    it.document = "Treść umowy";
    it.rec[40] = ".txt";
  }
  {
    fx::Item &it = item("Tajna");
    it.document = "tajny dokument";
    it.rec[40] = ".txt";
    it.rec[8] = QByteArray::fromStdString(Cp("Hasło")).toBase64().toStdString();
  }
  item("Brak");
  item("../../poza:*?");
  d.items.back().document = "x";
  d.items.back().rec[40] = ".txt";
  // The "Brak" item (index 6) gets an entry whose document block has count 0.
  d.extraEntries.push_back({6, "", ""});
  path_ = testing_support::WriteProcedure(dir_.filePath(QStringLiteral("docs.iep")), d);
}

void CommentsDocumentsTest::init() {
  opener_ = std::make_shared<FakeOpener>();
  SetShellOpener(opener_);
  window_ = std::make_unique<TForm1>(
      testing_support::QuietWindowOptions(path_, dir_.filePath(QStringLiteral("home"))));
  window_->FormCreate();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  QCOMPARE(window_->OpenProcedure().Tree.Count(), 8);
}

void CommentsDocumentsTest::cleanup() {
  window_.reset();
  SetShellOpener(nullptr);
}

TQuorTreeNode *CommentsDocumentsTest::Node(const char *utf8Text) const {
  const std::string text = Cp(utf8Text);
  for (TQuorTreeNode *n = window_->Tree()->Items()->FirstRoot(); n; n = n->GetNext())
    if (n->DisplayText() == text) return n;
  return nullptr;
}

void CommentsDocumentsTest::Click(const char *utf8Text, bool twice) {
  TQuorTreeView *tv = window_->Tree();
  const QModelIndex idx = tv->Model()->indexForNode(Node(utf8Text));
  QVERIFY(idx.isValid());
  tv->scrollTo(idx);
  const QPoint at = tv->visualRect(idx).center();
  if (twice) {
    // A double click arrives as press, release, then the double-click press.
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(tv->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  } else
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void CommentsDocumentsTest::commentPane_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("bold");
  QTest::newRow("no blob entry") << QStringLiteral("Bez wpisu") << QString() << QString() << false;
  QTest::newRow("count 0") << QStringLiteral("Pusty") << QStringLiteral("Koment. do: Pusty")
                           << QString() << false;
  QTest::newRow("plain text") << QString::fromUtf8("Zwykły")
                              << QString::fromUtf8("Koment. do: Zwykły")
                              << QString::fromUtf8("Uwaga {\\rtf nie na początku}\nDruga linia")
                              << false;
  QTest::newRow("rtf") << QStringLiteral("Bogaty") << QStringLiteral("Koment. do: Bogaty")
                       << QStringLiteral("Tekst pogrubiony koniec.") << true;
}

void CommentsDocumentsTest::commentPane() {
  QFETCH(QString, item);
  QFETCH(QString, caption);
  QFETCH(QString, text);
  QFETCH(bool, bold);
  auto *pane = window_->findChild<QTextEdit *>(QStringLiteral("REdit"));
  auto *box = window_->findChild<QGroupBox *>(QStringLiteral("GB"));
  // Something shown before is replaced (or cleared) by the click.
  Click("Bogaty");
  QVERIFY(!pane->toPlainText().isEmpty());
  Click(item.toUtf8().constData());
  QCOMPARE(box->title(), caption);
  QCOMPARE(pane->toPlainText(), text);
  bool anyBold = false;
  for (QTextBlock b = pane->document()->begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      anyBold = anyBold || it.fragment().charFormat().fontWeight() >= QFont::Bold;
  QCOMPARE(anyBold, bold);
}

// The pane never speaks of another node than the selected one: the arrow keys, a click on
// empty space (which keeps the node) and a selection made while another page is shown.
void CommentsDocumentsTest::commentFollowsTheCurrentNode() {
  auto *pane = window_->findChild<QTextEdit *>(QStringLiteral("REdit"));
  auto *box = window_->findChild<QGroupBox *>(QStringLiteral("GB"));
  TQuorTreeView *tv = window_->Tree();
  Click("Zwykły");
  QCOMPARE(box->title(), QString::fromUtf8("Koment. do: Zwykły"));
  QTest::keyClick(tv, Qt::Key_Down);
  QCOMPARE(tv->Selected(), Node("Bogaty"));
  QCOMPARE(box->title(), QStringLiteral("Koment. do: Bogaty"));
  QCOMPARE(pane->toPlainText(), QStringLiteral("Tekst pogrubiony koniec."));
  QTest::keyClick(tv, Qt::Key_Up);
  QCOMPARE(box->title(), QString::fromUtf8("Koment. do: Zwykły"));

  QTest::mouseClick(tv->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(5, tv->viewport()->height() - 3));
  QCOMPARE(tv->Selected(), Node("Zwykły"));
  QCOMPARE(box->title(), QString::fromUtf8("Koment. do: Zwykły"));

  window_->Pages()->setCurrentIndex(2);
  tv->Select(Node("Bogaty"));
  window_->Pages()->setCurrentIndex(0);
  QCOMPARE(box->title(), QStringLiteral("Koment. do: Bogaty"));
  // A node without a comment empties the pane and its caption.
  QTest::keyClick(tv, Qt::Key_Home);
  QCOMPARE(box->title(), QString());
  QCOMPARE(pane->toPlainText(), QString());
}

// Enter on a tree node, and on a selected diagram element, opens its document as the
// double click and the toolbar button do.
void CommentsDocumentsTest::enterOpensTheDocument() {
  const std::string umowa = (window_->TempFolder() + QStringLiteral("Umowa.txt")).toStdString();
  TQuorTreeView *tv = window_->Tree();
  tv->Select(Node("Umowa"));
  QTest::keyClick(tv, Qt::Key_Return);
  QCOMPARE(opener_->opened, std::vector<std::string>{umowa});

  window_->Pages()->setCurrentIndex(1);
  DiagramView *diagram = window_->Diagram();
  QTRY_VERIFY(diagram->isVisible());
  // The tree's item is selected on the diagram too; with nothing selected Enter does nothing.
  diagram->setSelectedIndex(-1);
  QTest::keyClick(diagram, Qt::Key_Return);
  QCOMPARE(opener_->opened.size(), size_t(1));
  diagram->setSelectedIndex(4); // "Umowa", fifth in tree order
  QTest::keyClick(diagram, Qt::Key_Enter, Qt::KeypadModifier);
  QCOMPARE(opener_->opened, (std::vector<std::string>{umowa, umowa}));
}

void CommentsDocumentsTest::documentMessages_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<QString>("message");
  QTest::newRow("no document position")
      << QStringLiteral("Bez wpisu")
      << QString::fromUtf8("Składnik nie posiada przypisanego dokumentu");
  QTest::newRow("document count 0") << QStringLiteral("Brak") << QStringLiteral("Brak dokumentu");
  QTest::newRow("nothing selected") << QString() << QString();
}

void CommentsDocumentsTest::documentMessages() {
  QFETCH(QString, item);
  QFETCH(QString, message);
  ModalWatcher watcher;
  if (!item.isEmpty()) window_->Tree()->Select(Node(item.toUtf8().constData()));
  window_->TBOtworzDokClick();
  if (message.isEmpty()) {
    QVERIFY2(watcher.seen.isEmpty(), qPrintable(watcher.seen.value(0).kind + QLatin1Char(' ') +
                                                watcher.seen.value(0).text));
  } else {
    QCOMPARE(watcher.Texts(), QStringList{message});
    QCOMPARE(watcher.seen[0].kind, QStringLiteral("simple"));
    QCOMPARE(watcher.seen[0].caption, QStringLiteral("Velloran"));
  }
  QVERIFY(opener_->opened.empty());
}

void CommentsDocumentsTest::documentPassword_data() {
  QTest::addColumn<QString>("answer");
  QTest::addColumn<QStringList>("warnings");
  QTest::addColumn<bool>("opened");
  QTest::newRow("right") << QString::fromUtf8("Hasło") << QStringList() << true;
  QTest::newRow("empty answer beeps") << QString() << QStringList() << false;
  const QStringList both{QStringLiteral("Hasło nieprawidłowe"),
                         QStringLiteral("Hasło elementu jest nieprawidłowe.")};
  QTest::newRow("wrong") << QStringLiteral("haslo") << both << false;
  QTest::newRow("other letter case") << QString::fromUtf8("HASŁO") << both << false;
}

void CommentsDocumentsTest::documentPassword() {
  QFETCH(QString, answer);
  QFETCH(QStringList, warnings);
  QFETCH(bool, opened);
  ModalWatcher watcher;
  watcher.answers << answer;
  window_->Tree()->Select(Node("Tajna"));
  window_->TBOtworzDokClick();
  QVERIFY(!watcher.seen.isEmpty());
  QCOMPARE(watcher.seen[0].kind, QStringLiteral("prompt"));
  QCOMPARE(watcher.seen[0].caption, QString::fromUtf8("Podaj hasło dostępu do dokumentu"));
  QCOMPARE(watcher.seen[0].text, QString::fromUtf8("hasło:"));
  QVERIFY(watcher.seen[0].masked);
  QStringList shown;
  for (int i = 1; i < watcher.seen.size(); ++i) {
    QCOMPARE(watcher.seen[i].caption, QStringLiteral("Uwaga"));
    shown << watcher.seen[i].text;
  }
  QCOMPARE(shown, warnings);
  QVERIFY(!QGuiApplication::overrideCursor());
  QCOMPARE(opener_->opened.size(), size_t(opened ? 1 : 0));
  if (opened)
    QCOMPARE(ReadAll(QString::fromStdString(opener_->opened[0])), QByteArray("tajny dokument"));
}

// A copy still open elsewhere is left alone: the next extraction goes to name(1), then
// name(2); once they are free, they are written over unless the user changed them.
void CommentsDocumentsTest::namesOfDocumentsInUse() {
  const QString temp = window_->TempFolder();
  window_->Tree()->Select(Node("Umowa"));
  const QByteArray content = QByteArray("Treść umowy"); // document bytes, not item text
  window_->TBOtworzDokClick();
  QCOMPARE(opener_->opened.back(), (temp + QStringLiteral("Umowa.txt")).toStdString());
  {
    HeldOpen first(temp + QStringLiteral("Umowa.txt"));
    QVERIFY(first.ok());
    window_->TBOtworzDokClick();
    QCOMPARE(opener_->opened.back(), (temp + QStringLiteral("Umowa(1).txt")).toStdString());
    HeldOpen second(temp + QStringLiteral("Umowa(1).txt"));
    QVERIFY(second.ok());
    window_->TBOtworzDokClick();
    QCOMPARE(opener_->opened.back(), (temp + QStringLiteral("Umowa(2).txt")).toStdString());
    QCOMPARE(ReadAll(temp + QStringLiteral("Umowa(2).txt")), content);
  }
  // Closed again, but the user saved edits into the first copy: that copy is the user's
  // now and stays; the first free copy as extracted is overwritten in place.
  {
    QFile edited(temp + QStringLiteral("Umowa.txt"));
    QVERIFY(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
    edited.write("poprawiona treść");
  }
  window_->TBOtworzDokClick();
  QCOMPARE(opener_->opened.back(), (temp + QStringLiteral("Umowa(1).txt")).toStdString());
  QCOMPARE(ReadAll(temp + QStringLiteral("Umowa(1).txt")), content);
  QCOMPARE(ReadAll(temp + QStringLiteral("Umowa.txt")), QByteArray("poprawiona treść"));
  QCOMPARE(opener_->opened.size(), size_t(4));
}

void CommentsDocumentsTest::doubleClickOpensTheDocument() {
  Click("Umowa", true);
  QCOMPARE(opener_->opened.size(), size_t(1));
  QCOMPARE(opener_->opened[0], (window_->TempFolder() + QStringLiteral("Umowa.txt")).toStdString());
}

void CommentsDocumentsTest::hostileItemTextStaysInTheTempFolder() {
  window_->Tree()->Select(Node("../../poza:*?"));
  window_->TBOtworzDokClick();
  QCOMPARE(opener_->opened.size(), size_t(1));
  const QFileInfo target(QString::fromStdString(opener_->opened[0]));
  QCOMPARE(target.absolutePath() + QLatin1Char('/'), window_->TempFolder());
  QCOMPARE(ReadAll(target.filePath()), QByteArray("x"));
}

void CommentsDocumentsTest::diagramPageCommandsActOnTheSelectedElement() {
  ModalWatcher watcher;
  auto *pages = window_->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
  pages->setCurrentIndex(1);
  DiagramView *diagram = window_->Diagram();
  QTRY_VERIFY(diagram->isVisible());
  // Nothing is selected yet on this page. (A tree selection would select its element too.)
  window_->TBOtworzDokClick();
  window_->TBPropDokClick();
  QTest::qWait(50);
  QVERIFY(opener_->opened.empty());
  QVERIFY2(watcher.seen.isEmpty(),
           qPrintable(watcher.seen.value(0).kind + QLatin1Char(' ') + watcher.seen.value(0).text));

  // Elements stand in tree order; "Umowa" is the fifth item.
  auto press = [&](int index) {
    diagram->ensureVisible(diagram->elementRect(index).center().x(),
                           diagram->elementRect(index).center().y());
    QTest::mouseClick(diagram->surface(), Qt::LeftButton, Qt::NoModifier,
                      diagram->elementRect(index).center());
  };
  press(4);
  QCOMPARE(diagram->selectedIndex(), 4);
  window_->TBOtworzDokClick();
  QCOMPARE(opener_->opened.size(), size_t(1));
  QCOMPARE(opener_->opened[0], (window_->TempFolder() + QStringLiteral("Umowa.txt")).toStdString());
  window_->TBPropDokClick();
  QTRY_COMPARE(watcher.seen.size(), 1);
  QCOMPARE(watcher.seen[0].kind, QStringLiteral("sheet"));
  QCOMPARE(watcher.seen[0].text, QStringLiteral("Nazwa=Umowa"));

  // A press on the background clears the selection: the commands do nothing again.
  QTest::mouseClick(diagram->surface(), Qt::LeftButton, Qt::NoModifier,
                    diagram->elementRect(4).bottomRight() + QPoint(300, 300));
  QCOMPARE(diagram->selectedIndex(), -1);
  window_->TBOtworzDokClick();
  window_->TBPropDokClick();
  QTest::qWait(50);
  QCOMPARE(opener_->opened.size(), size_t(1));
  QCOMPARE(watcher.seen.size(), 1);

  // The notes page has no current item at all.
  press(4);
  pages->setCurrentIndex(2);
  window_->TBOtworzDokClick();
  window_->TBPropDokClick();
  QTest::qWait(50);
  QCOMPARE(opener_->opened.size(), size_t(1));
  QCOMPARE(watcher.seen.size(), 1);
}

// A tree line may carry numbers in elements 25 and 26; they are no positions in this
// file, also when the tree text fails later on (here they point at the file's header).
void CommentsDocumentsTest::positionsOfAFailedTreeAreNoBlobs() {
  fx::Description d;
  d.Named("Przerwane drzewo");
  d.items.push_back(fx::Item().Kind("Sprawa").Set(25, "4").Set(26, "4"));
  d.items.back().text = "Pierwszy";
  d.items.push_back(fx::Item().Kind("Sprawa"));
  d.items.back().depth = 2;
  const QString path =
      testing_support::WriteProcedure(dir_.filePath(QStringLiteral("jump.iep")), d);
  ModalWatcher watcher;
  window_->OpenProcedureFile(path);
  QCOMPARE(watcher.seen.size(), 1);
  QCOMPARE(watcher.seen[0].caption, QString::fromUtf8("Błąd"));
  QCOMPARE(window_->OpenProcedure().Tree.Count(), 1);

  Click("Pierwszy");
  QCOMPARE(window_->findChild<QTextEdit *>(QStringLiteral("REdit"))->toPlainText(), QString());
  QCOMPARE(window_->findChild<QGroupBox *>(QStringLiteral("GB"))->title(), QString());
  window_->TBOtworzDokClick();
  QTRY_COMPARE(watcher.seen.size(), 2);
  QCOMPARE(watcher.seen[1].text, QString::fromUtf8("Składnik nie posiada przypisanego dokumentu"));
  QVERIFY(opener_->opened.empty());
}

void CommentsDocumentsTest::openForgetsThePreviousProcedure_data() {
  QTest::addColumn<int>("page");
  QTest::newRow("Drzewo") << 0;
  QTest::newRow("Diagram") << 1;
}

// After Open nothing of the previous procedure stays: not its comment in the pane, not
// its diagram, and no current item whose positions would be read from the new file.
void CommentsDocumentsTest::openForgetsThePreviousProcedure() {
  QFETCH(int, page);
  ModalWatcher watcher;
  auto *pane = window_->findChild<QTextEdit *>(QStringLiteral("REdit"));
  auto *box = window_->findChild<QGroupBox *>(QStringLiteral("GB"));
  Click("Bogaty");
  QVERIFY(!pane->toPlainText().isEmpty());
  auto *pages = window_->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
  pages->setCurrentIndex(page);
  DiagramView *diagram = window_->Diagram();
  if (page == 1) {
    QTRY_VERIFY(diagram->isVisible());
    QTest::mouseClick(diagram->surface(), Qt::LeftButton, Qt::NoModifier,
                      diagram->elementRect(4).center());
    QCOMPARE(diagram->selectedIndex(), 4); // "Umowa", which has a document
  }
  QVERIFY(window_->Current().has_value());

  fx::Description other;
  other.Named("Inna");
  other.items.push_back(
      fx::Item().Kind("Sprawa").Set(27, "-1").Set(28, "-1").Set(29, "-1").Set(30, "27"));
  other.items.back().text = "Jedyny";
  other.items.back().document = "inny dokument";
  window_->OpenProcedureFile(
      testing_support::WriteProcedure(dir_.filePath(QStringLiteral("other.iep")), other));
  QVERIFY(watcher.seen.isEmpty());
  QCOMPARE(pane->toPlainText(), QString());
  QCOMPARE(box->title(), QString());
  QVERIFY(!window_->Current().has_value());
  // The diagram on screen is the new procedure's; the one off screen is empty until shown.
  QCOMPARE(diagram->diagram().Count(), page == 1 ? 1 : 0);
  QCOMPARE(diagram->selectedIndex(), -1);
  window_->TBOtworzDokClick();
  QTest::qWait(50);
  QVERIFY(watcher.seen.isEmpty());
  QVERIFY(opener_->opened.empty());
}

QTEST_MAIN(CommentsDocumentsTest)
#include "tst_comments_documents.moc"
