// Window messages from sibling programs, sent with the real dbus-send client on a
// private session bus: 15 minimizes or restores, 13 closes or terminates, by the low
// byte of lparam; every other message changes nothing.
#include "app/main_window.h"
#include "app/window_messages.h"

#include <QApplication>
#include <QDBusConnection>
#include <QProcess>
#include <QtTest>

using namespace velloran;

namespace {

void Send(const QString &name, qint64 wparam, qint64 lparam) {
  const int rc =
      QProcess::execute(QStringLiteral("dbus-send"),
                        {QStringLiteral("--session"), QStringLiteral("--type=signal"),
                         QString::fromLatin1(kWindowMessagesPath),
                         QString::fromLatin1(kWindowMessagesInterface) + QStringLiteral(".Post"),
                         QStringLiteral("string:") + name, QStringLiteral("int64:%1").arg(wparam),
                         QStringLiteral("int64:%1").arg(lparam)});
  QCOMPARE(rc, 0);
}

} // namespace

class WindowMessagesTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void registryKeepsTheOrder();
  void messages_data();
  void messages();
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
  QTest::addColumn<QString>("expected"); // minimized, restored, closed, terminated, nothing
  const QString close = WindowMessageName(kCloseMessage);
  const QString minimize = WindowMessageName(kMinimizeMessage);
  QTest::newRow("15 lparam 1 minimizes")
      << minimize << qint64(1) << false << QStringLiteral("minimized");
  QTest::newRow("15 lparam 257 minimizes")
      << minimize << qint64(257) << false << QStringLiteral("minimized");
  QTest::newRow("15 lparam 0 restores")
      << minimize << qint64(0) << true << QStringLiteral("restored");
  QTest::newRow("15 lparam 2 restores")
      << minimize << qint64(2) << true << QStringLiteral("restored");
  QTest::newRow("15 lparam 256 restores")
      << minimize << qint64(256) << true << QStringLiteral("restored");
  QTest::newRow("13 lparam 0 closes") << close << qint64(0) << false << QStringLiteral("closed");
  QTest::newRow("13 lparam 256 closes")
      << close << qint64(256) << false << QStringLiteral("closed");
  QTest::newRow("13 lparam 1 terminates")
      << close << qint64(1) << false << QStringLiteral("terminated");
  QTest::newRow("13 lparam 257 terminates")
      << close << qint64(257) << false << QStringLiteral("terminated");
  QTest::newRow("message 0 ignored")
      << WindowMessageName(0) << qint64(1) << false << QStringLiteral("nothing");
  QTest::newRow("message 14 ignored")
      << WindowMessageName(14) << qint64(1) << false << QStringLiteral("nothing");
  QTest::newRow("unknown name ignored") << QStringLiteral("00000000000000000000000000000000")
                                        << qint64(1) << false << QStringLiteral("nothing");
}

void WindowMessagesTest::messages() {
  QFETCH(QString, name);
  QFETCH(qint64, lparam);
  QFETCH(bool, startMinimized);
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
  if (startMinimized) {
    window.showMinimized();
    QTRY_VERIFY(window.isMinimized());
  }

  Send(name, 7, lparam);
  if (expected == QLatin1String("minimized")) {
    QTRY_VERIFY(window.isMinimized());
  } else if (expected == QLatin1String("restored")) {
    QTRY_VERIFY(!window.isMinimized());
    QVERIFY(window.isVisible());
  } else if (expected == QLatin1String("closed")) {
    QTRY_VERIFY(!window.isVisible());
    QCOMPARE(terminated, 0);
  } else if (expected == QLatin1String("terminated")) {
    QTRY_COMPARE(terminated, 1);
    QVERIFY(window.isVisible());
  } else {
    // A minimize message sent afterwards arrives after the ignored one.
    Send(WindowMessageName(kMinimizeMessage), 0, 1);
    QTRY_VERIFY(window.isMinimized());
    QCOMPARE(terminated, 0);
    QVERIFY(window.isVisible());
  }
}

QTEST_MAIN(WindowMessagesTest)
#include "tst_window_messages_dbus.moc"
