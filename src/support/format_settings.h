// The process-wide number and date format settings. They are fixed, never taken from
// the system's regional settings, so that every text the program writes or compares
// (dates in item records, amounts, file names) is the same on every machine.
#pragma once

namespace velloran {

/// The settings in effect for the whole process.
struct FormatSettings {
  char DecimalSeparator;
  char ThousandSeparator;
  char DateSeparator;
  const char *ShortDateFormat;
  const char *LongDateFormat;
  char TimeSeparator;
  const char *ShortTimeFormat;
};

inline constexpr FormatSettings kFormatSettings{'.', ' ',       '-', "yyyy-mm-dd", "dd mmmm yyyy",
                                                ':', "hh:nn:ss"};

/// Run once at start-up, before any window exists. The routines of the core never
/// consult the C locale for numbers; this also puts LC_NUMERIC back to "C" (a GUI
/// toolkit sets the user's locale while starting) so that no library underneath
/// writes a decimal comma either.
void ApplyFormatSettings();

} // namespace velloran
