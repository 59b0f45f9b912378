// velloran-cli extract FILE --all: writes every item's document into a folder, each as
// the document command would extract it, and prints the path of each file written.
// Documents that cannot be written (wrong or missing password, no document, a failure)
// are named on stderr and make the exit status 1; the others are still written.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "document/procedure_documents.h"
#include "support/cp1250.h"

#include <filesystem>

namespace velloran::cli {
namespace {

// The same password for every protected document when it is given; otherwise each is
// asked on the terminal, naming the document.
class CommandLinePasswords : public DocumentPasswordSource {
public:
  explicit CommandLinePasswords(const Args &args) : args_(args) {}
  std::string Answer(const DocumentEntry &entry) override {
    return AnswerPassword(args_, "--document-password",
                          Utf8ToCp1250("Podaj hasło dostępu do dokumentu: ") + entry.FileName,
                          Utf8ToCp1250("hasło:"));
  }

private:
  const Args &args_;
};

} // namespace

int RunExtractAll(const std::vector<std::string> &argv) {
  Args args = ParseArgs(argv, {"--all"}, {"--out", "--password", "--document-password"});
  if (args.positional.size() != 1) throw UsageError("--all expects FILE and no INDEX");
  Procedure proc;
  if (!OpenProcedure(args.positional[0], args, proc)) return kFailure;

  namespace fs = std::filesystem;
  const fs::path folder = args.Value("--out") ? fs::path(*args.Value("--out")) : fs::current_path();
  std::error_code ec;
  fs::create_directories(folder, ec); // a failure shows as each document's own

  const std::vector<DocumentEntry> entries = ListDocuments(proc.FilePath, proc.Tree);
  CommandLinePasswords passwords(args);
  std::vector<DocumentResult> results = CheckDocumentPasswords(entries, passwords);
  Output out;
  bool skipped = false;
  WriteDocuments(proc.FilePath, entries, folder, results,
                 [&](const DocumentEntry &entry, const DocumentResult &result) {
                   if (result.Outcome == DocumentOutcome::Saved) {
                     out << result.Target.string() << "\n";
                     return;
                   }
                   skipped = true;
                   out.Flush();
                   PrintMessage(entry.FileName + ": " + OutcomeText(result));
                 });
  return skipped ? kFailure : kOk;
}

} // namespace velloran::cli
