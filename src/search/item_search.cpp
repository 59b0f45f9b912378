/*
 * Folds every item's display text and link text, and optionally its comment text, into one
 * upper-cased block per field, then scans those blocks for a needle and keeps, for each item, the
 * earliest field in MatchField order that holds it. Index must run before SetComments, because
 * SetComments takes its item count from the text column, and Index drops any comments.
 * SearchCursor steps through Find's index-sorted result with wrap-around. ReadCommentTexts
 * supplies SetComments' input, numbering items by the same node walk Index uses.
 */
#include "search/item_search.h"

#include "document/blobs.h"
#include "document/procedure.h"
#include "support/cp1250.h"
#include "support/error.h"
#include "support/streams.h"
#include "tree/node_tree.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>

namespace velloran {
namespace {

// A blob position as the reader stored it: decimal text; empty or "0" means none.
std::int64_t CommentPosition(std::string_view text) {
  // from_chars rejects overflow and stops at any non-digit, so "123" gives 123 while "12a", "" and
  // out-of-range text all give 0, the same as no position.
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

} // namespace

// Any value outside the enum falls back to "text".
const char *MatchFieldName(MatchField field) {
  switch (field) {
  case MatchField::Text:
    return "text";
  case MatchField::Link:
    return "link";
  case MatchField::Comment:
    return "comment";
  }
  return "text";
}

void ItemSearch::Column::Clear() {
  folded.clear();
  starts.clear();
}

// Each item's text is copied byte by byte through UpperCp1250 and ended with a NUL, and its offset
// is recorded. Adding "ab" then "c" gives starts {0,3}, and a folded size of 5 with NULs at 2 and
// 4.
void ItemSearch::Column::Add(std::string_view text) {
  starts.push_back(static_cast<std::uint32_t>(folded.size()));
  const size_t at = folded.size();
  folded.resize(at + text.size() + 1);
  for (size_t i = 0; i < text.size(); ++i)
    folded[at + i] = static_cast<char>(UpperCp1250(static_cast<unsigned char>(text[i])));
  folded[at + text.size()] = '\0';
}

// Adds the end sentinel, so item i spans starts[i] to starts[i+1]. Count and FindInto's
// starts[item + 1] both depend on it.
void ItemSearch::Column::Seal() { starts.push_back(static_cast<std::uint32_t>(folded.size())); }

void ItemSearch::Column::FindInto(std::string_view needle, MatchField field,
                                  std::vector<signed char> &best) const {
  // Fewer than two starts means the column is unsealed or holds no item.
  if (starts.size() < 2) return;
  const std::string_view hay(folded);
  const auto code = static_cast<signed char>(field);
  const size_t items = starts.size() - 1;
  size_t item = 0;
  size_t pos = hay.find(needle);
  while (pos != std::string_view::npos) {
    // Occurrences come in increasing order, so the owning item only moves forward.
    while (starts[item + 1] <= pos)
      ++item;
    // A smaller code means an earlier field, so a Text hit (0) is never replaced by a Link (1) or
    // Comment (2) hit, whatever order the columns are scanned in.
    if (best[item] < 0 || best[item] > code) best[item] = code;
    // One hit per item is enough: go on from the next item's text.
    if (++item >= items) break;
    // The scan restarts at the next item's start. Because the needle holds no NUL, no match can
    // straddle the separator.
    pos = hay.find(needle, starts[item]);
  }
}

void ItemSearch::Index(const TQuorTreeNodes &tree) {
  text_.Clear();
  link_.Clear();
  comment_.Clear();
  hasComments_ = false;
  const int count = tree.Count();
  text_.starts.reserve(static_cast<size_t>(count) + 1);
  link_.starts.reserve(static_cast<size_t>(count) + 1);
  for (const TQuorTreeNode *n = tree.FirstRoot(); n; n = n->GetNext()) {
    text_.Add(n->DisplayText());
    link_.Add(n->LinkText());
  }
  text_.Seal();
  link_.Seal();
}

void ItemSearch::SetComments(const std::vector<std::string> &plainTexts) {
  comment_.Clear();
  // Texts past Count() are ignored, and items past plainTexts' end get an empty entry, so the
  // comment column always lines up with the text column.
  const int count = Count();
  comment_.starts.reserve(static_cast<size_t>(count) + 1);
  for (int i = 0; i < count; ++i)
    comment_.Add(static_cast<size_t>(i) < plainTexts.size() ? plainTexts[static_cast<size_t>(i)]
                                                            : std::string_view());
  comment_.Seal();
  hasComments_ = true;
}

std::vector<ItemMatch> ItemSearch::Find(std::string_view needle, bool comments) const {
  std::vector<ItemMatch> out;
  // A needle containing a NUL could match across the separators, so it finds nothing.
  if (needle.empty() || needle.find('\0') != std::string_view::npos) return out;
  const std::string folded = UpperCaseText(needle);
  // One slot per item, where -1 means no field has matched yet.
  std::vector<signed char> best(static_cast<size_t>(Count()), -1);
  text_.FindInto(folded, MatchField::Text, best);
  link_.FindInto(folded, MatchField::Link, best);
  if (comments && hasComments_) comment_.FindInto(folded, MatchField::Comment, best);
  for (size_t i = 0; i < best.size(); ++i)
    if (best[i] >= 0) out.push_back({static_cast<int>(i), static_cast<MatchField>(best[i])});
  return out;
}

void SearchCursor::Reset(std::vector<ItemMatch> matches, int from) {
  matches_ = std::move(matches);
  // lower_bound needs matches sorted by index, as Find returns them. With matches at 2, 5 and 9:
  // from 6 lands on 9 (position 2), from 10 runs past the end and wraps to position 0, and an
  // empty list gives -1.
  const auto at = std::lower_bound(matches_.begin(), matches_.end(), from,
                                   [](const ItemMatch &m, int i) { return m.index < i; });
  current_ = matches_.empty()       ? -1
             : at == matches_.end() ? 0
                                    : static_cast<int>(at - matches_.begin());
}

const ItemMatch *SearchCursor::Current() const {
  return current_ < 0 ? nullptr : &matches_[static_cast<size_t>(current_)];
}

const ItemMatch *SearchCursor::Next(int from) {
  if (matches_.empty()) return nullptr;
  // This is strictly after `from`. With matches 2, 5 and 9: from 5 gives 9, and from 9 wraps to 2.
  const auto at = std::upper_bound(matches_.begin(), matches_.end(), from,
                                   [](int i, const ItemMatch &m) { return i < m.index; });
  current_ = at == matches_.end() ? 0 : static_cast<int>(at - matches_.begin());
  return Current();
}

const ItemMatch *SearchCursor::Previous(int from) {
  if (matches_.empty()) return nullptr;
  const auto at = std::lower_bound(matches_.begin(), matches_.end(), from,
                                   [](const ItemMatch &m, int i) { return m.index < i; });
  // This steps back from the first match at or after `from`. With matches 2, 5 and 9: from 5 gives
  // 2, and from 2 wraps to 9.
  current_ = at == matches_.begin() ? Count() - 1 : static_cast<int>(at - matches_.begin()) - 1;
  return Current();
}

std::vector<std::string> ReadCommentTexts(const Procedure &procedure,
                                          const CommentToPlainText &toPlain) {
  const TQuorTreeNodes &tree = procedure.Tree;
  std::vector<std::string> texts(static_cast<size_t>(tree.Count()));
  std::vector<std::pair<std::int64_t, int>> blocks; // position, absolute index
  int index = 0;
  for (const TQuorTreeNode *n = tree.FirstRoot(); n; n = n->GetNext(), ++index)
    if (const std::int64_t at = CommentPosition(n->Record().Get(26)); at != 0)
      blocks.emplace_back(at, index);
  if (blocks.empty()) return texts;

  // The file is opened only when at least one item has a block.
  const FilePtr file = OpenFileForReading(procedure.FilePath);
  // In file order the reads go forward through the file, as the reader wrote the blocks.
  std::sort(blocks.begin(), blocks.end());
  for (const auto &[at, item] : blocks) {
    // Only Error is caught here; any other exception still propagates.
    try {
      texts[static_cast<size_t>(item)] = toPlain(ReadBlockAt(file.get(), at, "comment block"));
    } catch (const Error &) {
      // Clicking the item shows the reading error; the search just finds nothing there.
    }
  }
  return texts;
}

} // namespace velloran
