// The main window's paths: start-up from the command line and from a self-contained
// viewer, Open after a failed read, the procedure password, unsupported versions,
// read errors, the temp folder, Expand/Collapse, dropped files and the property sheets.
#include "app/main_window.h"
#include "app/window_messages.h"
#include "diagram/diagram_view.h"
#include "document/payload.h"
#include "main_window_test_support.h"
#include "support/cp1250.h"
#include "support/datetime.h"
#include "support/error_log.h"
#include "support/qt_text.h"
#include "tree/tree_view.h"

#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolBar>
#include <QtTest>

#include <fstream>

using namespace velloran;
using testing_support::ModalWatcher;
using testing_support::WriteProcedure;
namespace fx = velloran::fixture;

namespace {

const QString kSampleName = QString::fromUtf8("Obsługa reklamacji klienta");

fx::Description Sample() { return fx::SampleProcedure(); }

// Writes bytes as a file, for procedures made broken on purpose and for executables.
void WriteBytes(const QString &path, const std::string &bytes) {
  std::ofstream out(path.toStdString(), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

class MainWindowTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void init();
  void startupFile_data();
  void startupFile();
  void payloadExecutable();
  void passwordPrompt_data();
  void passwordPrompt();
  void unsupportedVersion_data();
  void unsupportedVersion();
  void openAfterFailedRead();
  void readErrorIsReportedAndLogged();
  void tempFolder();
  void expandCollapseAndDrop();
  void propertySheets();
  void printWithoutProcedureShowsNoDialog();
  void notesPrintWithTheTitleAsDocumentName();
  void shortcutsAndAbout();

private:
  std::unique_ptr<TForm1> MakeWindow(const QStringList &args, int *terminated = nullptr);

  QTemporaryDir dir_;
  QString samplePath_;
};

void MainWindowTest::initTestCase() {
  QStandardPaths::setTestModeEnabled(true);
  QApplication::setApplicationDisplayName(QStringLiteral("Velloran"));
  RegisterWindowMessages();
  QVERIFY(dir_.isValid());
  SetErrorLogBase((dir_.path() + QStringLiteral("/errors")).toStdString());
  samplePath_ = WriteProcedure(dir_.filePath(QStringLiteral("sample.iep")), Sample());
}

void MainWindowTest::init() { QDir(dir_.filePath(QStringLiteral("docs"))).removeRecursively(); }

std::unique_ptr<TForm1> MainWindowTest::MakeWindow(const QStringList &args, int *terminated) {
  MainWindowOptions options;
  options.arguments = args;
  options.animate = false;
  options.listenToWindowMessages = false;
  options.documentsFolder = dir_.filePath(QStringLiteral("docs"));
  options.terminate = [terminated] {
    if (terminated) ++*terminated;
  };
  return std::make_unique<TForm1>(options);
}

void MainWindowTest::startupFile_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<bool>("opened");
  const QString missing = dir_.filePath(QStringLiteral("missing.iep"));
  QTest::newRow("no argument") << QStringList() << false;
  QTest::newRow("first of two arguments") << QStringList{samplePath_, missing} << true;
  QTest::newRow("second argument ignored") << QStringList{missing, samplePath_} << false;
  QTest::newRow("missing file, silently") << QStringList{missing} << false;
  QTest::newRow("folder, silently") << QStringList{dir_.path()} << false;
}

void MainWindowTest::startupFile() {
  QFETCH(QStringList, args);
  QFETCH(bool, opened);
  ModalWatcher watcher;
  auto w = MakeWindow(args);
  w->FormCreate();
  QVERIFY(watcher.seen.isEmpty());
  QVERIFY(w->windowTitle().startsWith(QStringLiteral("QuorSoft Velloran  (ver ")));
  QCOMPARE(w->FilePath(), opened ? samplePath_ : QString());
  QCOMPARE(w->StatusText(), opened ? QStringLiteral("Procedura: ") + kSampleName : QString());
  QCOMPARE(w->OpenProcedure().Tree.Count() > 0, opened);
  QCOMPARE(w->findChild<QTextEdit *>(QStringLiteral("RE"))
               ->toPlainText()
               .contains(QStringLiteral("Reklamacje rozpatrujemy")),
           opened);
  QVERIFY(w->findChild<QAction *>(QStringLiteral("TBOtworz"))->isVisible());
  QVERIFY(!w->PayloadMode());
}

// The real viewer binary with a procedure and trailer appended opens what it carries,
// ignores its command line, hides Open and the status bar and takes the procedure's name
// as its caption.
void MainWindowTest::payloadExecutable() {
  const QString viewer = QStringLiteral(VELLORAN_BINARY_DIR "/src/app/velloran");
  QFile exe(viewer);
  QVERIFY2(exe.open(QIODevice::ReadOnly), qPrintable(viewer));
  const QByteArray exeBytes = exe.readAll();
  const std::string iep = fx::IepBytes(Sample());
  const std::string bundled = fx::WithPayload(exeBytes.toStdString(), iep);
  const QString path = dir_.filePath(QStringLiteral("bundled-viewer"));
  WriteBytes(path, bundled);
  QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
  QVERIFY(TPayload(path.toStdString()).HasPayload());

  const QString report = dir_.filePath(QStringLiteral("report.json"));
  QProcess viewerProcess;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("VELLORAN_STARTUP_REPORT"), report);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("HOME"), dir_.path());
  // No session bus: the viewer must not wait for one to be started on its behalf.
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
  viewerProcess.setProcessEnvironment(env);
  viewerProcess.start(path, {dir_.filePath(QStringLiteral("missing.iep"))});
  QVERIFY(viewerProcess.waitForFinished(60000));
  QCOMPARE(viewerProcess.exitCode(), 0);
  QFile file(report);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QJsonObject r = QJsonDocument::fromJson(file.readAll()).object();
  QCOMPARE(r.value(QStringLiteral("caption")).toString(),
           QStringLiteral("Procedura: ") + kSampleName);
  QCOMPARE(r.value(QStringLiteral("payload")).toBool(), true);
  QCOMPARE(r.value(QStringLiteral("openVisible")).toBool(), false);
  QCOMPARE(r.value(QStringLiteral("statusBarVisible")).toBool(), false);
  QCOMPARE(r.value(QStringLiteral("filePath")).toString(), path);
  QCOMPARE(r.value(QStringLiteral("nodes")).toInt(), static_cast<int>(Sample().items.size()));
}

void MainWindowTest::passwordPrompt_data() {
  QTest::addColumn<QString>("answer");
  QTest::addColumn<bool>("opened");
  QTest::newRow("right") << QString::fromUtf8("Tajne-Hasło") << true;
  QTest::newRow("wrong") << QStringLiteral("tajne") << false;
  QTest::newRow("other letter case") << QString::fromUtf8("TAJNE-HASŁO") << false;
  QTest::newRow("cancelled") << QString() << false;
}

void MainWindowTest::passwordPrompt() {
  QFETCH(QString, answer);
  QFETCH(bool, opened);
  fx::Description d = Sample();
  d.password = Utf8ToCp1250("Tajne-Hasło");
  const QString path = WriteProcedure(dir_.filePath(QStringLiteral("secret.iep")), d);
  ModalWatcher watcher;
  watcher.answers << answer;
  int terminated = 0;
  auto w = MakeWindow({path}, &terminated);
  w->FormCreate();
  QVERIFY(!watcher.seen.isEmpty());
  const testing_support::SeenDialog prompt = watcher.seen.first();
  QCOMPARE(prompt.kind, QStringLiteral("prompt"));
  QCOMPARE(prompt.caption, QString::fromUtf8("Podaj hasło do otwarcia tej procedury"));
  QCOMPARE(prompt.text, QString::fromUtf8("Hasło:"));
  QVERIFY(prompt.masked);
  if (opened) {
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(terminated, 0);
    QCOMPARE(w->StatusText(), QStringLiteral("Procedura: ") + kSampleName);
  } else {
    QCOMPARE(watcher.seen.size(), 2);
    QCOMPARE(watcher.seen[1].kind, QStringLiteral("simple"));
    QCOMPARE(watcher.seen[1].caption, QStringLiteral("Velloran"));
    QCOMPARE(watcher.seen[1].text, QString::fromUtf8("Hasło nieprawidłowe."));
    QCOMPARE(terminated, 1);
    QCOMPARE(w->OpenProcedure().Tree.Count(), 0);
    QCOMPARE(w->StatusText(), QString());
  }
}

void MainWindowTest::unsupportedVersion_data() {
  QTest::addColumn<int>("version");
  QTest::newRow("2") << 2;
  QTest::newRow("9") << 9;
}

void MainWindowTest::unsupportedVersion() {
  QFETCH(int, version);
  fx::Description d = Sample();
  d.version = 8;
  std::string bytes = fx::IepBytes(d);
  bytes[0] = static_cast<char>(version);
  const QString path = dir_.filePath(QStringLiteral("v%1.iep").arg(version));
  WriteBytes(path, bytes);
  ModalWatcher watcher;
  auto w = MakeWindow({path});
  w->FormCreate();
  QCOMPARE(watcher.seen.size(), 1);
  QCOMPARE(watcher.seen[0].kind, QStringLiteral("simple"));
  QCOMPARE(watcher.seen[0].text,
           QString::fromUtf8("Nie obsługuję tej wersji pliku .iep (%1)").arg(version));
  QCOMPARE(w->OpenProcedure().Tree.Count(), 0);
  QCOMPARE(w->StatusText(), QString());
  QVERIFY(!QGuiApplication::overrideCursor());
  QVERIFY(w->windowTitle().startsWith(QStringLiteral("QuorSoft Velloran")));
}

// After a failed Open the path names the failed file and the procedure fields keep the
// previous procedure's values; a later Open through the dialog reads normally.
void MainWindowTest::openAfterFailedRead() {
  fx::Description bad = Sample();
  std::string bytes = fx::IepBytes(bad);
  bytes[0] = 9;
  const QString badPath = dir_.filePath(QStringLiteral("bad.iep"));
  WriteBytes(badPath, bytes);
  ModalWatcher watcher;
  auto w = MakeWindow({samplePath_});
  w->FormCreate();
  QVERIFY(w->OpenProcedure().Tree.Count() > 0);

  watcher.onFileDialog = [&](QFileDialog *dialog) { testing_support::ChooseFile(dialog, badPath); };
  w->TBOtworzClick();
  QCOMPARE(watcher.seen.size(), 2);
  QCOMPARE(watcher.seen[0].kind, QStringLiteral("file"));
  QCOMPARE(watcher.seen[0].caption, QString::fromUtf8("Wskaż plik procedury"));
  QVERIFY(watcher.seen[0].text.startsWith(QStringLiteral("Pliki procedur (*.iep")));
  QCOMPARE(watcher.seen[1].text, QString::fromUtf8("Nie obsługuję tej wersji pliku .iep (9)"));
  QCOMPARE(w->FilePath(), badPath);
  QCOMPARE(w->OpenProcedure().Tree.Count(), 0);
  QCOMPARE(w->StatusText(), QString());
  QCOMPARE(FromCp1250(w->OpenProcedure().Fields.ProcedureName), kSampleName);

  // Cancelling the dialog changes nothing.
  watcher.onFileDialog = [](QFileDialog *dialog) { dialog->reject(); };
  w->TBOtworzClick();
  QCOMPARE(w->FilePath(), badPath);

  watcher.onFileDialog = [&](QFileDialog *dialog) {
    testing_support::ChooseFile(dialog, samplePath_);
  };
  w->TBOtworzClick();
  QCOMPARE(w->FilePath(), samplePath_);
  QCOMPARE(w->StatusText(), QStringLiteral("Procedura: ") + kSampleName);
  QCOMPARE(w->OpenProcedure().Tree.Count(), static_cast<int>(Sample().items.size()));
}

void MainWindowTest::readErrorIsReportedAndLogged() {
  std::string bytes = fx::IepBytes(Sample());
  bytes.resize(bytes.size() - 3); // the blob area ends inside a block
  const QString path = dir_.filePath(QStringLiteral("cut.iep"));
  WriteBytes(path, bytes);
  ModalWatcher watcher;
  auto w = MakeWindow({path});
  w->FormCreate();
  QCOMPARE(watcher.seen.size(), 1);
  QCOMPARE(watcher.seen[0].kind, QStringLiteral("message"));
  QCOMPARE(watcher.seen[0].caption, QString::fromUtf8("Błąd"));
  // The dialog shows the CR of the message as a line break.
  QString text = watcher.seen[0].text;
  text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
  // The user reads the system's own message; which field failed is for the log alone.
  QCOMPARE(text, QString::fromUtf8("Brak dostępu do pliku lub błędny format:\rStream read error"));
  QCOMPARE(w->StatusText(), QString());
  QVERIFY(!QGuiApplication::overrideCursor());
  // What was read before the failure stays.
  QVERIFY(w->OpenProcedure().Tree.Count() > 0);
  QFile log(QString::fromStdString(ErrorLogFileName(NowDateTime())));
  QVERIFY(log.open(QIODevice::ReadOnly));
  const QByteArray logged = log.readAll();
  QVERIFY(logged.contains("Brak dost"));
  QVERIFY(logged.contains("  item blob area: document block: read past end\r\n"));
}

void MainWindowTest::tempFolder() {
  const QString docs = dir_.filePath(QStringLiteral("docs"));
  {
    // The viewer's own folder inside "VelloranTemp"; gone at exit with the parent, as
    // nothing else is left in them.
    auto w = MakeWindow({});
    w->FormCreate();
    QVERIFY2(w->TempFolder().startsWith(docs + QStringLiteral("/VelloranTemp/")),
             qPrintable(w->TempFolder()));
    QVERIFY(w->TempFolder().endsWith(QLatin1Char('/')));
    QVERIFY(QFileInfo(w->TempFolder()).isDir());
  }
  QVERIFY(!QFileInfo::exists(docs + QStringLiteral("/VelloranTemp")));

  // A file where the folder should be: the folder cannot be made.
  QDir().mkpath(docs);
  QFile blocker(docs + QStringLiteral("/VelloranTemp"));
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  ModalWatcher watcher;
  auto w = MakeWindow({samplePath_});
  w->FormCreate();
  QCOMPARE(watcher.seen.size(), 1);
  QCOMPARE(watcher.seen[0].caption, QString::fromUtf8("Błąd"));
  QCOMPARE(watcher.seen[0].text, QString::fromUtf8("Nie mogę utworzyć folderu: ") + docs +
                                     QStringLiteral("/VelloranTemp"));
  QCOMPARE(w->StatusText(), QStringLiteral("Procedura: ") + kSampleName);
  w.reset();
  QVERIFY(QFileInfo(docs + QStringLiteral("/VelloranTemp")).isFile());
}

void MainWindowTest::expandCollapseAndDrop() {
  auto w = MakeWindow({});
  w->FormCreate();
  QCOMPARE(w->OpenProcedure().Tree.Count(), 0);
  // A file dropped on the window opens as through the Open command.
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(samplePath_)});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w.get(), &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w.get(), &drop);
  QTRY_COMPARE(w->FilePath(), samplePath_);
  QCOMPARE(w->StatusText(), QStringLiteral("Procedura: ") + kSampleName);

  TQuorTreeView *tv = w->Tree();
  w->findChild<QAction *>(QStringLiteral("TBExpTV"))->trigger();
  int withChildren = 0;
  for (TQuorTreeNode *n = tv->Items()->FirstRoot(); n; n = n->GetNext())
    if (n->HasChildren()) {
      ++withChildren;
      QVERIFY(tv->isExpanded(tv->Model()->indexForNode(n)));
    }
  QVERIFY(withChildren > 0);
  if (qEnvironmentVariableIsSet("VELLORAN_SAVE_GRABS"))
    w->grab().save(QStringLiteral("/tmp/main_window.png"));
  w->findChild<QAction *>(QStringLiteral("TBCollTV"))->trigger();
  for (TQuorTreeNode *n = tv->Items()->FirstRoot(); n; n = n->GetNext())
    QVERIFY(!tv->isExpanded(tv->Model()->indexForNode(n)));
}

void MainWindowTest::propertySheets() {
  ModalWatcher watcher;
  auto w = MakeWindow({});
  w->FormCreate();
  // Nothing open: neither sheet shows.
  w->TBPropProcClick();
  w->TBPropDokClick();
  QVERIFY(watcher.seen.isEmpty());

  w->OpenProcedureFile(samplePath_);
  w->TBPropProcClick();
  QCOMPARE(watcher.seen.size(), 1);
  QCOMPARE(watcher.seen[0].kind, QStringLiteral("sheet"));
  QCOMPARE(watcher.seen[0].caption, QStringLiteral("Metryka proc.: ") + kSampleName);

  // No selection, then a group: no item sheet; then a case: the item sheet.
  w->TBPropDokClick();
  TQuorTreeView *tv = w->Tree();
  TQuorTreeNode *group = nullptr, *item = nullptr;
  for (TQuorTreeNode *n = tv->Items()->FirstRoot(); n; n = n->GetNext()) {
    if (!group && n->Record().Get(2) == "Grupa") group = n;
    if (!item && n->Record().Get(2) == "Sprawa") item = n;
  }
  QVERIFY(group && item);
  tv->Select(group);
  w->TBPropDokClick();
  QCOMPARE(watcher.seen.size(), 1);
  tv->Select(item);
  w->TBPropDokClick();
  QCOMPARE(watcher.seen.size(), 2);
  QCOMPARE(watcher.seen[1].caption, QString::fromUtf8("Metryka składnika procedury"));
  // The "Notatki" page has no current item.
  w->Pages()->setCurrentIndex(2);
  w->TBPropDokClick();
  QCOMPARE(watcher.seen.size(), 2);
}

void MainWindowTest::printWithoutProcedureShowsNoDialog() {
  ModalWatcher watcher;
  auto w = MakeWindow({});
  w->FormCreate();
  w->findChild<QAction *>(QStringLiteral("TBDrkTV"))->trigger();
  QVERIFY(watcher.seen.isEmpty());
}

void MainWindowTest::notesPrintWithTheTitleAsDocumentName() {
  auto w = MakeWindow({samplePath_});
  w->FormCreate();
  w->Pages()->setCurrentIndex(2);
  const QString pdf = dir_.filePath(QStringLiteral("notes.pdf"));
  const QString title =
      QStringLiteral("Procedura: ") + kSampleName + QStringLiteral(", wydruk: 2024-03-02 10:11:12");
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    w->PrintActivePage(printer, title);
  }
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {pdf});
  QVERIFY(info.waitForFinished());
  QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(title));
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  QVERIFY(text.waitForFinished());
  QVERIFY(QString::fromUtf8(text.readAllStandardOutput())
              .contains(QStringLiteral("Reklamacje rozpatrujemy")));
}

void MainWindowTest::shortcutsAndAbout() {
  ModalWatcher watcher;
  auto w = MakeWindow({});
  w->FormCreate();
  auto action = [&](const char *name) { return w->findChild<QAction *>(QLatin1String(name)); };
  QCOMPARE(action("TBOtworz")->shortcut(), QKeySequence(QKeySequence::Open));
  QCOMPARE(action("TBDrkTV")->shortcut(), QKeySequence(QKeySequence::Print));
  QVERIFY(action("TBInfo")->shortcuts().contains(QKeySequence(Qt::Key_F1)));
  const QStringList hints = {QString::fromUtf8("Otwórz procedurę ..."),
                             QStringLiteral("Otwórz dokument"),
                             QString::fromUtf8("Własności procedury"),
                             QString::fromUtf8("Własności dokumentu"),
                             QString::fromUtf8("Rozwiń drzewo"),
                             QString::fromUtf8("Zwiń drzewo"),
                             QStringLiteral("Drukuj drzewo/diagram/notatki"),
                             QStringLiteral("O programie"),
                             QStringLiteral("Dokumenty procedury"),
                             QString::fromUtf8("Zestawienie składników ...")};
  QStringList shown;
  for (QAction *a : w->findChild<QToolBar *>(QStringLiteral("ToolBar1"))->actions())
    if (!a->isSeparator()) shown << a->toolTip();
  QCOMPARE(shown, hints);
  action("TBInfo")->trigger();
  QCOMPARE(watcher.seen.size(), 1);
  QCOMPARE(watcher.seen[0].caption, QStringLiteral("Informacja"));
  QVERIFY(watcher.seen[0].text.contains(QStringLiteral("2004-2019")));
}

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
