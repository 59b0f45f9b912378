/*
 * Gives each shared message name an identifier from an in-process table, assigned in registration
 * order from 0xC000. Names are looked up without regard to case. RegisterWindowMessages fills the
 * table for the shared names, and WindowMessageIdAt returns them by position. The listener turns
 * session-bus Post signals into Message signals, but only for names already registered.
 */
#include "app/window_messages.h"

#include <QDBusConnection>
#include <QHash>

#include <array>

namespace velloran {
namespace {

constexpr std::array<const char *, kWindowMessageCount> kNames = {
    "E5F3DCCB501942D1BBAFAF9AD6F95312", "917A9695AB514C219B7DB23E526E135A",
    "C63371E430D14B31AFED9DCE60CF62F4", "BF787B60D47E4DAE95B7812FB536A2DD",
    "B7464C91DE3B41D6A240B1EDB166ED79", "3C12A9A3BC414184A1329F17561D26A5",
    "104682121D024417AB9A0CB2740834EA", "8D84032D87044556BEA5D3589345E9FC",
    "7E7DA8EAAE02427E98486730EBE3DD88", "DADAFF43E35644699119F3D566267E67",
    "3DBD02FD788B48B6900485BEEE6A9850", "73D067DE12B146D3BDD1E70E3E20F662",
    "80E8AA531C9540A7B85491A857CF9D27", "E83A92380A4941B0932EBE040CB8D0C2",
    "5F370BDB943F49F6845225BA223D6774", "85AA76A506214F7CBF82229F24F9B19D",
    "A4D543D0A97D41509EBC338CCA0FE75F", "8F5C584A45BD467F9A20D74DF692A0AC",
    "BF332E334C5E4FCF880FD0C129EF4A57",
};

// Identifiers start at this base, so 0 never names a message and can mean unknown.
constexpr unsigned kFirstId = 0xC000;

// GUI-thread only, like the window system's own table from the program's point of view.
QHash<QString, unsigned> &Registry() {
  static QHash<QString, unsigned> registry;
  return registry;
}

std::array<unsigned, kWindowMessageCount> &SharedIds() {
  static std::array<unsigned, kWindowMessageCount> ids{};
  return ids;
}

} // namespace

QString WindowMessageName(int n) {
  if (n < 0 || n >= kWindowMessageCount) return {};
  return QString::fromLatin1(kNames[static_cast<size_t>(n)]);
}

unsigned RegisterWindowMessage(const QString &name) {
  // Names compare without regard to case, as registered window messages do.
  const QString key = name.toUpper();
  auto &registry = Registry();
  auto it = registry.constFind(key);
  if (it != registry.constEnd()) return *it;
  // The new identifier is the base plus the number of names so far: the first name gets 0xC000,
  // the second 0xC001.
  const unsigned id = kFirstId + static_cast<unsigned>(registry.size());
  registry.insert(key, id);
  return id;
}

unsigned WindowMessageId(const QString &name) { return Registry().value(name.toUpper(), 0); }

void RegisterWindowMessages() {
  // Looking names up in this order gives the shared names the first identifiers, as long as
  // nothing was registered earlier.
  for (int n = 0; n < kWindowMessageCount; ++n)
    SharedIds()[static_cast<size_t>(n)] = RegisterWindowMessage(WindowMessageName(n));
}

unsigned WindowMessageIdAt(int n) {
  if (n < 0 || n >= kWindowMessageCount) return 0;
  return SharedIds()[static_cast<size_t>(n)];
}

WindowMessageListener::WindowMessageListener(QObject *parent) : QObject(parent) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  // listening_ stays false if the bus is missing or the connection is refused.
  listening_ = bus.connect(QString(), QString::fromLatin1(kWindowMessagesPath),
                           QString::fromLatin1(kWindowMessagesInterface), QStringLiteral("Post"),
                           this, SLOT(Post(QString, qlonglong, qlonglong)));
}

void WindowMessageListener::Post(const QString &name, qlonglong wparam, qlonglong lparam) {
  const unsigned id = WindowMessageId(name);
  // Unregistered names give 0 and are dropped.
  if (id != 0) emit Message(id, wparam, lparam);
}

} // namespace velloran
