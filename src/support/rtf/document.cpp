// Plain text of the rich text model: what a terminal shows and what a search looks in.
#include "support/rtf/document.h"

namespace velloran::rtf {
namespace {

constexpr std::string_view kObjectReplacement = "\xEF\xBF\xBC"; // U+FFFC
constexpr std::string_view kSoftHyphen = "\xC2\xAD";            // shown only at a line end

void AppendParagraph(std::string &out, const Paragraph &p) {
  if (p.list.present && !p.list.text.empty()) {
    out += p.list.text;
    out += '\t';
  }
  for (const Run &run : p.runs) {
    if (run.image >= 0) {
      out += kObjectReplacement;
      continue;
    }
    std::string_view text = run.text;
    // Line breaks become new lines; soft hyphens, which a search must not trip over, go.
    for (;;) {
      const size_t sep = text.find(kLineSeparator);
      const size_t next = std::min(text.find(kSoftHyphen), sep);
      if (next == std::string_view::npos) break;
      out += text.substr(0, next);
      if (next == sep) {
        out += '\n';
        text.remove_prefix(next + kLineSeparator.size());
      } else {
        text.remove_prefix(next + kSoftHyphen.size());
      }
    }
    out += text;
  }
}

} // namespace

std::string Paragraph::PlainText() const {
  std::string out;
  AppendParagraph(out, *this);
  return out;
}

namespace {

// A row a line, cells separated by tabs; a cell's paragraphs, and the rows of a table
// inside it, separated by spaces.
void AppendTable(std::string &out, const Table &table, const char *rowSeparator) {
  for (size_t r = 0; r < table.rows.size(); ++r) {
    if (r > 0) out += rowSeparator;
    const auto &cells = table.rows[r].cells;
    for (size_t c = 0; c < cells.size(); ++c) {
      if (c > 0) out += '\t';
      bool first = true;
      const auto separate = [&] {
        if (!first) out += ' ';
        first = false;
      };
      ForEachInCell(
          cells[c],
          [&](const Paragraph &p) {
            separate();
            AppendParagraph(out, p);
          },
          [&](const Table &inner) {
            separate();
            AppendTable(out, inner, " ");
          });
    }
  }
}

} // namespace

std::string Document::PlainText() const {
  std::string out;
  bool first = true;
  for (const Block &block : blocks) {
    if (!first) out += '\n';
    first = false;
    if (const auto *p = std::get_if<Paragraph>(&block))
      AppendParagraph(out, *p);
    else
      AppendTable(out, std::get<Table>(block), "\n");
  }
  return out;
}

} // namespace velloran::rtf
