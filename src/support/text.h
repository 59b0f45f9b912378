// Text routines over 8-bit Windows-1250 strings. Positions in the routines' contracts
// are 1-based where a routine returns one; no routine converts code pages.
#pragma once

#include <string>
#include <string_view>

namespace velloran {

/// The text followed by n spaces, cut to its first n characters; n <= 0 gives "".
std::string PadToWidth(std::string_view text, int n);

} // namespace velloran
