// Shared pieces of velloran-cli commands: argument parsing, opening a procedure with
// --password or a terminal prompt, printing the system's messages and writing JSON.
#pragma once

#include "document/procedure.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velloran::cli {

/// Exit statuses: 1 for a failure the system reports, 2 for a wrong command line.
enum ExitCode { kOk = 0, kFailure = 1, kUsage = 2 };

/// A wrong command line; main prints the message and the usage and exits with 2.
class UsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// The arguments after the command name.
struct Args {
  std::vector<std::string> positional;
  std::set<std::string> flags;               ///< given switches, e.g. "--json"
  std::map<std::string, std::string> values; ///< given options with a value

  bool Has(const std::string &flag) const { return flags.count(flag) > 0; }
  const std::string *Value(const std::string &name) const;
};

/// Parses `--flag`, `--name VALUE` and `--name=VALUE` among positional arguments.
/// Unknown options and missing values throw UsageError. "--" ends the options.
Args ParseArgs(const std::vector<std::string> &args, const std::set<std::string> &flags,
               const std::set<std::string> &valueOptions);

/// Prints a Windows-1250 message of the system on stderr as UTF-8 lines.
void PrintMessage(std::string_view cp1250);

/// Reads the procedure at `path`. The password comes from `--password` (UTF-8), else
/// from a prompt on the terminal without echo, else counts as not given. Any outcome but
/// a complete read prints the system's message and returns false.
bool OpenProcedure(const std::string &path, const Args &args, Procedure &out);

/// The answer to a password question (Windows-1250): the value of `option` (UTF-8) when
/// given, else what is typed on the terminal without echo, else empty (a cancel).
std::string AnswerPassword(const Args &args, const std::string &option, const std::string &caption,
                           const std::string &label);

/// The whole text as a decimal number from min to max; nothing for anything else (a sign,
/// blanks, other characters, a number out of range).
template <typename T> std::optional<T> ParseNumber(std::string_view text, T min, T max) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
    return std::nullopt;
  return value;
}

/// An item's absolute index as given on the command line; anything but a decimal number
/// from 0 up is a UsageError.
int ParseItemIndex(const std::string &text);

/// Rendering, PDF writing and printing need a Qt application even without a display. Makes
/// one, once per process, on the offscreen platform unless the caller chose another, with
/// widgets when asked; Qt's notes about the session stay off stderr, its failures do not.
void EnsureQtApplication(bool widgets);
/// Ends the application EnsureQtApplication made, while the rest of Qt is still alive.
void ReleaseQtApplication();

/// JSON text of a Windows-1250 string (quoted, UTF-8, escaped).
std::string JsonString(std::string_view cp1250);
/// JSON text of a UTF-8 string.
std::string JsonStringUtf8(std::string_view utf8);

/// Buffered standard output; flushes in large chunks.
class Output {
public:
  ~Output() { Flush(); }
  Output &operator<<(std::string_view s) {
    buf_.append(s);
    if (buf_.size() > (1 << 16)) Flush();
    return *this;
  }
  void Flush();

private:
  std::string buf_;
};

} // namespace velloran::cli
