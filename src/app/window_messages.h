// Messages from sibling programs. Each of the 19 shared message names maps to an
// identifier in a process-wide registry (in registration order, as the window system
// would hand them out); the messages themselves arrive as D-Bus signals
// org.quorsoft.WindowMessages.Post(s name, x wparam, x lparam) on the session bus.
#pragma once

#include <QObject>
#include <QString>

namespace velloran {

constexpr int kWindowMessageCount = 19;
/// The two messages the viewer reacts to, by their position in the list of names.
constexpr int kCloseMessage = 13;
constexpr int kMinimizeMessage = 15;

/// The n-th shared message name (0..18).
QString WindowMessageName(int n);

/// Registers a message name and returns its identifier; a name registered before keeps
/// its identifier. Identifiers start at 0xC000, like registered window messages.
unsigned RegisterWindowMessage(const QString &name);
/// The identifier of a registered name, or 0 for an unknown one.
unsigned WindowMessageId(const QString &name);
/// Registers the 19 names in order (start-up does this once; repeating is harmless).
void RegisterWindowMessages();
/// The identifier of the n-th shared name (after RegisterWindowMessages).
unsigned WindowMessageIdAt(int n);

/// D-Bus object path and interface of the message signal.
inline constexpr char kWindowMessagesPath[] = "/org/quorsoft/Velloran";
inline constexpr char kWindowMessagesInterface[] = "org.quorsoft.WindowMessages";

/// Listens to Post signals on the session bus and hands on those with a registered name.
/// Without a session bus it listens to nothing.
class WindowMessageListener : public QObject {
  Q_OBJECT
public:
  explicit WindowMessageListener(QObject *parent = nullptr);
  bool IsListening() const { return listening_; }

signals:
  /// A registered message arrived.
  void Message(unsigned id, qint64 wparam, qint64 lparam);

private slots:
  void Post(const QString &name, qlonglong wparam, qlonglong lparam);

private:
  bool listening_ = false;
};

} // namespace velloran
