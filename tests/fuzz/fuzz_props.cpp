// Fuzz target: the property list binary form, as read from a procedure file's header.
#include "document/props.h"
#include "support/cp1250.h"
#include "support/error.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using velloran::TProps;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  TProps props;
  try {
    props.LoadFromBinary(bytes);
  } catch (const velloran::Error &) {
    // A cut-short blob is a read error; the pairs read so far must still be sound.
  }
  // Invariants the rest of the program relies on: names trimmed and never empty, one
  // pair per name.
  for (int i = 0; i < props.Count(); ++i) {
    const std::string &name = props.NameAt(i);
    if (name.empty() || static_cast<unsigned char>(name.front()) <= 32 ||
        static_cast<unsigned char>(name.back()) <= 32)
      std::abort();
    if (props.IndexOf(name) != i) std::abort();
  }
  // Values may hold separators, so the text form need not read back the same; it must
  // still read back without harm.
  TProps again;
  again.SetText(props.GetText());
  props.SetKeepEmpty(false);
  for (int i = 0; i < props.Count(); ++i)
    if (props.ValueAt(i).empty()) std::abort();
  return 0;
}
