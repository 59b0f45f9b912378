// velloran-cli: the command-line front end over the same core as the viewer.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "support/error.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace velloran::cli {
namespace {

// PrintUsage lists the commands in this order, and main runs the first entry whose name equals
// argv[1] exactly.
const Command kCommands[] = {
    {"info", "info FILE [--json] [--password P]", RunInfo},
    {"tree", "tree FILE [--json] [--password P]", RunTree},
    {"diagram", "diagram FILE [--json] [--password P]", RunDiagram},
    {"comment", "comment FILE INDEX [--text|--html|--raw] [--password P]", RunComment},
    {"notes", "notes FILE [--text|--html|--raw] [--password P]", RunNotes},
    {"extract",
     "extract FILE (INDEX | --all) [--out DIR] [--password P] [--document-password P] "
     "[--min-free MIB]",
     RunExtract},
    {"print",
     "print FILE --page tree|diagram|notes (--pdf OUT.pdf | --printer NAME) [--title T] "
     "[--pages 2-3,5] "
     "[--copies N [--collate]] [--password P]",
     RunPrint},
    {"export",
     "export FILE (--procedure | --item INDEX | --items) --format htm|xml|txt|pdf|xls|xlst --out "
     "PATH "
     "[--columns 0,1] [--xsl] [--title T] [--footer F] [--date] [--password P]",
     RunExport},
    {"find", "find FILE TEXT [--comments] [--json] [--password P]", RunFind},
    {"thumbnail", "thumbnail FILE OUT.png [--size N] [--password P]", RunThumbnail},
};

void PrintUsage() {
  // The usage goes to stderr even when it was asked for with --help.
  std::fputs("usage: velloran-cli COMMAND FILE [options]\ncommands:\n", stderr);
  for (const Command &c : kCommands)
    std::fprintf(stderr, "  %s\n", c.usage);
}

} // namespace
} // namespace velloran::cli

int main(int argc, char **argv) {
  using namespace velloran::cli;
  // With no command the usage ends in kUsage, while an explicit --help or -h ends in kOk.
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
    PrintUsage();
    return argc < 2 ? kUsage : kOk;
  }
  for (const Command &c : kCommands) {
    if (std::strcmp(argv[1], c.name) != 0) continue;
    int status = kFailure;
    try {
      // The command receives only the arguments after its name.
      status = c.run(std::vector<std::string>(argv + 2, argv + argc));
    } catch (const UsageError &e) {
      std::fprintf(stderr, "velloran-cli %s: %s\nusage: velloran-cli %s\n", c.name, e.what(),
                   c.usage);
      status = kUsage;
    } catch (const std::exception &e) {
      PrintMessage(velloran::FailureMessage(e));
      status = kFailure;
    }
    // This runs after the command returns or throws, so whatever Qt application the command set up
    // is released before main returns.
    ReleaseQtApplication();
    return status;
  }
  // Reached only when no entry's name matched argv[1].
  std::fprintf(stderr, "velloran-cli: unknown command %s\n", argv[1]);
  PrintUsage();
  return kUsage;
}
