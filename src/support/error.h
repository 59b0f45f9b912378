// The program's one error type. Its message is Windows-1250 text, as the user sees it.
#pragma once

#include <new>
#include <stdexcept>
#include <string>

namespace velloran {

/// A failure that a command's outer handler reports to the user with its message. The
/// detail, when there is one, says where the failure arose (which field, which line); it
/// goes to the error log only, below the message the user saw.
class Error : public std::runtime_error {
public:
  explicit Error(const std::string &message) : std::runtime_error(message) {}
  Error(const std::string &message, std::string detail)
      : std::runtime_error(message), detail_(std::move(detail)) {}

  const std::string &Detail() const { return detail_; }

private:
  std::string detail_;
};

/// Ends a command quietly: the outer handler catches it and shows nothing more
/// (the warning or beep that raised it has already been given).
class SilentAbort : public std::exception {
public:
  const char *what() const noexcept override { return "Operation aborted"; }
};

/// The message a failure of any kind shows: an exhausted memory (an allocation refused, or
/// a size no container can hold) reads "Out of memory", as the platform has always said;
/// anything else its own message.
inline std::string FailureMessage(const std::exception &e) {
  if (dynamic_cast<const std::bad_alloc *>(&e) || dynamic_cast<const std::length_error *>(&e))
    return "Out of memory";
  return e.what();
}

} // namespace velloran
