// The main window's paths: start-up from the command line and from a self-contained
// viewer, Open after a failed read, the procedure password, unsupported versions,
// read errors, the temp folder, Expand/Collapse, dropped files and the property sheets;
// and the desktop around it: captions, Polish standard dialogs, fonts, keys, context
// menus, and a start geometry that fits the screen and is remembered.
#include "app/desktop_setup.h"
#include "app/main_window.h"
#include "app/window_messages.h"
#include "diagram/diagram_view.h"
#include "dialogs/message_dialog.h"
#include "document/payload.h"
#include "document/props.h"
#include "gui/modal_test_support.h"
#include "main_window_test_support.h"
#include "support/cp1250.h"
#include "support/datetime.h"
#include "support/error_log.h"
#include "support/qt_text.h"
#include "tree/tree_view.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QSplitter>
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

// The caption the window manager shows in the title bar. Without a window manager (the
// offscreen platform) there is no title bar, and the window's own title stands in.
QString TitleBar(QWidget *w) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return w->windowTitle();
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"),
              {QStringLiteral("-id"), QString::number(w->winId()), QStringLiteral("_NET_WM_NAME")});
  if (!xprop.waitForFinished(10000)) return QStringLiteral("<xprop failed>");
  const QString out = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
  const qsizetype first = out.indexOf(QLatin1Char('"')), last = out.lastIndexOf(QLatin1Char('"'));
  return first >= 0 && last > first ? out.mid(first + 1, last - first - 1) : out;
}

void ShowContextMenu(QWidget *target, const QPoint &at) {
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
  QApplication::sendEvent(target, &request);
}

QStringList Texts(const QList<QAction *> &actions) {
  QStringList out;
  for (QAction *a : actions)
    if (!a->isSeparator()) out << a->text();
  return out;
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
  void desktopIntegration();
  void itemContextMenus();
  void startGeometryFitsTheScreen();
  void placementIsRemembered();

private:
  std::unique_ptr<TForm1> MakeWindow(const QStringList &args, int *terminated = nullptr);
  /// A window that keeps its place in placement_.
  std::unique_ptr<TForm1> MakePlacedWindow(bool animate = false);

  QTemporaryDir dir_;
  TProps placement_;
  QString samplePath_;
};

void MainWindowTest::initTestCase() {
  QStandardPaths::setTestModeEnabled(true);
  SetUpDesktopApplication();
  RegisterWindowMessages();
  QVERIFY(dir_.isValid());
  SetErrorLogBase((dir_.path() + QStringLiteral("/errors")).toStdString());
  samplePath_ = WriteProcedure(dir_.filePath(QStringLiteral("sample.iep")), Sample());
}

void MainWindowTest::init() {
  QDir(dir_.filePath(QStringLiteral("docs"))).removeRecursively();
  placement_.Clear();
}

std::unique_ptr<TForm1> MainWindowTest::MakeWindow(const QStringList &args, int *terminated) {
  MainWindowOptions options =
      testing_support::QuietWindowOptions(args, dir_.filePath(QStringLiteral("docs")));
  options.terminate = [terminated] {
    if (terminated) ++*terminated;
  };
  return std::make_unique<TForm1>(options);
}

std::unique_ptr<TForm1> MainWindowTest::MakePlacedWindow(bool animate) {
  MainWindowOptions options =
      testing_support::QuietWindowOptions(QStringList(), dir_.filePath(QStringLiteral("docs")));
  options.animate = animate;
  options.placementSettings = &placement_;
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

  QString startFolder, lookIn;
  watcher.onFileDialog = [&](QFileDialog *dialog) {
    startFolder = dialog->directory().absolutePath();
    if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("lookInLabel")))
      lookIn = label->text();
    testing_support::ChooseFile(dialog, badPath);
  };
  w->TBOtworzClick();
  // Qt's own dialog, in Polish, starting where the open procedure lies.
  QCOMPARE(startFolder, QFileInfo(samplePath_).absolutePath());
  QCOMPARE(lookIn, QStringLiteral("Szukaj w:"));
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

// Every toolbar command has a key of its own, named in its hint; F1 is registered once,
// so it reaches the About box instead of being ambiguous.
void MainWindowTest::shortcutsAndAbout() {
  ModalWatcher watcher;
  auto w = MakeWindow({});
  w->FormCreate();
  QVERIFY(QTest::qWaitForWindowExposed(w.get()));
  auto action = [&](const char *name) { return w->findChild<QAction *>(QLatin1String(name)); };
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
  const QList<QAction *> toolbar = w->findChild<QToolBar *>(QStringLiteral("ToolBar1"))->actions();
  QCOMPARE(Texts(toolbar), hints);
  QList<QKeySequence> keys;
  for (QAction *a : toolbar) {
    if (a->isSeparator()) continue;
    QVERIFY2(!a->shortcut().isEmpty(), qPrintable(a->text()));
    QVERIFY2(!keys.contains(a->shortcut()), qPrintable(a->text()));
    keys << a->shortcut();
    QCOMPARE(a->toolTip(), a->text() + QStringLiteral(" (") +
                               a->shortcut().toString(QKeySequence::NativeText) + QLatin1Char(')'));
  }
  QCOMPARE(action("TBOtworz")->shortcut(), QKeySequence(QKeySequence::Open));
  QCOMPARE(action("TBDrkTV")->shortcut(), QKeySequence(QKeySequence::Print));
  QCOMPARE(action("TBInfo")->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::Key_F1)});
  QCOMPARE(action("PrintPreview")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
  QVERIFY(w->actions().contains(action("PrintPreview")));

  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(w.get()));
  QTest::keyClick(w->Tree(), Qt::Key_F1);
  QTRY_COMPARE(watcher.seen.size(), 1);
  QCOMPARE(watcher.seen[0].caption, QStringLiteral("Informacja"));
  QVERIFY(watcher.seen[0].text.contains(QStringLiteral("2004-2019")));
}

void MainWindowTest::desktopIntegration() {
  // Qt appends a display name to every caption; the program sets none.
  QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
  QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.quorsoft.Velloran"));
  // Qt's standard dialogs speak Polish.
  QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Szukaj w:"));
  QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Drukowanie"));
  // The fonts the layouts were drawn for come in the same widths.
  for (const char *family : {"MS Sans Serif", "Arial"})
    QCOMPARE(QFontInfo(QFont(QLatin1String(family))).family(), QStringLiteral("Liberation Sans"));

  // The title bars show the captions exactly.
  auto w = MakeWindow({samplePath_});
  w->FormCreate();
  QVERIFY(QTest::qWaitForWindowExposed(w.get()));
  QVERIFY(w->windowTitle().startsWith(QStringLiteral("QuorSoft Velloran  (ver ")));
  QCOMPARE(TitleBar(w.get()), w->windowTitle());
  auto error = CreateMessageDialog(QStringLiteral("x"), TMsgDlgType::Error, MsgButtons({mbOK}));
  error->show();
  QVERIFY(QTest::qWaitForWindowExposed(error.get()));
  QCOMPARE(TitleBar(error.get()), QString::fromUtf8("Błąd"));
}

// The item commands open from a context menu over a tree node or a diagram element, by
// the mouse (which selects what it points at) or by the keyboard (Shift+F10).
void MainWindowTest::itemContextMenus() {
  ModalWatcher watcher;
  auto w = MakeWindow({samplePath_});
  w->FormCreate();
  QVERIFY(QTest::qWaitForWindowExposed(w.get()));
  auto *menu = w->findChild<QMenu *>(QStringLiteral("ItemMenu"));
  QVERIFY(menu);
  QCOMPARE(Texts(menu->actions()), QStringList({QStringLiteral("Otwórz dokument"),
                                                QString::fromUtf8("Własności dokumentu")}));

  TQuorTreeView *tv = w->Tree();
  tv->expandAll();
  TQuorTreeNode *item = nullptr;
  for (TQuorTreeNode *n = tv->Items()->FirstRoot(); n && !item; n = n->GetNext())
    if (n->Record().Get(2) == "Sprawa") item = n;
  QVERIFY(item);
  const QRect row = tv->visualRect(tv->Model()->indexForNode(item));
  ShowContextMenu(tv->viewport(), row.center());
  QTRY_VERIFY(menu->isVisible());
  QCOMPARE(tv->Selected(), item);
  menu->hide();
  menu->actions().at(1)->trigger();
  QTRY_COMPARE(watcher.seen.size(), 1);
  QCOMPARE(watcher.seen[0].kind, QStringLiteral("sheet"));
  QCOMPARE(watcher.seen[0].text, QStringLiteral("Nazwa=") + FromCp1250(item->DisplayText()));

  // Nothing under the pointer: no menu.
  ShowContextMenu(tv->viewport(), QPoint(5, tv->viewport()->height() - 3));
  QTest::qWait(20);
  QVERIFY(!menu->isVisible());

  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(w.get()));
  tv->setFocus();
  QTest::keyClick(tv, Qt::Key_F10, Qt::ShiftModifier);
  QTRY_VERIFY(menu->isVisible());
  menu->hide();

  // On the diagram the right button selects the element and opens the same menu.
  w->Pages()->setCurrentIndex(1);
  DiagramView *diagram = w->Diagram();
  QTRY_VERIFY(diagram->isVisible());
  QVERIFY(diagram->diagram().Count() > 2);
  const QPoint onElement = diagram->elementRect(2).center();
  diagram->ensureVisible(onElement.x(), onElement.y());
  QTest::mouseClick(diagram->surface(), Qt::RightButton, {}, onElement);
  ShowContextMenu(diagram->surface(), onElement);
  QTRY_VERIFY(menu->isVisible());
  QCOMPARE(diagram->selectedIndex(), 2);
  menu->hide();
}

// At 2x scaling on a 1280 x 1024 screen, or on the offscreen platform's 800 x 600, the
// design size does not fit: the window shrinks to the available area, title bar inside.
void MainWindowTest::startGeometryFitsTheScreen() {
  auto w = MakeWindow({samplePath_});
  w->FormCreate();
  QVERIFY(QTest::qWaitForWindowExposed(w.get()));
  const QRect available = w->screen()->availableGeometry();
  QTRY_VERIFY2(available.contains(testing_support::OuterFrame(w.get())),
               qPrintable(QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                              .arg(testing_support::OuterFrame(w.get()).x())
                              .arg(testing_support::OuterFrame(w.get()).y())
                              .arg(testing_support::OuterFrame(w.get()).width())
                              .arg(testing_support::OuterFrame(w.get()).height())
                              .arg(available.width())
                              .arg(available.height())));
  if (available.width() >= 868 + 100 && available.height() >= 596 + 100)
    QCOMPARE(w->size(), QSize(868, 596));
}

void MainWindowTest::placementIsRemembered() {
  {
    // Closed while it still grows from its centre: the size it grows to is kept, not a
    // frame of the animation.
    auto growing = MakePlacedWindow(true);
    growing->FormCreate();
  }
  QVERIFY(std::stoi("0" + placement_.GetValue("Form1.Width")) >= 500);
  placement_.Clear();

  QRect placed;
  {
    auto w = MakePlacedWindow();
    w->FormCreate();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const QRect available = w->screen()->availableGeometry();
    placed = QRect(available.topLeft() + QPoint(40, 50), QSize(520, 380));
    w->setGeometry(placed);
    w->findChild<QSplitter *>(QStringLiteral("Splitter1"))->setSizes({150, 370});
    QTRY_COMPARE(w->geometry(), placed);
  }
  QCOMPARE(placement_.GetValue("Form1.Width"), std::string("520"));
  QCOMPARE(placement_.GetValue("Form1.Maximized"), std::string("N"));
  {
    auto w = MakePlacedWindow();
    w->FormCreate();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTRY_COMPARE(w->geometry(), placed);
    QCOMPARE(w->findChild<QSplitter *>(QStringLiteral("Splitter1"))->sizes().value(0), 150);
  }

  // A place on no screen any more, or no number at all: the window starts centred.
  for (const char *left : {"-20000", "abc"}) {
    placement_.SetValue("Form1.Left", left);
    auto w = MakePlacedWindow();
    w->FormCreate();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const QRect available = w->screen()->availableGeometry();
    QTRY_VERIFY(available.contains(testing_support::OuterFrame(w.get())));
    QVERIFY2(qAbs(w->geometry().center().x() - available.center().x()) <= 2, left);
  }

  // A window told of no settings neither reads nor writes a place.
  placement_.SetValue("Form1.Width", "400");
  {
    auto w = MakeWindow({});
    w->FormCreate();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(w->width() != 400);
  }
  QCOMPARE(placement_.GetValue("Form1.Width"), std::string("400"));
}

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
