// velloran-cli tree FILE: every item after the appearance pass, in absolute-index order.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "support/cp1250.h"

#include <charconv>

namespace velloran::cli {
namespace {

// A block position (elements 25, 26) as a JSON number; empty or "0" means none.
std::string PositionOrNull(std::string_view element) {
  // from_chars accepts a leading minus but no plus or spaces. An empty element, a trailing
  // character, an out-of-range value or zero gives null; for example "7x" and " 7" give null, and
  // "-3" gives -3.
  long long v = 0;
  auto [end, ec] = std::from_chars(element.data(), element.data() + element.size(), v);
  if (element.empty() || ec != std::errc() || end != element.data() + element.size() || v == 0)
    return "null";
  return std::to_string(v);
}

} // namespace

int RunTree(const std::vector<std::string> &argv) {
  Args args = ParseArgs(argv, {"--json"}, {"--password"});
  if (args.positional.size() != 1) throw UsageError("expects one FILE");
  Procedure proc;
  if (!OpenProcedure(args.positional[0], args, proc)) return kFailure;
  Output out;
  bool json = args.Has("--json");
  if (json) out << "[";
  int index = 0;
  std::string line;
  // index advances with each GetNext step from FirstRoot, so it counts every node in the order the
  // nodes are listed.
  for (TQuorTreeNode *n = proc.Tree.FirstRoot(); n; n = n->GetNext(), ++index) {
    const TPt &r = n->Record();
    line.clear();
    if (json) {
      // Every object starts on its own line, with a comma before each one except the first. The
      // closing "\n]" follows the last object, or stands alone after "[" when the tree is empty.
      line += index ? ",\n{" : "\n{";
      line += "\"index\": " + std::to_string(index);
      line += ", \"depth\": " + std::to_string(n->Depth());
      line += ", \"text\": " + JsonString(n->DisplayText());
      line += ", \"link\": " + JsonString(n->LinkText());
      line += ", \"kind\": " + JsonString(r.Get(2));
      line += ", \"status\": " + JsonString(r.Get(3));
      line += ", \"image\": " + std::to_string(n->KindImage());
      line += ", \"state\": " + std::to_string(n->StateIndex());
      line += ", \"comment\": " + PositionOrNull(r.Get(26));
      line += ", \"document\": " + PositionOrNull(r.Get(25));
      line += ", \"record\": [";
      // Every one of the TPt::kLength elements is listed as a string, including those already
      // reported above.
      for (int e = 0; e < TPt::kLength; ++e) {
        if (e) line += ", ";
        line += JsonString(r.Get(e));
      }
      line += "]}";
    } else {
      // The text form indents two spaces per depth level, and the " -> " link part appears only
      // when the link text is not empty.
      line.append(2 * static_cast<size_t>(n->Depth()), ' ');
      line += Cp1250ToUtf8(n->DisplayText());
      line += "  [" + Cp1250ToUtf8(r.Get(2)) + " \"" + Cp1250ToUtf8(r.Get(3)) + "\" icon " +
              std::to_string(n->KindImage()) + "]";
      if (!n->LinkText().empty()) line += " -> " + Cp1250ToUtf8(n->LinkText());
      line += "\n";
    }
    // line is cleared and reused for each node, and each node's whole text is written at once.
    out << line;
  }
  if (json) out << "\n]\n";
  return kOk;
}

} // namespace velloran::cli
