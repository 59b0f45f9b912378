// The program's one error type. Its message is Windows-1250 text, as the user sees it.
#pragma once

#include <stdexcept>
#include <string>

namespace velloran {

/// A failure that a command's outer handler reports to the user with its message.
class Error : public std::runtime_error {
public:
  explicit Error(const std::string &message) : std::runtime_error(message) {}
};

/// Ends a command quietly: the outer handler catches it and shows nothing more
/// (the warning or beep that raised it has already been given).
class SilentAbort : public std::exception {
public:
  const char *what() const noexcept override { return "Operation aborted"; }
};

} // namespace velloran
