/*
 * Builds the About text from the title, a years string and the compiled-in version, and shows it
 * with ShowInfo, using '\r' as the line break. FileVersionText compares canonical paths, so a
 * relative path or link to the running executable still gets the version. A path that cannot be
 * resolved yields empty text.
 */
#include "dialogs/about.h"

#include "dialogs/dialog_kit.h"
#include "dialogs/message_dialog.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace velloran {

QString FileVersionText(const QString &path) {
  const QString own = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
  const QString asked = QFileInfo(path).canonicalFilePath();
  if (own.isEmpty() || asked != own) return QString();
  return QStringLiteral(VELLORAN_VERSION_TEXT);
}

QString AboutText(const QString &years) {
  return QStringLiteral("QuorSoft ") + ApplicationTitle() + QLatin1Char('\r') +
         QStringLiteral("Copyright © ") + years + QStringLiteral(" QuorSoft") +
         QStringLiteral("   ver ") + FileVersionText(QCoreApplication::applicationFilePath());
}

void ShowAbout(const QString &years) { ShowInfo(AboutText(years)); }

} // namespace velloran
