/*
 * Counts a document's text roughly in UTF-8 bytes and cuts it down to a budget. KeepFirstChars
 * keeps blocks until the count passes the budget. It trims the paragraph or table where that
 * happens, drops the blocks after it, and appends a notice paragraph with the PrintLimitNotice
 * text.
 */
#include "support/rtf/print_limit.h"

#include <algorithm>

namespace velloran::rtf {

// KeepFirstChars passes its budget as `printed`.
std::string PrintLimitNotice(size_t printed, size_t total) {
  return "[Wydruk kończy się w tym miejscu: wydrukowano " + std::to_string(printed) + " z " +
         std::to_string(total) + " znaków tekstu, ponieważ cały tekst przekracza limit wydruku.]";
}

namespace {

// The characters a table row counts for.
size_t RowChars(const TableRow &row) {
  // Each cell paragraph counts its PlainText bytes plus one; tables inside a cell add their rows
  // by recursion.
  size_t chars = 0;
  for (const auto &cell : row.cells)
    ForEachInCell(
        cell, [&chars](const Paragraph &p) { chars += p.PlainText().size() + 1; },
        [&chars](const Table &inner) {
          for (const auto &innerRow : inner.rows)
            chars += RowChars(innerRow);
        });
  return chars;
}

} // namespace

// A top-level paragraph counts only its runs' bytes, a picture as one, plus one for its end; list
// marks are not counted.
size_t PrintedChars(const Document &doc) {
  size_t total = 0;
  for (const Block &block : doc.blocks) {
    if (const auto *p = std::get_if<Paragraph>(&block)) {
      for (const Run &run : p->runs)
        total += run.image >= 0 ? 1 : run.text.size();
      ++total;
    } else {
      for (const auto &row : std::get<Table>(block).rows)
        total += RowChars(row);
    }
  }
  return total;
}

// Characters are bytes of UTF-8, near enough.
void KeepFirstChars(Document &doc, size_t budget, size_t total) {
  size_t used = 0;
  const auto cutParagraph = [&](Paragraph &p) {
    for (size_t r = 0; r < p.runs.size(); ++r) {
      used += p.runs[r].image >= 0 ? 1 : p.runs[r].text.size();
      if (used > budget) {
        std::string &text = p.runs[r].text;
        // With budget 10 and runs "hello" and "world!!", used reaches 12. That gives keep 7-2=5,
        // so the second run becomes "world".
        size_t keep = text.size() - std::min(text.size(), used - budget);
        // Stepping back over UTF-8 continuation bytes keeps a character whole. A picture run that
        // crosses the budget is kept.
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80)
          --keep; // not inside a character
        text.resize(keep);
        p.runs.resize(r + 1);
        return true;
      }
    }
    ++used;
    return false;
  };
  size_t b = 0;
  for (; b < doc.blocks.size(); ++b) {
    bool cut = false;
    if (auto *p = std::get_if<Paragraph>(&doc.blocks[b])) {
      cut = cutParagraph(*p);
    } else {
      auto &rows = std::get<Table>(doc.blocks[b]).rows;
      for (size_t r = 0; r < rows.size() && !cut; ++r) {
        used += RowChars(rows[r]);
        if (used > budget) {
          // The row that crosses the budget stays whole; only the rows after it go.
          rows.resize(r + 1);
          cut = true;
        }
      }
    }
    if (cut) break;
  }
  // A document within its budget is left as it is, with no notice.
  if (b >= doc.blocks.size()) return;
  doc.blocks.resize(b + 1);
  Paragraph notice;
  notice.notice = true;
  notice.runs.push_back(Run{PrintLimitNotice(budget, total), 0, -1});
  doc.blocks.emplace_back(std::move(notice));
}

} // namespace velloran::rtf
