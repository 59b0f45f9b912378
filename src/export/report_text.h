// Small text routines the table writers need over Windows-1250 bytes. They live here, in
// their own namespace, until the shared text library offers the same contracts.
#pragma once

#include <string>
#include <string_view>

namespace velloran::report_text {

/// Field n (from 1) of a text split at sep; "" when n < 1, the text is empty or has fewer
/// fields.
std::string ExtractField(int n, std::string_view text, char sep);
/// How many positions hold c.
int CountChar(char c, std::string_view text);
/// Every character of chars replaced by replacement.
std::string ReplaceChars(std::string_view text, std::string_view chars,
                         std::string_view replacement);
/// Leading and trailing characters with codes up to 32 removed.
std::string Trim(std::string_view text);
/// &, <, >, ', " as entities, then every control character 1..31 as &#N;.
std::string XmlEscape(std::string_view text);
/// Today's local date as yyyy-MM-dd.
std::string TodayText();

} // namespace velloran::report_text
