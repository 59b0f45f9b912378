// Fuzz target: the RTF reader must take any bytes without crashing, hanging or growing
// without bound, and give a document whose plain text can always be produced. Inputs that
// name East-Asian, Mac, DOS or symbol fonts take the code-page paths too.
#include "support/rtf/reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  const velloran::rtf::Document doc = velloran::rtf::ReadRtf(bytes);
  (void)doc.PlainText();
  (void)velloran::rtf::StoredTextPlainText(bytes);
  (void)velloran::rtf::NormaliseLineBreaks(bytes);
  return 0;
}
