// Plain text of the rich text model: what a terminal shows and what a search looks in.
#include "support/rtf/document.h"

namespace velloran::rtf {
namespace {

constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";     // U+2028
constexpr std::string_view kObjectReplacement = "\xEF\xBF\xBC"; // U+FFFC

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
    for (size_t at = text.find(kLineSeparator); at != std::string_view::npos;
         at = text.find(kLineSeparator)) {
      out += text.substr(0, at);
      out += '\n';
      text.remove_prefix(at + kLineSeparator.size());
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

std::string Document::PlainText() const {
  std::string out;
  bool first = true;
  for (const Block &block : blocks) {
    if (!first) out += '\n';
    first = false;
    if (const auto *p = std::get_if<Paragraph>(&block)) {
      AppendParagraph(out, *p);
      continue;
    }
    const auto &table = std::get<Table>(block);
    for (size_t r = 0; r < table.rows.size(); ++r) {
      if (r > 0) out += '\n';
      const auto &cells = table.rows[r].cells;
      for (size_t c = 0; c < cells.size(); ++c) {
        if (c > 0) out += '\t';
        for (size_t i = 0; i < cells[c].paragraphs.size(); ++i) {
          if (i > 0) out += ' ';
          AppendParagraph(out, cells[c].paragraphs[i]);
        }
      }
    }
  }
  return out;
}

} // namespace velloran::rtf
