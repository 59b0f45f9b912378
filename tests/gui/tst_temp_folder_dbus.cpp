// The temp folder as users meet it: the viewer program started in a HOME of its own and
// closed with window message 13, two viewers in one HOME on separate session buses,
// documents still open in another program or changed there, progress and "Anuluj" for a
// long extraction, and a desktop without an application for the document.
#include "app/main_window.h"
#include "app/window_messages.h"
#include "core/holder_process.h"
#include "main_window_test_support.h"
#include "support/cp1250.h"
#include "support/files.h"
#include "support/qt_platform.h"
#include "tree/tree_view.h"
#include "viewer_process_support.h"

#include <QDBusConnection>
#include <QDir>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace velloran;
using testing_support::FakeOpener;
using testing_support::ModalWatcher;
using testing_support::ReadAll;
namespace fx = velloran::fixture;

namespace {

using testing_support::Home;
using testing_support::kViewer;

// Folders of viewers inside a temp folder (the hidden ones are being made).
QStringList ViewerFolders(const QString &temp) {
  return QDir(temp).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

QStringList Everything(const QString &folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void WriteFile(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Window message 13 with lparam 0 (close as the user would) on the given session bus.
void SendClose(const QString &busAddress = QString()) {
  testing_support::SendWindowMessage(WindowMessageName(kCloseMessage), 0, 0, busAddress);
}

} // namespace

class TempFolderTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void cleanup();
  void linkedTempFolderKeepsTheUsersFiles();
  void secondViewerLeavesTheFirstViewersDocuments();
  void documentsStillNeededSurviveExit();
  void longExtractionShowsProgressAndCancels();
  void desktopWithoutAnApplication_data();
  void desktopWithoutAnApplication();

private:
  std::unique_ptr<TForm1> Viewer(const Home &home, int progressDelayMs = 1000);
  QString Extract(TForm1 &viewer, const char *utf8Item);

  QTemporaryDir dir_;
  QString procedure_;
  std::shared_ptr<FakeOpener> opener_;
  QByteArray bigDocument_;
};

void TempFolderTest::initTestCase() {
  QApplication::setApplicationDisplayName(QStringLiteral("Velloran"));
  QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
  RegisterWindowMessages();
  fx::Description d;
  d.version = 8;
  d.Named("Dokumenty");
  auto item = [&](const char *text, std::string document) {
    d.Add(0, "Sprawa", Utf8ToCp1250(text)).Set(3, "  N").Set(40, ".txt").document =
        std::move(document);
  };
  item("Umowa", "Treść umowy");
  item("Aneks", "Aneks do umowy");
  item("Notatka", "Notatka służbowa");
  for (int i = 0; bigDocument_.size() < (4 << 20); ++i)
    bigDocument_ += "Wiersz " + QByteArray::number(i * 2654435761u) + "\r\n";
  item("Duży", bigDocument_.toStdString());
  procedure_ = testing_support::WriteProcedure(dir_.filePath(QStringLiteral("docs.iep")), d);
}

void TempFolderTest::cleanup() { SetShellOpener(nullptr); }

std::unique_ptr<TForm1> TempFolderTest::Viewer(const Home &home, int progressDelayMs) {
  opener_ = std::make_shared<FakeOpener>();
  SetShellOpener(opener_);
  MainWindowOptions options = testing_support::QuietWindowOptions(procedure_, home.documents());
  options.progressDelayMs = progressDelayMs;
  auto viewer = std::make_unique<TForm1>(options);
  viewer->FormCreate();
  return viewer;
}

// Opens an item's document as the toolbar button does; the path it was extracted to.
QString TempFolderTest::Extract(TForm1 &viewer, const char *utf8Item) {
  const std::string text = Utf8ToCp1250(utf8Item);
  for (TQuorTreeNode *n = viewer.Tree()->Items()->FirstRoot(); n; n = n->GetNext())
    if (n->DisplayText() == text) viewer.Tree()->Select(n);
  const size_t before = opener_ ? opener_->opened.size() : 0;
  viewer.TBOtworzDokClick();
  return opener_ && opener_->opened.size() > before ? QString::fromStdString(opener_->opened.back())
                                                    : QString();
}

// "VelloranTemp" is a link to a folder of the user's: the viewer works inside it and, closed
// by window message 13, takes away only its own folder.
void TempFolderTest::linkedTempFolderKeepsTheUsersFiles() {
  Home home;
  const QString mine = home.path() + QStringLiteral("/Moje");
  QVERIFY(QDir().mkpath(mine + QStringLiteral("/umowy")));
  WriteFile(mine + QStringLiteral("/list.txt"), "ważny list");
  WriteFile(mine + QStringLiteral("/umowy/umowa.doc"), "umowa");
  QVERIFY(QDir().mkpath(home.documents()));
  QVERIFY(QFile::link(mine, home.temp()));

  QProcess viewer;
  viewer.setProcessEnvironment(home.Environment());
  viewer.setProcessChannelMode(QProcess::ForwardedChannels);
  viewer.start(kViewer, {procedure_});
  QVERIFY(viewer.waitForStarted());
  // Its folder appears once start-up has reached the temp folder, after it listens.
  QTRY_COMPARE_WITH_TIMEOUT(ViewerFolders(mine).size(), 2, 20000);
  SendClose();
  QVERIFY(viewer.waitForFinished(20000));
  QCOMPARE(viewer.exitStatus(), QProcess::NormalExit);
  QCOMPARE(viewer.exitCode(), 0);

  QCOMPARE(Everything(mine), QStringList({QStringLiteral("list.txt"), QStringLiteral("umowy")}));
  QCOMPARE(ReadAll(mine + QStringLiteral("/list.txt")), QByteArray("ważny list"));
  QCOMPARE(ReadAll(mine + QStringLiteral("/umowy/umowa.doc")), QByteArray("umowa"));
  QVERIFY(QFileInfo(home.temp()).isSymLink());
}

// One viewer here, another started on a session bus of its own in the same HOME and closed
// there: the first keeps its documents and goes on extracting.
void TempFolderTest::secondViewerLeavesTheFirstViewersDocuments() {
  Home home;
  ModalWatcher watcher;
  auto first = Viewer(home);
  const QString umowa = Extract(*first, "Umowa");
  QVERIFY(QFileInfo::exists(umowa));

  const QString address = home.path() + QStringLiteral("/bus-address");
  QProcess second;
  second.setProcessEnvironment(home.Environment());
  second.setProcessChannelMode(QProcess::ForwardedChannels);
  second.start(QStringLiteral("dbus-run-session"),
               {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                QStringLiteral("echo \"$DBUS_SESSION_BUS_ADDRESS\" > \"$0\"; exec \"$1\" \"$2\""),
                address, kViewer, procedure_});
  QVERIFY(second.waitForStarted());
  QTRY_COMPARE_WITH_TIMEOUT(ViewerFolders(home.temp()).size(), 2, 20000);
  const QString bus = QString::fromUtf8(ReadAll(address)).trimmed();
  QVERIFY(!bus.isEmpty());
  SendClose(bus);
  QVERIFY(second.waitForFinished(20000));
  QCOMPARE(second.exitCode(), 0);

  QCOMPARE(ReadAll(umowa), QByteArray("Treść umowy"));
  const QString aneks = Extract(*first, "Aneks");
  QCOMPARE(ReadAll(aneks), QByteArray("Aneks do umowy"));
  QCOMPARE(ViewerFolders(home.temp()).size(), 1);
  // A program that deletes the whole temp folder (as viewers once did at exit): the
  // folder is made again for the next document.
  QVERIFY(QDir(home.temp()).removeRecursively());
  const QString notatka = Extract(*first, "Notatka");
  QCOMPARE(ReadAll(notatka), QByteArray("Notatka służbowa"));
  QVERIFY(notatka.startsWith(first->TempFolder()));
  QVERIFY2(watcher.seen.isEmpty(), qPrintable(watcher.Texts().join(QLatin1Char('|'))));
  first.reset();
  QVERIFY(!QFileInfo::exists(home.temp()));
}

// At exit a document another program holds open, and one the user changed, stay; the rest
// goes. Once the program lets go, the next start tidies what is no longer needed.
void TempFolderTest::documentsStillNeededSurviveExit() {
  Home home;
  auto viewer = Viewer(home);
  const QString folder = viewer->TempFolder();
  const QString umowa = Extract(*viewer, "Umowa");
  const QString aneks = Extract(*viewer, "Aneks");
  const QString notatka = Extract(*viewer, "Notatka");
  testing_support::HolderProcess holder(QFile::encodeName(umowa).toStdString());
  WriteFile(aneks, "Aneks do umowy, poprawiony");
  viewer.reset();
  QCOMPARE(ReadAll(umowa), QByteArray("Treść umowy"));
  QCOMPARE(ReadAll(aneks), QByteArray("Aneks do umowy, poprawiony"));
  QVERIFY(!QFileInfo::exists(notatka));

  holder.Stop();
  auto next = Viewer(home);
  QVERIFY(!QFileInfo::exists(umowa));
  QCOMPARE(ReadAll(aneks), QByteArray("Aneks do umowy, poprawiony"));
  next.reset();
  QCOMPARE(ViewerFolders(home.temp()), QStringList({QDir(folder).dirName()}));
}

// A long extraction shows its progress with "Anuluj" while events go on; cancelling leaves
// no file and says nothing. A short one shows only the hourglass.
void TempFolderTest::longExtractionShowsProgressAndCancels() {
  Home home;
  QString caption, label, button;
  QStringList others; // any other dialog: a message would be one
  bool cancel = true;
  QTimer watch; // runs whenever the extraction lets events in
  watch.setInterval(0);
  connect(&watch, &QTimer::timeout, this, [&] {
    QWidget *modal = QApplication::activeModalWidget();
    auto *dialog = qobject_cast<QProgressDialog *>(modal);
    if (modal && !dialog) {
      others << modal->windowTitle();
      modal->close();
    }
    if (!dialog || !caption.isEmpty()) return;
    caption = dialog->windowTitle();
    label = dialog->labelText();
    auto *cancelButton = dialog->findChild<QPushButton *>();
    button = cancelButton ? cancelButton->text() : QString();
    if (cancel && cancelButton) cancelButton->click();
  });
  watch.start();

  auto viewer = Viewer(home, 0); // no wait: the dialog shows at once
  QVERIFY(Extract(*viewer, "Duży").isEmpty());
  QCOMPARE(caption, QStringLiteral("Velloran"));
  QCOMPARE(label, QString::fromUtf8("Rozpakowywanie dokumentu Duży.txt ..."));
  QCOMPARE(button, QStringLiteral("Anuluj"));
  QCOMPARE(Everything(viewer->TempFolder()), QStringList({QStringLiteral(".velloran-extracted")}));
  QVERIFY2(others.isEmpty(), qPrintable(others.join(QLatin1Char('|'))));
  QVERIFY(!QGuiApplication::overrideCursor());

  caption.clear();
  cancel = false;
  const QString big = Extract(*viewer, "Duży");
  QCOMPARE(caption, QStringLiteral("Velloran"));
  QCOMPARE(QFileInfo(big).size(), bigDocument_.size());
  QVERIFY(!QGuiApplication::overrideCursor());
  for (QWidget *w : QApplication::topLevelWidgets())
    QVERIFY(!qobject_cast<QProgressDialog *>(w) || !w->isVisible());

  viewer = Viewer(home); // the usual second's wait: a small document shows no dialog
  caption.clear();
  QVERIFY(!Extract(*viewer, "Umowa").isEmpty());
  QVERIFY(caption.isEmpty());
  QVERIFY2(others.isEmpty(), qPrintable(others.join(QLatin1Char('|'))));
}

void TempFolderTest::desktopWithoutAnApplication_data() {
  QTest::addColumn<QString>("opener"); // what xdg-open does: "exit N", or "missing"
  QTest::addColumn<bool>("message");
  QTest::newRow("application found") << QStringLiteral("exit 0") << false;
  QTest::newRow("no application") << QStringLiteral("exit 3") << true;
  QTest::newRow("action failed") << QStringLiteral("exit 4") << true;
  QTest::newRow("no xdg-open") << QStringLiteral("missing") << true;
}

// The desktop's opener is run for real (a stand-in xdg-open on PATH): when it finds no
// application the user is told where the document is, to open it by hand.
void TempFolderTest::desktopWithoutAnApplication() {
  QFETCH(QString, opener);
  QFETCH(bool, message);
  Home home;
  const QString bin = home.path() + QStringLiteral("/bin");
  const QString log = home.path() + QStringLiteral("/xdg-open.log");
  QVERIFY(QDir().mkpath(bin));
  if (opener != QLatin1String("missing")) {
    WriteFile(bin + QStringLiteral("/xdg-open"),
              "#!/bin/sh\necho \"$PWD|$1\" > '" + log.toUtf8() + "'\n" + opener.toUtf8() + "\n");
    QFile::setPermissions(bin + QStringLiteral("/xdg-open"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", bin.toUtf8() + (opener == QLatin1String("missing") ? "" : ":/usr/bin:/bin"));
  ModalWatcher watcher;
  auto viewer = Viewer(home);
  SetShellOpener(std::make_shared<QtShellOpener>());
  const QString folder = viewer->TempFolder();
  Extract(*viewer, "Umowa");
  const QString document = folder + QStringLiteral("Umowa.txt");
  if (opener != QLatin1String("missing")) {
    QTRY_VERIFY(QFileInfo::exists(log));
    QTRY_COMPARE(ReadAll(log), (folder.chopped(1) + QLatin1Char('|') + document).toUtf8() + "\n");
  }
  qputenv("PATH", path);
  if (message) {
    QTRY_COMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen[0].caption, QStringLiteral("Uwaga"));
    QCOMPARE(watcher.seen[0].text,
             QString::fromUtf8("Nie znaleziono programu, który otwiera dokumenty tego typu.\n"
                               "Dokument zapisano w pliku:\n") +
                 document + QString::fromUtf8("\nMożna go otworzyć ręcznie lub skopiować."));
  } else {
    QTest::qWait(600); // the opener's end is looked for every 200 ms
    QVERIFY(watcher.seen.isEmpty());
  }
}

QTEST_MAIN(TempFolderTest)
#include "tst_temp_folder_dbus.moc"
