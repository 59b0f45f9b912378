// velloran-cli find FILE TEXT: the items whose text, link text or (with --comments)
// comment holds TEXT, case ignored, matched exactly as the viewer's find bar matches.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "search/comment_plain_text.h"
#include "search/item_search.h"
#include "support/cp1250.h"

namespace velloran::cli {

int RunFind(const std::vector<std::string> &argv) {
  Args args = ParseArgs(argv, {"--json", "--comments"}, {"--password"});
  if (args.positional.size() != 2) throw UsageError("expects FILE and TEXT");
  // TEXT arrives as UTF-8 and is converted to Windows-1250 before the search, and an empty needle
  // is refused as a command-line error.
  const std::string needle = Utf8ToCp1250(args.positional[1]);
  if (needle.empty()) throw UsageError("TEXT is empty");
  Procedure proc;
  if (!OpenProcedure(args.positional[0], args, proc)) return kFailure;

  ItemSearch search;
  search.Index(proc.Tree);
  const bool comments = args.Has("--comments");
  // Comment texts are read only with --comments, and Find is given the same flag, so matches in
  // comments appear only then.
  if (comments) search.SetComments(ReadCommentTexts(proc, CommentPlainText));
  const std::vector<ItemMatch> matches = search.Find(needle, comments);

  Output out;
  const bool json = args.Has("--json");
  if (json) out << "[";
  std::string line;
  bool first = true;
  for (const ItemMatch &m : matches) {
    // m.index is an absolute item index into proc.Tree; it supplies the depth, display text and
    // link text printed below.
    const TQuorTreeNode *n = proc.Tree.NodeAt(m.index);
    line.clear();
    if (json) {
      line += first ? "\n{" : ",\n{";
      line += "\"index\": " + std::to_string(m.index);
      line += ", \"depth\": " + std::to_string(n->Depth());
      line += ", \"text\": " + JsonString(n->DisplayText());
      line += ", \"link\": " + JsonString(n->LinkText());
      // "where" names the field that matched, as given by MatchFieldName.
      line += ", \"where\": \"" + std::string(MatchFieldName(m.where)) + "\"}";
    } else {
      // Text form is index, depth and text separated by tabs, for example "12\t3\tStart". The link
      // and the matched field appear only in JSON.
      line += std::to_string(m.index) + "\t" + std::to_string(n->Depth()) + "\t" +
              Cp1250ToUtf8(n->DisplayText()) + "\n";
    }
    first = false;
    out << line;
  }
  // An empty result prints "[]"; otherwise the array closes on its own line.
  if (json) out << (matches.empty() ? "]\n" : "\n]\n");
  return kOk;
}

} // namespace velloran::cli
