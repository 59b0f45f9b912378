// Bytes of RTF text in the code page their font or document names, as Unicode. Windows,
// DOS, Mac, ISO and East-Asian code pages go through glibc's iconv; symbol fonts, whose
// bytes are glyph positions rather than letters, through tables of their own.
#pragma once

#include <string>
#include <string_view>

namespace velloran::rtf {

/// The code page of an RTF font character set (\fcharsetN); `documentCodePage` for the
/// character sets that mean "the document's", 0 for a symbol font.
int CharsetCodePage(int charset, int documentCodePage);

/// Symbol fonts whose byte positions have a Unicode meaning here.
enum class SymbolFont { None, Symbol, Wingdings, ZapfDingbats, Other };

/// Which symbol font a font table entry is: by its character set (2) or its name.
SymbolFont SymbolFontOf(std::string_view name, int charset);

/// The character at `byte` of a symbol font; unmapped positions give the private-use
/// character U+F000 + byte, which the font itself shows where it is installed.
char32_t SymbolChar(SymbolFont font, unsigned char byte);

/// Decodes bytes of one code page, appending UTF-8 to `out`. Bytes that the code page does
/// not define, and a multi-byte sequence cut short, become U+FFFD; Windows-1250 reads as
/// Cp1250ToUnicode does, every byte a character. A code page iconv does not know is read
/// as Windows-1252.
void DecodeCodePage(int codePage, std::string_view bytes, std::string &out);

/// Whether the code page has characters of more than one byte (932, 936, 949, 950, 1361,
/// UTF-8): their lead bytes must be kept together with the bytes that follow.
bool IsMultiByteCodePage(int codePage);

/// Whether `byte` starts a character of two bytes in a multi-byte code page.
bool IsLeadByte(int codePage, unsigned char byte);

} // namespace velloran::rtf
