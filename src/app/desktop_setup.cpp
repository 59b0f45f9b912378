#include "app/desktop_setup.h"

#include "support/desktop_fonts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace velloran {

bool InstallPolishQtTranslations() {
  const QLocale polish(QLocale::Polish, QLocale::Poland);
  // The program speaks Polish whatever the user's locale, and so do the dialogs Qt makes.
  QLocale::setDefault(polish);
  auto *translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(polish, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

void SetUpDesktopApplication() {
  QApplication::setApplicationName(QStringLiteral("velloran"));
  QApplication::setOrganizationName(QStringLiteral("QuorSoft"));
  QApplication::setApplicationVersion(QStringLiteral(VELLORAN_VERSION_TEXT));
  // The desktop knows the program by its desktop file (icon, name in the task bar).
  QApplication::setDesktopFileName(QStringLiteral("org.quorsoft.Velloran"));
  InstallPolishQtTranslations();
  InstallFontSubstitutions();
}

} // namespace velloran
