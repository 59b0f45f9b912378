// velloran-cli comment FILE INDEX and velloran-cli notes FILE: an item's comment or the
// procedure notes as the viewer's panes render them (--text, the default, or --html), or
// as stored (--raw, converted to UTF-8).
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "document/blobs.h"
#include "support/cp1250.h"
#include "support/rich_text.h"

#include <QTextDocument>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace velloran::cli {
namespace {

enum class Mode { Text, Html, Raw };

Mode ModeOf(const Args &args) {
  const int given = args.Has("--text") + args.Has("--html") + args.Has("--raw");
  if (given > 1) throw UsageError("--text, --html and --raw exclude each other");
  if (args.Has("--html")) return Mode::Html;
  if (args.Has("--raw")) return Mode::Raw;
  return Mode::Text;
}

int Print(const std::string &stored, Mode mode) {
  Output out;
  if (mode == Mode::Raw) {
    out << Cp1250ToUtf8(stored);
    return kOk;
  }
  if (mode == Mode::Text) {
    // The pane's text straight from the reader: no document to build and lay out.
    const std::string text = rtf::StoredTextPlainText(stored);
    out << text;
    if (!text.empty() && text.back() != '\n') out << "\n";
    return kOk;
  }
  EnsureQtApplication(false);
  QTextDocument doc;
  LoadTextIntoDocument(stored, &doc);
  const QByteArray utf8 = doc.toHtml().toUtf8();
  out << std::string_view(utf8.constData(), static_cast<size_t>(utf8.size()));
  if (!utf8.isEmpty() && !utf8.endsWith('\n')) out << "\n";
  return kOk;
}

} // namespace

int RunComment(const std::vector<std::string> &argv) {
  Args args = ParseArgs(argv, {"--text", "--html", "--raw"}, {"--password"});
  if (args.positional.size() != 2) throw UsageError("expects FILE and INDEX");
  const Mode mode = ModeOf(args);
  const int index = ParseItemIndex(args.positional[1]);
  Procedure proc;
  if (!OpenProcedure(args.positional[0], args, proc)) return kFailure;
  const std::string position(proc.Tree.NodeAt(index)->Record().Get(26));
  // No comment block: the pane stays empty.
  int64_t offset = 0;
  const auto [pend, pec] =
      std::from_chars(position.data(), position.data() + position.size(), offset);
  if (position.empty() || pec != std::errc() || pend != position.data() + position.size() ||
      offset == 0)
    return kOk;
  return Print(ReadCommentBlock(proc.FilePath, offset), mode);
}

int RunNotes(const std::vector<std::string> &argv) {
  Args args = ParseArgs(argv, {"--text", "--html", "--raw"}, {"--password"});
  if (args.positional.size() != 1) throw UsageError("expects one FILE");
  const Mode mode = ModeOf(args);
  Procedure proc;
  if (!OpenProcedure(args.positional[0], args, proc)) return kFailure;
  return Print(proc.Fields.NotesText, mode);
}

} // namespace velloran::cli
