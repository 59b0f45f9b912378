// The item tree as text: one line per item, in pre-order, carrying the item's depth
// (leading TABs or spaces), its link text (before "~"), its record (comma text before
// "|") and its display text. The export file's tree block is such a text.
#pragma once

#include "tree/node_tree.h"

#include <functional>
#include <string>
#include <string_view>

namespace velloran {

/// Replaces every node of `items` by the items of `text`. A level that jumps more than
/// one below the previous item throws Error("Invalid level (%d) for item "%s""); the
/// nodes made before the failure stay. The observer hears one change for the whole load.
void LoadTreeText(TQuorTreeNodes &items, std::string_view text);

/// The tree text of the current nodes, every line ended by CR LF; empty for no nodes.
std::string SaveTreeText(const TQuorTreeNodes &items);

/// LoadTreeText fed in pieces, so that a tree block can be built while it is inflated
/// without holding the whole text. Construction clears the nodes and opens an update
/// bracket; Finish (or destruction, or a failing Feed) closes it and asks for a repaint.
/// A failure carries the 1-based number of the line that failed as its detail.
class TreeTextLoader {
public:
  explicit TreeTextLoader(TQuorTreeNodes &items);
  ~TreeTextLoader();
  TreeTextLoader(const TreeTextLoader &) = delete;
  TreeTextLoader &operator=(const TreeTextLoader &) = delete;

  /// The next piece of the text; throws the level error as LoadTreeText does. After a
  /// failure further pieces are ignored.
  void Feed(std::string_view piece);
  /// Ends the text: the last line without a break still counts.
  void Finish();
  /// Fails with Error("Too many items (more than N)") once the text holds more than
  /// `items` lines. No limit unless set.
  void SetLimit(int items) { limit_ = items; }
  /// Fails with Error("Too many characters in a line (more than N)") once one line holds
  /// more than `bytes` bytes, before they are all held. No limit unless set.
  void SetLineLimit(size_t bytes) { lineLimit_ = bytes; }
  /// Called for every node as soon as its record and link text are filled.
  void SetNodeMade(std::function<void(TQuorTreeNode &)> made) { made_ = std::move(made); }

private:
  void Line(std::string_view line);
  void CheckLineLength(size_t length) const;
  [[noreturn]] void Fail(const std::string &message) const;
  void Close(bool failed);

  TQuorTreeNodes &items_;
  TQuorTreeNode *current_ = nullptr;
  std::string partial_; // a line not yet ended by a break
  bool skipLf_ = false; // the last piece ended in CR: a leading LF belongs to that break
  bool ended_ = false;  // a NUL was met: the rest of the text is ignored
  bool open_ = true;    // the update bracket is still open
  int limit_ = -1;      // most lines accepted; -1 for no limit
  size_t lineLimit_ = std::string::npos;
  std::function<void(TQuorTreeNode &)> made_;
};

} // namespace velloran
