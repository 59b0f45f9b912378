// Code pages other than the program's own Windows-1250, met only in rich text that was
// written on machines with other regional settings.
#pragma once

namespace velloran {

/// Whether CodePageToUnicode has a table for the code page (1250, 1251, 1252).
bool IsSupportedCodePage(int codePage);
/// The Unicode code point of one byte in a single-byte Windows code page; code pages
/// without a table of their own are read as Windows-1252.
char16_t CodePageToUnicode(int codePage, unsigned char byte);

} // namespace velloran
