// The font names the program's layouts were drawn for, mapped to fonts of the same
// widths that a Linux desktop has, so that fixed widths still hold their captions.
#pragma once

namespace velloran {

/// Maps "MS Sans Serif" and "Arial" to Liberation Sans (same advance widths as Arial) and
/// "Verdana" to DejaVu Sans (drawn to Verdana's wide proportions). Without it fontconfig
/// gives DejaVu Sans for all three, some 15 % wider. Needs a Q(Gui)Application.
void InstallFontSubstitutions();

} // namespace velloran
