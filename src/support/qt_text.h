// The Qt side of the Windows-1250 boundary: the core keeps 8-bit bytes, widgets take
// QString. Both directions go through the one table in cp1250.h.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace velloran {

/// Windows-1250 bytes as a QString, byte for byte through the code page table.
QString FromCp1250(std::string_view bytes);
/// A QString as Windows-1250 bytes; characters the code page lacks become '?'.
std::string ToCp1250(const QString &text);

} // namespace velloran
