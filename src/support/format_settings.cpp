/*
 * Sets the C library's number formatting back to the "C" locale.
 */
#include "support/format_settings.h"

#include <clocale>

namespace velloran {

void ApplyFormatSettings() { std::setlocale(LC_NUMERIC, "C"); }

} // namespace velloran
