// velloran-cli info FILE: the procedure's name, version and the rows of its property sheet.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "document/metrics.h"
#include "support/cp1250.h"

namespace velloran::cli {

int RunInfo(const std::vector<std::string> &argv) {
  // "--json" is a flag, while "--password" takes a value, which reaches OpenProcedure through
  // args.
  Args args = ParseArgs(argv, {"--json"}, {"--password"});
  if (args.positional.size() != 1) throw UsageError("expects one FILE");
  Procedure proc;
  // A file that cannot be opened ends the command with kFailure before anything is written.
  if (!OpenProcedure(args.positional[0], args, proc)) return kFailure;
  TProps rows = BuildProcedureProps(proc.Fields);
  Output out;
  if (args.Has("--json")) {
    // The text form passes the name, row names and values through Cp1250ToUtf8, and the JSON form
    // passes them through JsonString.
    out << "{\"name\": " << JsonString(proc.Fields.ProcedureName)
        << ", \"version\": " << std::to_string(proc.Version) << ", \"fields\": [";
    for (int i = 0; i < rows.Count(); ++i)
      out << (i ? ", [" : "[") << JsonString(rows.NameAt(i)) << ", " << JsonString(rows.ValueAt(i))
          << "]";
    out << "]}\n";
  } else {
    out << Cp1250ToUtf8(proc.Fields.ProcedureName) << "\n";
    out << "Wersja: " << std::to_string(proc.Version) << "\n";
    for (int i = 0; i < rows.Count(); ++i)
      out << Cp1250ToUtf8(rows.NameAt(i)) << ": " << Cp1250ToUtf8(rows.ValueAt(i)) << "\n";
  }
  return kOk;
}

} // namespace velloran::cli
