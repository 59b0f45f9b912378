// velloran-cli extract FILE INDEX: writes an item's attached document into a folder (the
// current one by default) as the viewer's document command would, and prints its path.
// With --all instead of INDEX it writes every document and prints each path; documents
// it cannot write (wrong or missing password, no document, a failure) are named on
// stderr and make the exit status 1, and the others are still written.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "document/blobs.h"
#include "document/procedure_documents.h"
#include "support/cp1250.h"
#include "support/files.h"

#include <charconv>
#include <cstdint>
#include <filesystem>

namespace velloran::cli {
namespace {

// The system's message (written in UTF-8 here) on stderr.
void Say(const char *utf8) { PrintMessage(Utf8ToCp1250(utf8)); }

// --min-free MIB: the free space a document may not take (512 MiB unless given), for
// writing onto a small disk on purpose.
ExtractOptions OptionsFrom(const Args &args) {
  ExtractOptions options;
  if (const std::string *mib = args.Value("--min-free")) {
    const auto value = ParseNumber(*mib, std::uint64_t{0}, std::uint64_t{1} << 40);
    if (!value) throw UsageError("--min-free expects a number of MiB");
    options.minFreeSpace = *value << 20;
  }
  return options;
}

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

int RunExtractAll(const std::vector<std::string> &argv) {
  Args args =
      ParseArgs(argv, {"--all"}, {"--out", "--password", "--document-password", "--min-free"});
  if (args.positional.size() != 1) throw UsageError("--all expects FILE and no INDEX");
  const ExtractOptions options = OptionsFrom(args);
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
  WriteDocuments(
      proc.FilePath, entries, folder, results,
      [&](const DocumentEntry &entry, const DocumentResult &result) {
        if (result.Outcome == DocumentOutcome::Saved) {
          out << result.Target.string() << "\n";
          return;
        }
        skipped = true;
        out.Flush();
        PrintMessage(entry.FileName + ": " + OutcomeText(result));
      },
      options);
  return skipped ? kFailure : kOk;
}

} // namespace

int RunExtract(const std::vector<std::string> &argv) {
  for (const std::string &arg : argv)
    if (arg == "--all") return RunExtractAll(argv);
  Args args = ParseArgs(argv, {}, {"--out", "--password", "--document-password", "--min-free"});
  if (args.positional.size() != 2) throw UsageError("expects FILE and INDEX");
  const int index = ParseItemIndex(args.positional[1]);
  Procedure proc;
  if (!OpenProcedure(args.positional[0], args, proc)) return kFailure;
  const TQuorTreeNode *node = proc.Tree.NodeAt(index);
  const TPt &record = node->Record();

  const std::string_view position = record.Get(25);
  int64_t offset = 0;
  const auto [end, ec] =
      std::from_chars(position.data(), position.data() + position.size(), offset);
  if (position.empty() || ec != std::errc() || end != position.data() + position.size() ||
      offset == 0) {
    Say("Składnik nie posiada przypisanego dokumentu");
    return kFailure;
  }

  const std::string_view stored = record.Get(8);
  if (!stored.empty()) {
    // A terminal gets no beep: an empty answer is refused like a wrong one.
    const std::string answer =
        AnswerPassword(args, "--document-password",
                       Utf8ToCp1250("Podaj hasło dostępu do dokumentu"), Utf8ToCp1250("hasło:"));
    if (answer.empty() || DecodeDocumentPassword(stored) != answer) {
      Say("Hasło nieprawidłowe");
      Say("Hasło elementu jest nieprawidłowe.");
      return kFailure;
    }
  }

  const std::filesystem::path folder = args.Value("--out")
                                           ? std::filesystem::path(*args.Value("--out"))
                                           : std::filesystem::current_path();
  const std::string name = SafeFileName(node->DisplayText() + std::string(record.Get(40)));
  const ExtractResult result =
      ExtractDocumentFile(proc.FilePath, offset, folder, name, OptionsFrom(args));
  switch (result.Status) {
  case ExtractStatus::Extracted:
    Output() << result.Target.string() << "\n";
    return kOk;
  case ExtractStatus::NoDocument:
    Say("Brak dokumentu");
    break;
  case ExtractStatus::ProcedureFileMissing:
  case ExtractStatus::TempFolderMissing:
    PrintMessage(ExtractFailureMessage(result.Status, proc.FilePath, folder));
    break;
  }
  return kFailure;
}

} // namespace velloran::cli
