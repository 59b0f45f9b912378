// For tests that run the real viewer as a process of its own: where it is, a HOME of
// its own, and window messages sent to it over D-Bus as another program would.
#pragma once

#include "app/window_messages.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

namespace testing_support {

inline const QString kViewer = QStringLiteral(VELLORAN_BINARY_DIR "/src/app/velloran");

// A user's HOME: the viewer finds "Documents" there as the desktop's documents folder.
struct Home {
  QTemporaryDir dir;
  QString path() const { return dir.path(); }
  QString documents() const { return dir.filePath(QStringLiteral("Documents")); }
  QString temp() const { return documents() + QStringLiteral("/VelloranTemp"); }
  QProcessEnvironment Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), path() + QStringLiteral("/.local/share"));
    return env;
  }
};

/// Posts a window message as another program would, on the session bus or the bus at
/// `busAddress`.
inline void SendWindowMessage(const QString &name, qint64 wparam, qint64 lparam,
                              const QString &busAddress = QString()) {
  QStringList args;
  if (busAddress.isEmpty())
    args << QStringLiteral("--session");
  else
    args << QStringLiteral("--bus=") + busAddress;
  args << QStringLiteral("--type=signal") << QString::fromLatin1(velloran::kWindowMessagesPath)
       << QString::fromLatin1(velloran::kWindowMessagesInterface) + QStringLiteral(".Post")
       << QStringLiteral("string:") + name << QStringLiteral("int64:%1").arg(wparam)
       << QStringLiteral("int64:%1").arg(lparam);
  QCOMPARE(QProcess::execute(QStringLiteral("dbus-send"), args), 0);
}

} // namespace testing_support
