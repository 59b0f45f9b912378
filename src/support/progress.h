// How a long operation of the core reports how far it has come and learns that the user
// wants it stopped. The viewer answers with a dialog; the command-line tool and the tests
// with nothing or a fake.
#pragma once

#include <cstdint>

namespace velloran {

class ProgressMonitor {
public:
  virtual ~ProgressMonitor() = default;
  /// `done` of `total` units are finished. Called often; false asks the operation to stop,
  /// which it then does by throwing SilentAbort after undoing what it began.
  virtual bool Step(std::uint64_t done, std::uint64_t total) = 0;
};

} // namespace velloran
