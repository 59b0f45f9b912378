// Date-times as the program stores and compares them: a floating-point day count whose
// integer part counts days from 1899-12-30 and whose fraction is the time of day (for
// days before that date the fraction still counts forward from midnight). 0 stands for
// "no date". Texts are "yyyy-MM-dd HH:mm:ss" shaped and compared as text.
#pragma once

#include <string>
#include <string_view>

namespace velloran {

/// The parts of a date-time; all fields as on a calendar and a 24-hour clock.
struct DateTimeParts {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

/// The day count of valid parts, or 0 when they form no valid date (years 1..9999) or time.
double EncodeDateTime(const DateTimeParts &parts);
/// The parts of a day count; false for values outside years 1..9999 (also NaN, infinity).
bool DecodeDateTime(double value, DateTimeParts &parts);

/// The current local date and time as a day count.
double NowDateTime();

/// The value as "yyyy-MM-dd HH:mm:ss" kept up to the column where the cut unit ends
/// ("y" 4, "M" 7, "d" 10, "h" 13, "m" 16, "s" 19) and, when the fill unit ends further
/// right, completed from "0000-00-00 00:00:00" up to the fill unit's column.
/// 0 gives "" (no date), as does a value no calendar date stands for.
std::string DateTimeToText(std::string_view cut, std::string_view fill, double value);
/// The current local date and time, "yyyy-MM-dd HH:mm:ss".
std::string NowText();
/// The current local date, "yyyy-MM-dd".
std::string TodayText();
/// Reads "yyyy-MM-dd HH:mm:ss" by fixed columns; a missing or non-numeric part takes
/// today's year, month or day, or 0 for the time parts. 0 when the parts form no valid
/// date-time. Never fails.
double ParseDateTimeText(std::string_view text);

} // namespace velloran
