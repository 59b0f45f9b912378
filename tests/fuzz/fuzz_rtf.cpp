// Fuzz target: the RTF reader must take any bytes without crashing, hanging or growing
// without bound, and give a document whose plain text can always be produced.
#include "support/rtf_reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  const velloran::rtf::Document doc = velloran::rtf::ReadRtf(bytes);
  (void)doc.PlainText();
  (void)velloran::rtf::NormaliseLineBreaks(bytes);
  return 0;
}
