// Any bytes through the procedure reader: no crash, hang, leak or unbounded allocation,
// whatever the file holds.
#include "document/reader.h"
#include "tree/tree_text.h"

#include <cstdint>
#include <string_view>

namespace {

struct AnyPassword : velloran::PasswordPrompt {
  std::string AskPassword(const std::string &, const std::string &) override { return "x"; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char *>(data), size);
  velloran::MemoryInput in(bytes);
  velloran::Procedure p;
  AnyPassword prompt;
  velloran::ReadProcedure(in, 0, bytes.size(), p, &prompt);
  // What was read must be walkable and writable.
  (void)velloran::SaveTreeText(p.Tree);
  return 0;
}
