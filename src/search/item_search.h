// Finding items by what they say: the display text, the link text and, when asked, the
// plain text of the comment, compared without regard to letter case through the code
// page's one case table (so "ł" finds "Ł"). The texts are folded once per tree and kept
// side by side in one block each, so a search as the user types is one scan of memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velloran {

class TQuorTreeNodes;
struct Procedure;

/// Where a text was found, in the order the fields are tried.
enum class MatchField { Text, Link, Comment };

/// One item that holds the text.
struct ItemMatch {
  int index = 0;                       ///< absolute index of the item
  MatchField where = MatchField::Text; ///< the first field, in field order, holding it
  bool operator==(const ItemMatch &) const = default;
};

/// The word for a field as the command line and JSON write it: "text", "link", "comment".
const char *MatchFieldName(MatchField field);

/// The searchable texts of one tree.
class ItemSearch {
public:
  /// Folds the display and link texts of every node. Call again once the tree has
  /// changed; comment texts given before are dropped.
  void Index(const TQuorTreeNodes &tree);
  /// Number of items indexed.
  int Count() const { return static_cast<int>(text_.starts.empty() ? 0 : text_.starts.size() - 1); }

  /// The plain comment texts (Windows-1250), by absolute index; missing ones count as
  /// empty.
  void SetComments(const std::vector<std::string> &plainTexts);
  bool HasComments() const { return hasComments_; }

  /// Every item holding `needle`, case ignored, in absolute-index order, one entry per
  /// item. Comments are searched only when asked and given. An empty needle finds
  /// nothing.
  std::vector<ItemMatch> Find(std::string_view needle, bool comments) const;

private:
  // One field of every item, folded, each item's text followed by a NUL so that no
  // match can run from one item into the next (no searched text holds a NUL).
  struct Column {
    std::string folded;
    std::vector<std::uint32_t> starts; // item i is folded[starts[i], starts[i+1] - 1)
    void Clear();
    void Add(std::string_view text);
    void Seal();
    void FindInto(std::string_view needle, MatchField field, std::vector<signed char> &best) const;
  };

  Column text_, link_, comment_;
  bool hasComments_ = false;
};

/// The matches of one search and which of them is current, as a find bar steps through
/// them: forward and back from wherever the user now stands, wrapping at either end.
class SearchCursor {
public:
  /// New matches; the current one becomes the first at or after the item `from` (an
  /// absolute index), else the first of all.
  void Reset(std::vector<ItemMatch> matches, int from);
  void Clear() { Reset({}, 0); }
  int Count() const { return static_cast<int>(matches_.size()); }
  /// Position of the current match among the matches, from 0; -1 when there is none.
  int Position() const { return current_; }
  const ItemMatch *Current() const;
  const std::vector<ItemMatch> &Matches() const { return matches_; }
  /// The first match after the item `from`, wrapping to the first.
  const ItemMatch *Next(int from);
  /// The last match before the item `from`, wrapping to the last.
  const ItemMatch *Previous(int from);

private:
  std::vector<ItemMatch> matches_;
  int current_ = -1;
};

/// Turns a stored comment (RTF or plain Windows-1250 text) into the plain text it shows.
using CommentToPlainText = std::function<std::string(const std::string &stored)>;

/// Reads the comment block of every item that has one, opening the procedure file once
/// and reading the blocks in file order, and gives each block's plain text by absolute
/// index (empty where an item has none). A block that cannot be read counts as empty; a
/// file that cannot be opened throws Error.
std::vector<std::string> ReadCommentTexts(const Procedure &procedure,
                                          const CommentToPlainText &toPlain);

} // namespace velloran
