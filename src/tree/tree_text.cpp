/*
 * Turns the tree text into nodes and back. TreeTextLoader cuts fed pieces into lines, carrying an
 * unended line in partial_ and a trailing CR in skipLf_ from one piece to the next. Line adds each
 * line as a node, placed by comparing its indent with the previous node, current_. The update
 * bracket opened at construction is closed once, by Finish, a failing Feed or the destructor, with
 * a repaint only after a failure. SaveTreeText writes each node as a TAB-indented, CR LF-ended
 * line.
 */
#include "tree/tree_text.h"

#include "support/error.h"

namespace velloran {
namespace {

// The first CR or LF; a plain loop, as a two-character set search costs a library call
// per character.
size_t FindBreak(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == '\r' || s[i] == '\n') return i;
  return std::string_view::npos;
}

} // namespace

TreeTextLoader::TreeTextLoader(TQuorTreeNodes &items) : items_(items) {
  items_.BeginUpdate();
  items_.Clear();
}

TreeTextLoader::~TreeTextLoader() {
  // open_ is still set only when neither Finish nor a failure closed the bracket; the carried
  // partial line is then dropped and the close counts as failed.
  if (open_) Close(true);
}

void TreeTextLoader::Close(bool failed) {
  open_ = false;
  items_.EndUpdate();
  if (failed) items_.Repaint();
}

// Lines end at CR, LF or CR LF; a NUL ends the whole text.
void TreeTextLoader::Feed(std::string_view piece) {
  if (ended_ || !open_) return;
  try {
    // For "a\nb\0c" the line "a" is made, "b" is carried for Finish, and "c" and every later piece
    // are dropped.
    if (size_t nul = piece.find('\0'); nul != std::string_view::npos) {
      piece = piece.substr(0, nul);
      ended_ = true;
    }
    // Feeding "a\r" then "\nb" makes "a" once, with no empty line between the two pieces.
    if (skipLf_ && !piece.empty()) {
      if (piece.front() == '\n') piece.remove_prefix(1);
      skipLf_ = false;
    }
    while (!piece.empty()) {
      size_t brk = FindBreak(piece);
      if (brk == std::string_view::npos) {
        // Checked before appending, so an over-long line fails before its bytes are held.
        CheckLineLength(partial_.size() + piece.size());
        partial_.append(piece);
        return;
      }
      CheckLineLength(partial_.size() + brk);
      if (partial_.empty()) {
        Line(piece.substr(0, brk));
      } else {
        partial_.append(piece.substr(0, brk));
        Line(partial_);
        partial_.clear();
      }
      bool cr = piece[brk] == '\r';
      piece.remove_prefix(brk + 1);
      if (cr) {
        if (piece.empty())
          skipLf_ = !ended_;
        else if (piece.front() == '\n')
          piece.remove_prefix(1);
      }
    }
  } catch (...) {
    Close(true);
    throw;
  }
}

void TreeTextLoader::Finish() {
  if (!open_) return;
  try {
    if (!partial_.empty()) Line(partial_);
    partial_.clear();
  } catch (...) {
    Close(true);
    throw;
  }
  Close(false);
}

void TreeTextLoader::Fail(const std::string &message) const {
  throw Error(message, "line " + std::to_string(items_.Count() + 1));
}

void TreeTextLoader::CheckLineLength(size_t length) const {
  if (length > lineLimit_)
    Fail("Too many characters in a line (more than " + std::to_string(lineLimit_) + ")");
}

void TreeTextLoader::Line(std::string_view line) {
  size_t level = line.find_first_not_of("\t ");
  if (level == std::string_view::npos) level = line.size();
  std::string_view item = line.substr(level);
  std::string_view link, record;
  // The tilde is cut first, so "a|b~c" gives link "a|b", no record and item "c".
  if (size_t tilde = item.find('~'); tilde != std::string_view::npos) {
    link = item.substr(0, tilde);
    item = item.substr(tilde + 1);
  }
  if (size_t bar = item.find('|'); bar != std::string_view::npos) {
    record = item.substr(0, bar);
    item = item.substr(bar + 1);
  }
  if (limit_ >= 0 && items_.Count() >= limit_)
    Fail("Too many items (more than " + std::to_string(limit_) + ")");
  TQuorTreeNode *parent = nullptr;
  if (current_) {
    size_t depth = static_cast<size_t>(current_->Depth());
    // With current_ at depth 1, level 3 fails, level 2 makes a child, and level 1 or 0 climbs to
    // make a sibling or a new root.
    if (level > depth + 1)
      Fail("Invalid level (" + std::to_string(level) + ") for item \"" + std::string(item) + "\"");
    if (level == depth + 1) {
      parent = current_;
    } else {
      // Climb to the ancestor at the line's level; its parent takes the new node.
      TQuorTreeNode *at = current_;
      while (static_cast<size_t>(at->Depth()) > level)
        at = at->Parent();
      parent = at->Parent();
    }
  }
  current_ = items_.AddChild(parent, std::string(item));
  current_->FromCommaText(record);
  if (!link.empty()) current_->SetLinkText(std::string(link));
  if (made_) made_(*current_);
}

void LoadTreeText(TQuorTreeNodes &items, std::string_view text) {
  TreeTextLoader loader(items);
  loader.Feed(text);
  loader.Finish();
}

std::string SaveTreeText(const TQuorTreeNodes &items) {
  std::string out;
  for (TQuorTreeNode *n = items.FirstRoot(); n; n = n->GetNext()) {
    out.append(static_cast<size_t>(n->Depth()), '\t');
    if (!n->LinkText().empty()) {
      out += n->LinkText();
      out += '~';
    }
    std::string comma = n->ToCommaText();
    if (!comma.empty()) {
      out += comma;
      out += '|';
    }
    out += n->DisplayText();
    out += "\r\n";
  }
  return out;
}

} // namespace velloran
