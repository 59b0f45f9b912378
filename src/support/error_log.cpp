#include "support/error_log.h"

#include "support/datetime.h"
#include "support/files.h"
#include "support/settings.h"
#include "support/streams.h"

#include <fcntl.h>
#include <unistd.h>

namespace velloran {
namespace {

constexpr size_t kLongMessage = 1024;

std::string &BaseSlot() {
  static std::string base;
  return base;
}

// The base, and whether it is final: before the data folder is known, a program in a
// folder it cannot write has no final place for its log yet.
std::string ComputeBase(bool &final) {
  const std::string exe = ExecutablePath();
  const std::string stem = ExecutableStem(exe);
  std::string folder = exe.substr(0, exe.size() - FileNamePart(exe).size());
  final = true;
  // Installed programs sit in folders the user cannot write; the log then goes with
  // the rest of the program's per-user data.
  if (folder.empty() || ::access(folder.c_str(), W_OK) != 0) {
    final = !DataFolder().empty();
    if (final) folder = DataFolder();
  }
  return folder + stem;
}

} // namespace

std::string ErrorLogBase() {
  if (!BaseSlot().empty()) return BaseSlot();
  bool final = false;
  std::string base = ComputeBase(final);
  if (final) BaseSlot() = base;
  return base;
}

void SetErrorLogBase(std::string base) { BaseSlot() = std::move(base); }

std::string ErrorLogFileName(double now) {
  return ErrorLogBase() + DateTimeToText("M", "y", now) + ".log";
}

void AppendToErrorLog(std::string_view message, std::string_view detail) {
  if (message.empty()) return;
  const std::string logName = ErrorLogFileName(NowDateTime());
  if (message.size() > kLongMessage) {
    std::string own = logName;
    own.insert(own.size() - 4, NewUniqueName());
    StringToFile(detail.empty() ? std::string(message)
                                : std::string(message) + "\r\n" + std::string(detail),
                 own);
    return;
  }
  const std::string now = NowText();
  std::string line = now + "  " + std::string(message) + "\r\n";
  if (!detail.empty()) line += now + "  " + std::string(detail) + "\r\n";
  // One write on an O_APPEND descriptor keeps lines whole even with two writers.
  const int fd = ::open(logName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
  ::close(fd);
}

} // namespace velloran
