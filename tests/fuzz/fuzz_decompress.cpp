// Fuzz target: inflating the compressed fields of a procedure file.
#include "support/compress.h"
#include "support/error.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  std::string out;
  try {
    out = velloran::DecompressString(bytes);
  } catch (const velloran::Error &) {
    return 0;
  }
  // Whatever came out must survive a round trip, and the streaming form must agree.
  if (velloran::DecompressString(velloran::CompressString(out)) != out) std::abort();
  std::string streamed;
  size_t pos = 0;
  try {
    velloran::InflateToSink(
        [&](char *buffer, size_t capacity) {
          // Feed odd-sized pieces to reach every refill path.
          const size_t n = std::min({capacity, bytes.size() - pos, size_t{7}});
          std::copy_n(bytes.data() + pos, n, buffer);
          pos += n;
          return n;
        },
        [&](const char *d, size_t n) { streamed.append(d, n); });
  } catch (const velloran::Error &) {
    std::abort();
  }
  if (streamed != out) std::abort();
  return 0;
}
