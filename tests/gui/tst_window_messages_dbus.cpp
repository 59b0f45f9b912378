// Window messages from sibling programs, sent with the real dbus-send client on a
// private session bus: 15 minimizes or restores, 13 closes or terminates, by the low
// byte of lparam; every other message changes nothing. The close message also ends the
// real viewer while a start-up dialog holds it, before its event loop has run.
#include "app/main_window.h"
#include "app/window_messages.h"
#include "iep_writer.h"
#include "viewer_process_support.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace velloran;

using testing_support::SendWindowMessage;

class WindowMessagesTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void registryKeepsTheOrder();
  void messages_data();
  void messages();
  void closeDuringStartupDialog_data();
  void closeDuringStartupDialog();
};

void WindowMessagesTest::initTestCase() {
  // Opening a file puts it on the desktop's recent list: keep the tests off the user's.
  QStandardPaths::setTestModeEnabled(true);
  QApplication::setQuitOnLastWindowClosed(false);
  QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
  RegisterWindowMessages();
}

void WindowMessagesTest::registryKeepsTheOrder() {
  for (int n = 0; n < kWindowMessageCount; ++n) {
    QCOMPARE(WindowMessageIdAt(n), 0xC000u + static_cast<unsigned>(n));
    QCOMPARE(WindowMessageId(WindowMessageName(n)), WindowMessageIdAt(n));
  }
  // Registering again (any letter case) gives the same identifier; a new name a new one.
  QCOMPARE(RegisterWindowMessage(WindowMessageName(13).toLower()), WindowMessageIdAt(13));
  QCOMPARE(RegisterWindowMessage(QStringLiteral("SOMETHING-ELSE")), 0xC000u + 19u);
  QCOMPARE(WindowMessageId(QStringLiteral("never registered")), 0u);
}

void WindowMessagesTest::messages_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<qint64>("lparam");
  QTest::addColumn<bool>("startMinimized");
  QTest::addColumn<bool>("startMaximized");
  QTest::addColumn<QString>("expected"); // minimized, restored, closed, terminated, nothing
  const QString close = WindowMessageName(kCloseMessage);
  const QString minimize = WindowMessageName(kMinimizeMessage);
  QTest::newRow("15 lparam 1 minimizes")
      << minimize << qint64(1) << false << false << QStringLiteral("minimized");
  QTest::newRow("15 lparam 257 minimizes")
      << minimize << qint64(257) << false << false << QStringLiteral("minimized");
  QTest::newRow("15 lparam 0 restores")
      << minimize << qint64(0) << true << false << QStringLiteral("restored");
  QTest::newRow("15 lparam 2 restores")
      << minimize << qint64(2) << true << false << QStringLiteral("restored");
  // A window minimized from the maximized state comes back maximized.
  QTest::newRow("15 lparam 0 restores maximized")
      << minimize << qint64(0) << true << true << QStringLiteral("restored");
  QTest::newRow("15 lparam 256 restores")
      << minimize << qint64(256) << true << false << QStringLiteral("restored");
  QTest::newRow("13 lparam 0 closes")
      << close << qint64(0) << false << false << QStringLiteral("closed");
  QTest::newRow("13 lparam 256 closes")
      << close << qint64(256) << false << false << QStringLiteral("closed");
  QTest::newRow("13 lparam 1 terminates")
      << close << qint64(1) << false << false << QStringLiteral("terminated");
  QTest::newRow("13 lparam 257 terminates")
      << close << qint64(257) << false << false << QStringLiteral("terminated");
  QTest::newRow("message 0 ignored")
      << WindowMessageName(0) << qint64(1) << false << false << QStringLiteral("nothing");
  QTest::newRow("message 14 ignored")
      << WindowMessageName(14) << qint64(1) << false << false << QStringLiteral("nothing");
  QTest::newRow("unknown name ignored") << QStringLiteral("00000000000000000000000000000000")
                                        << qint64(1) << false << false << QStringLiteral("nothing");
}

void WindowMessagesTest::messages() {
  QFETCH(QString, name);
  QFETCH(qint64, lparam);
  QFETCH(bool, startMinimized);
  QFETCH(bool, startMaximized);
  QFETCH(QString, expected);

  int terminated = 0;
  MainWindowOptions options;
  options.animate = false;
  QTemporaryDir docs;
  options.documentsFolder = docs.path();
  options.terminate = [&terminated] { ++terminated; };
  TForm1 window(options);
  window.FormCreate();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  if (startMaximized) {
    window.showMaximized();
    QTRY_VERIFY(window.isMaximized());
  }
  if (startMinimized) {
    window.showMinimized();
    QTRY_VERIFY(window.isMinimized());
  }

  SendWindowMessage(name, 7, lparam);
  if (expected == QLatin1String("minimized")) {
    QTRY_VERIFY(window.isMinimized());
  } else if (expected == QLatin1String("restored")) {
    QTRY_VERIFY(!window.isMinimized());
    QVERIFY(window.isVisible());
    QCOMPARE(window.isMaximized(), startMaximized);
  } else if (expected == QLatin1String("closed")) {
    // Closed through the normal close path; the program ends with its main window.
    QTRY_VERIFY(!window.isVisible());
    QCOMPARE(terminated, 1);
  } else if (expected == QLatin1String("terminated")) {
    QTRY_COMPARE(terminated, 1);
    QVERIFY(window.isVisible());
  } else {
    // A minimize message sent afterwards arrives after the ignored one.
    SendWindowMessage(WindowMessageName(kMinimizeMessage), 0, 1);
    QTRY_VERIFY(window.isMinimized());
    QCOMPARE(terminated, 0);
    QVERIFY(window.isVisible());
  }
}

void WindowMessagesTest::closeDuringStartupDialog_data() {
  QTest::addColumn<QString>("dialog"); // what start-up shows: "password" or "error"
  QTest::addColumn<qint64>("lparam");
  QTest::newRow("close, password prompt") << QStringLiteral("password") << qint64(0);
  QTest::newRow("terminate, password prompt") << QStringLiteral("password") << qint64(1);
  QTest::newRow("close, read error") << QStringLiteral("error") << qint64(0);
  QTest::newRow("terminate, read error") << QStringLiteral("error") << qint64(1);
}

// The real viewer, started on a file whose start-up opens a dialog, waits in that dialog;
// message 13 must end it there (the event loop has not started yet), removing its temp
// folder on the way out as every exit does.
void WindowMessagesTest::closeDuringStartupDialog() {
  QFETCH(QString, dialog);
  QFETCH(qint64, lparam);
  namespace fx = velloran::fixture;
  testing_support::Home home;
  fx::Description d = fx::SampleProcedure();
  if (dialog == QLatin1String("password"))
    d.password = "Tajne";
  else
    d.rawTreeText = "A\r\n\t\tB\r\n";
  const QString file = home.dir.filePath(QStringLiteral("start.iep"));
  fx::WriteIepFile(d, file.toStdString());

  QProcess viewer;
  QProcessEnvironment env = home.Environment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.remove(QStringLiteral("VELLORAN_STARTUP_REPORT"));
  viewer.setProcessEnvironment(env);
  viewer.setProcessChannelMode(QProcess::ForwardedChannels);
  viewer.start(testing_support::kViewer, {file});
  QVERIFY(viewer.waitForStarted());
  // Without a message the viewer stays in its dialog.
  QVERIFY(!viewer.waitForFinished(1500));
  const QString temp = home.temp();

  // The viewer's bus connection may still be on its way: the message is repeated until
  // it ends (it has no other way to end, nobody answers its dialog).
  QElapsedTimer clock;
  clock.start();
  while (viewer.state() != QProcess::NotRunning && clock.elapsed() < 20000) {
    SendWindowMessage(WindowMessageName(kCloseMessage), 0, lparam);
    viewer.waitForFinished(300);
  }
  if (viewer.state() != QProcess::NotRunning) {
    viewer.kill();
    viewer.waitForFinished();
    QFAIL("the viewer kept running");
  }
  QCOMPARE(viewer.exitStatus(), QProcess::NormalExit);
  QCOMPARE(viewer.exitCode(), 0);
  QVERIFY(!QDir(temp).exists());
}

QTEST_MAIN(WindowMessagesTest)
#include "tst_window_messages_dbus.moc"
