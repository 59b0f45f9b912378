#include "support/desktop_fonts.h"

#include <QFont>
#include <QStringList>

namespace velloran {

void InstallFontSubstitutions() {
  // Arimo is the same design under another name, shipped by some distributions instead.
  const QStringList arialWidths = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")};
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), arialWidths);
  QFont::insertSubstitutions(QStringLiteral("Arial"), arialWidths);
  QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
}

} // namespace velloran
