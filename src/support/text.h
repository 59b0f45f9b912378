// Text routines over 8-bit Windows-1250 strings. Positions in the routines' contracts
// are 1-based where a routine returns one; no routine converts code pages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velloran {

/// The text followed by n spaces, cut to its first n characters; n <= 0 gives "".
std::string PadToWidth(std::string_view text, int n);

/// The text without leading and trailing characters of code 32 or less (blanks and
/// control characters; bytes above 127 are letters and stay).
std::string_view TrimBlanks(std::string_view text);

/// Field n (from 1) of the text split at the separator; "" when the text is empty, n < 1
/// or the text has fewer than n fields.
std::string ExtractField(int n, std::string_view text, char separator);
/// How many positions hold the character.
int CountChar(char c, std::string_view text);
/// The text with every occurrence of each of the characters removed.
std::string DeleteChars(std::string_view text, std::string_view characters);
/// Every non-overlapping occurrence of old, left to right, replaced by replacement.
std::string ReplaceText(std::string_view text, std::string_view old, std::string_view replacement);
/// ReplaceText for each of the characters in turn.
std::string ReplaceChars(std::string_view text, std::string_view characters,
                         std::string_view replacement);
/// The text without spaces (code 32).
std::string RemoveSpaces(std::string_view text);
/// 1-based position of sought in text, both lower-cased under Windows-1250; 0 if absent.
int PosText(std::string_view sought, std::string_view text);

/// "T" or "N".
std::string BoolToTN(bool value);
/// True when the text begins with "1", "T" or "Y" (ASCII letters of either case).
bool TextToBool(std::string_view text);

/// The magnitude of n in base 62 (0-9, A-Z, a-z), most significant digit first; 0 gives "".
std::string IntToBase62(std::int32_t n);
/// Escapes &, <, >, ', " and the control characters 1..31 for XML text and attributes.
std::string XmlEscape(std::string_view text);

/// Fills the list with the pieces of the text between separators (the text ends at its
/// first NUL); a final piece is taken also when empty. trim removes blanks and control
/// characters around each piece; skipEmpty then drops empty pieces.
void SplitToList(std::vector<std::string> &list, char separator, std::string_view text,
                 bool skipEmpty, bool trim);
/// With an empty set: the text's lines (split at CR, LF or CR LF). Otherwise the text split
/// at any character of the set, with skip-empty and trim both equal to flag.
std::vector<std::string> SplitBySet(std::string_view text, std::string_view set, bool flag);
/// Every item followed by the separator; without keepTrailing the last separator goes.
std::string JoinList(const std::vector<std::string> &list, std::string_view separator,
                     bool keepTrailing);

} // namespace velloran
