// Any text through LoadTreeText, the appearance pass and back through SaveTreeText.
#include "support/error.h"
#include "tree/appearance.h"
#include "tree/tree_text.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string_view text(reinterpret_cast<const char *>(data), size);
  velloran::TQuorTreeNodes items;
  try {
    // A failed load keeps the nodes made before the error, and those still go through both passes
    // below.
    velloran::LoadTreeText(items, text);
  } catch (const velloran::Error &) {
  }
  // The input length's parity sets the flag, so both settings are reached.
  velloran::AppearancePass(items, size % 2 == 0);
  std::string saved = velloran::SaveTreeText(items);
  velloran::TQuorTreeNodes again;
  try {
    // Reading back may fail for the format's lossy cases. Only a crash counts.
    velloran::LoadTreeText(again, saved);
  } catch (const velloran::Error &) {
  }
  return 0;
}
