// The monthly error log: one line per reported error, "yyyy-MM-dd HH:mm:ss", two
// blanks, the message. It lives next to the executable when that folder is writable
// (an unpacked portable build), otherwise in the data folder.
#pragma once

#include <string>
#include <string_view>

namespace velloran {

/// The log's path without the month and ".log": the folder, then the executable's file
/// name cut at its first ".". Computed on first use unless set.
std::string ErrorLogBase();
/// Overrides the base (tests and tools); "" computes it again from the executable.
void SetErrorLogBase(std::string base);
/// The log file for a date-time: base + "yyyy-MM" + ".log".
std::string ErrorLogFileName(double now);

/// Appends one line to this month's log; failures are swallowed. A message over 1024
/// characters goes alone into a file of its own, named like the log with a unique name
/// before ".log"; a failure to write that file is thrown to the caller. A detail (where
/// the failure arose) follows the message as a second line in the same form.
void AppendToErrorLog(std::string_view message, std::string_view detail = {});

} // namespace velloran
