#include "support/qt_text.h"

#include "support/cp1250.h"

#include <QList>

namespace velloran {

QString FromCp1250(std::string_view bytes) {
  QString result(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar *out = result.data();
  for (char byte : bytes)
    *out++ = QChar(Cp1250ToUnicode(static_cast<unsigned char>(byte)));
  return result;
}

std::string ToCp1250(const QString &text) {
  std::string result;
  result.reserve(static_cast<size_t>(text.size()));
  // Walk by code point so that a surrogate pair becomes one '?', not two.
  for (uint code : text.toUcs4()) {
    int byte = UnicodeToCp1250(code);
    result.push_back(byte < 0 ? '?' : static_cast<char>(byte));
  }
  return result;
}

} // namespace velloran
