// Any bytes through the procedure reader: no crash, hang, leak or unbounded allocation,
// whatever the file holds. Inputs and the reader's bounds are kept small, so that each
// run costs milliseconds and the fuzzer explores rather than waits; the bounds' own
// checks are the same code at any size.
#include "document/reader.h"
#include "tree/tree_text.h"

#include <cstdint>
#include <string_view>

namespace {

struct AnyPassword : velloran::PasswordPrompt {
  std::string AskPassword(const std::string &, const std::string &) override { return "x"; }
};

constexpr size_t kMaxInput = 64 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > kMaxInput) return 0;
  std::string_view bytes(reinterpret_cast<const char *>(data), size);
  velloran::MemoryInput in(bytes);
  velloran::Procedure p;
  AnyPassword prompt;
  const velloran::ReadLimits limits{
      .items = 1000, .treeText = 64 * 1024, .line = 4096, .password = 1024};
  velloran::ReadProcedure(in, 0, bytes.size(), p, &prompt, limits);
  // What was read must be walkable and writable.
  (void)velloran::SaveTreeText(p.Tree);
  return 0;
}
