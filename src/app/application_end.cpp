#include "app/application_end.h"

#include <QCoreApplication>

namespace velloran {
namespace {

bool ending = false;

} // namespace

void EndApplication() {
  ending = true;
  // Every running loop ends, the innermost first; until the main loop would start, any
  // loop started meanwhile returns at once, so no dialog waits for an answer.
  QCoreApplication::exit(0);
}

bool ApplicationEnding() { return ending; }

} // namespace velloran
