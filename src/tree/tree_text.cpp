#include "tree/tree_text.h"

#include "support/error.h"

namespace velloran {
namespace {

// Calls the visitor with each line of the text: a line ends at CR, LF or CR LF, a NUL
// ends the whole text, and a last line without a break still counts.
template <typename Visit> void ForEachLine(std::string_view text, Visit visit) {
  size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t brk = text.find_first_of("\r\n", pos);
    if (brk == std::string_view::npos) {
      visit(text.substr(pos));
      return;
    }
    visit(text.substr(pos, brk - pos));
    pos = brk + 1;
    if (text[brk] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  }
}

} // namespace

void LoadTreeText(TQuorTreeNodes &items, std::string_view text) {
  items.BeginUpdate();
  try {
    items.Clear();
    TQuorTreeNode *current = nullptr;
    ForEachLine(text, [&](std::string_view line) {
      size_t level = line.find_first_not_of("\t ");
      if (level == std::string_view::npos) level = line.size();
      std::string_view item = line.substr(level);
      std::string_view link, record;
      if (size_t tilde = item.find('~'); tilde != std::string_view::npos) {
        link = item.substr(0, tilde);
        item = item.substr(tilde + 1);
      }
      if (size_t bar = item.find('|'); bar != std::string_view::npos) {
        record = item.substr(0, bar);
        item = item.substr(bar + 1);
      }
      TQuorTreeNode *parent = nullptr;
      if (current) {
        size_t depth = static_cast<size_t>(current->Depth());
        if (level > depth + 1)
          throw Error("Invalid level (" + std::to_string(level) + ") for item \"" +
                      std::string(item) + "\"");
        if (level == depth + 1) {
          parent = current;
        } else {
          // Climb to the ancestor at the line's level; its parent takes the new node.
          TQuorTreeNode *at = current;
          while (static_cast<size_t>(at->Depth()) > level)
            at = at->Parent();
          parent = at->Parent();
        }
      }
      current = items.AddChild(parent, std::string(item));
      current->FromCommaText(record);
      current->SetLinkText(std::string(link));
    });
  } catch (...) {
    items.EndUpdate();
    items.Repaint();
    throw;
  }
  items.EndUpdate();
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
