// Windows-1250 is the code page of every text inside a procedure file and of every
// file the program writes. These routines are the only place where it meets Unicode.
#pragma once

#include <string>
#include <string_view>

namespace velloran {

/// The Unicode code point of one Windows-1250 byte.
char16_t Cp1250ToUnicode(unsigned char byte);
/// The Windows-1250 byte of a code point, or -1 when the code page has none.
int UnicodeToCp1250(char32_t code);

/// Upper- and lower-case mapping of the code page; Polish letters fold ('ł' and 'Ł').
unsigned char UpperCp1250(unsigned char byte);
unsigned char LowerCp1250(unsigned char byte);
std::string UpperCaseText(std::string_view text);
std::string LowerCaseText(std::string_view text);
/// Case-insensitive equality under the code page's upper-case mapping.
bool SameTextCi(std::string_view a, std::string_view b);

/// Windows-1250 bytes to UTF-8, for terminals and JSON.
std::string Cp1250ToUtf8(std::string_view text);
/// Appends the UTF-8 form of a Unicode scalar value.
void AppendUtf8(std::string &out, char32_t code);
/// UTF-8 to Windows-1250; characters the code page lacks become '?'.
std::string Utf8ToCp1250(std::string_view text);

} // namespace velloran
