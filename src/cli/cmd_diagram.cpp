// velloran-cli diagram FILE: the diagram elements as showing the "Diagram" page builds
// them, in creation order, with their ids, parent ids and boxes.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "diagram/diagram.h"
#include "support/cp1250.h"

namespace velloran::cli {

int RunDiagram(const std::vector<std::string> &argv) {
  Args args = ParseArgs(argv, {"--json"}, {"--password"});
  if (args.positional.size() != 1) throw UsageError("expects one FILE");
  Procedure proc;
  if (!OpenProcedure(args.positional[0], args, proc)) return kFailure;
  // Rebuild lays out the elements from proc.Tree. The loop below reads them by position from 0 to
  // Count()-1.
  TDiagram diagram;
  diagram.Init();
  diagram.Rebuild(proc.Tree);

  Output out;
  const bool json = args.Has("--json");
  // One object per line, with the separator put before every object after the first, so there is
  // never a trailing comma. With no elements the output is "[]".
  if (json) out << "[";
  std::string line;
  for (int i = 0; i < diagram.Count(); ++i) {
    const TPX &e = diagram.Element(i);
    line.clear();
    if (json) {
      line += i ? ",\n{" : "\n{";
      line += "\"text\": " + JsonString(e.caption);
      line += ", \"id\": " + std::to_string(e.tag);
      line += ", \"parent_id\": " + std::to_string(e.parentId);
      line += ", \"left\": " + std::to_string(e.left);
      line += ", \"top\": " + std::to_string(e.top);
      line += ", \"width\": " + std::to_string(e.width);
      line += ", \"height\": " + std::to_string(e.height);
      line += ", \"connection\": " + JsonString(e.connection);
      line += "}";
    } else {
      // Text form: "tag <- parent  left,top widthxheight connection  caption". For example, tag 5
      // with parent 2 in a box at 10,20 sized 80 by 30 starts "5 <- 2  10,20 80x30 ". Text fields
      // are converted from Windows-1250 to UTF-8, as JsonString does on the JSON path.
      line += std::to_string(e.tag) + " <- " + std::to_string(e.parentId) + "  " +
              std::to_string(e.left) + "," + std::to_string(e.top) + " " + std::to_string(e.width) +
              "x" + std::to_string(e.height) + " " + Cp1250ToUtf8(e.connection) + "  " +
              Cp1250ToUtf8(e.caption) + "\n";
    }
    out << line;
  }
  // After at least one object the array closes on its own line; an empty one closes straight after
  // "[".
  if (json) out << (diagram.Count() ? "\n]\n" : "]\n");
  return kOk;
}

} // namespace velloran::cli
