#include "support/text.h"

namespace velloran {

std::string PadToWidth(std::string_view text, int n) {
  if (n <= 0) return {};
  std::string out(text.substr(0, static_cast<size_t>(n)));
  out.resize(static_cast<size_t>(n), ' ');
  return out;
}

} // namespace velloran
