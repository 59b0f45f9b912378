// The reader's plain text of every file of the RTF corpus against LibreOffice's text of the
// same file (tools/rtf_corpus/ made both), word for word. Where the two differ on purpose,
// the table below names the words each side has alone, and why.
#include "support/rtf/reader.h"
#include "support/streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace velloran::rtf {
namespace {

namespace fs = std::filesystem;

// Words split at white space, including the no-break space and the line separator. Marks
// that only steer layout (object replacement, soft hyphen, zero-width space, byte order
// mark, direction marks) are not words.
std::vector<std::string> Words(std::string_view text) {
  // Each entry is a multi-byte UTF-8 sequence, matched byte for byte at the current offset. A
  // match ends the current word and skips the whole sequence, so none of its bytes end up in a
  // word.
  static const std::vector<std::string_view> kSpaces = {
      "\xC2\xA0",     "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\x80", "\xE2\x80\x81",
      "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
      "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xAF",
      "\xE2\x81\x9F", "\xE3\x80\x80"};
  // Checked before the spaces and skipped without ending the word. A mark in the middle of a word
  // therefore joins its two halves into one word rather than splitting them.
  static const std::vector<std::string_view> kDropped = {
      "\xEF\xBF\xBC", "\xC2\xAD", "\xE2\x80\x8B", "\xEF\xBB\xBF", "\xE2\x80\x8E", "\xE2\x80\x8F"};
  std::vector<std::string> words;
  std::string word;
  // i moves past a whole matched sequence or one byte at a time. The bytes of any other multi-byte
  // character are appended to the word one by one, so the character stays intact.
  for (size_t i = 0; i < text.size();) {
    // Compares the bytes at i with s. substr clamps at the end of text, so a sequence cut short by
    // the end never matches and its bytes are kept as word bytes.
    const auto starts = [&](std::string_view s) { return text.substr(i, s.size()) == s; };
    if (const auto it = std::find_if(kDropped.begin(), kDropped.end(), starts);
        it != kDropped.end()) {
      i += it->size();
      continue;
    }
    size_t space = 0;
    // The cast keeps bytes of 0x80 and above from reaching std::isspace as negative values. Such
    // bytes only count as space through the kSpaces table.
    if (std::isspace(static_cast<unsigned char>(text[i])))
      space = 1;
    else if (const auto it = std::find_if(kSpaces.begin(), kSpaces.end(), starts);
             it != kSpaces.end())
      space = it->size();
    if (space > 0) {
      // Only a non-empty word is pushed, so runs of spaces give no empty words: "a  b" gives {"a",
      // "b"}. The clear puts the moved-from string back into a known empty state.
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
      i += space;
      continue;
    }
    word += text[i++];
  }
  // The last word has no space after it to push it.
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// common counts matched word pairs. Each only-list keeps its words in the order they appear in its
// own text.
struct WordDiff {
  std::vector<std::string> onlyExpected, onlyOurs;
  size_t common = 0;
};

// The longest common subsequence of the two word lists, and what lies outside it.
WordDiff Diff(const std::vector<std::string> &expected, const std::vector<std::string> &ours) {
  const size_t n = expected.size(), m = ours.size();
  // lcs[i][j] is the length of the longest common subsequence of expected[i..] and ours[j..]. The
  // extra row and column are zeros for the empty suffixes. Filling from the end lets each cell
  // read only cells that are already computed.
  std::vector<std::vector<uint16_t>> lcs(n + 1, std::vector<uint16_t>(m + 1, 0));
  for (size_t i = n; i-- > 0;)
    for (size_t j = m; j-- > 0;)
      lcs[i][j] = expected[i] == ours[j] ? static_cast<uint16_t>(lcs[i + 1][j + 1] + 1)
                                         : std::max(lcs[i + 1][j], lcs[i][j + 1]);
  WordDiff diff;
  size_t i = 0, j = 0;
  // Walks the table from the start. Equal words are taken as common. Otherwise the step that keeps
  // the longer subsequence is taken, and ties drop a word of ours first. Example: expected {a, x,
  // b} and ours {a, y, b}: a is common; at x/y both steps keep 1, so y goes to onlyOurs; then x
  // goes to onlyExpected; then b is common.
  while (i < n || j < m) {
    if (i < n && j < m && expected[i] == ours[j]) {
      ++diff.common;
      ++i;
      ++j;
    } else if (j < m && (i == n || lcs[i][j + 1] >= lcs[i + 1][j])) {
      diff.onlyOurs.push_back(ours[j++]);
    } else {
      diff.onlyExpected.push_back(expected[i++]);
    }
  }
  return diff;
}

// One space between words and none at the ends, so an empty list gives an empty string. That is
// what the table's "" entries are compared against.
std::string Join(const std::vector<std::string> &words) {
  std::string out;
  for (const auto &w : words)
    out += (out.empty() ? "" : " ") + w;
  return out;
}

// Both word fields are in the Join form, space-separated in diff order, and are compared as whole
// strings.
struct KnownDifference {
  const char *onlyLibreOffice; // words LibreOffice's text has and ours lacks, in order
  const char *onlyOurs;        // words ours has and LibreOffice's lacks, in order
  const char *why;
};

// Keyed by file stem, the name without ".rtf". The map is built once, on the first call, and then
// shared.
const std::map<std::string, KnownDifference> &KnownDifferences() {
  static const char kListTemplate[] =
      "LibreOffice shows bullets and numbers of its own for the list; ours follow the "
      "file's list table (\\leveltext)";
  static const char kHidden[] = "hidden text (\\v): LibreOffice's text export keeps it";
  static const std::map<std::string, KnownDifference> known = {
      {"abiword_lists", {"◦ ◦", "• •", kListTemplate}},
      {"doxygen_module",
       {"XE \"USTAWOWYterminy.c\"XE \"terminy.cUSTAWOWY\"USTAWOWY XE \"SADOWYterminy.c\"XE "
        "\"terminy.cSADOWY\"SADOWY",
        "pagenum USTAWOWY SADOWY",
        "index entries ({\\xe \\v ...}, hidden): LibreOffice shows their field code, we hide "
        "them; and the stored result of one PAGEREF field, which LibreOffice's text drops"}},
      {"libreoffice_docx_mixed", {"◦ ◦", "– –", kListTemplate}},
      {"libreoffice_html_lists", {"◦ ◦", "• •", kListTemplate}},
      {"libreoffice_odt_frames",
       {"", "w ramce. Tekst", "a text frame's text: LibreOffice's text export leaves it out"}},
      {"libreoffice_odt_hidden", {"UKRYTY TEKST", "", kHidden}},
      {"word_fields",
       {"0 1, 0pierwsza", "1 3, pierwsza",
        "PAGE and NUMPAGES fields: LibreOffice computes them again, we show the result the "
        "author's program stored"}},
      {"word_hidden_text", {"HIDDEN WORDS hidden to the end of the paragraph hidden", "", kHidden}},
      {"word_lists", {"◦", "o", kListTemplate}},
      {"word_shppict",
       {"", "Inside the text box", "a text box's text: LibreOffice's text export leaves it out"}},
      {"word_symbol_fonts",
       {// LibreOffice's private-use characters, U+F0xx
        "\xEF\x81\xA1\xEF\x80\xA0\xEF\x81\xA2\xEF\x80\xA0\xEF\x81\xA7\xEF\x80\xA0\xEF\x81\x84\xEF"
        "\x80\xA0\xEF\x81\xB0\xEF\x80\xA0\xEF\x81\x93\xEF\x80\xA0\xEF\x81\x97, "
        "\xEF\x82\xB3\xEF\x80\xA0\xEF\x82\xB9\xEF\x80\xA0\xEF\x82\xA5\xEF\x80\xA0\xEF\x82\xAE\xEF"
        "\x80\xA0\xEF\x83\x9E "
        "\xEF\x83\xBC\xEF\x80\xA0\xEF\x83\xBB\xEF\x80\xA0\xEF\x81\xAC\xEF\x80\xA0\xEF\x81\xAE\xEF"
        "\x80\xA0\xEF\x81\x8A\xEF\x80\xA0\xEF\x80\xA8 "
        "\xEF\x80\xB3\xEF\x80\xA0\xEF\x80\xB4\xEF\x80\xA0\xEF\x81\x88\xEF\x80\xA0\xEF\x81\xAC "
        "\xEF\x81\xA1\xEF\x81\xA2 \xEF\x82\xB7 \xC2\xB7\xEF\x82\xB7",
        "α β γ Δ π Σ Ω, ≥ ≠ ∞ → ⇒ ✓ ✗ ● ■ ☺ ☎ ✓ ✔ ★ ● αβ • •",
        "symbol fonts: LibreOffice gives private-use characters (U+F0xx), we give the "
        "symbols' Unicode characters"}},
      {"word_uc_skip",
       {"——dash", "— dash",
        "a control word as \\u fallback: we skip it as one character, LibreOffice shows it"}},
      {"word_upr_ud",
       {"Zazolc gesZażółć Plain ASCII versionUnicode", "Zażółć Unicode",
        "\\upr: LibreOffice shows both versions, we only the Unicode one in \\ud"}},
      {"wordpad_table",
       {"\xE2\x82\xAC\xEF\x82\xB7", "€•",
        "\\u-3913 (U+F0B7) outside a symbol font: we show the bullet it stands for, "
        "LibreOffice nothing"}},
  };
  return known;
}

TEST(RtfCorpus, PlainTextAgreesWithLibreOffice) {
  // Only the top level of the rtf directory is scanned, since directory_iterator does not recurse.
  const fs::path corpus = fs::path(VELLORAN_TEST_DATA) / "rtf";
  std::vector<fs::path> files;
  for (const auto &entry : fs::directory_iterator(corpus))
    if (entry.path().extension() == ".rtf") files.push_back(entry.path());
  // directory_iterator gives no fixed order; sorting makes the comparisons and the printed lines
  // come out in the same order on every run.
  std::sort(files.begin(), files.end());
  int compared = 0, agreeing = 0;
  for (const fs::path &rtf : files) {
    fs::path txt = rtf;
    txt.replace_extension(".txt");
    if (!fs::exists(txt)) continue; // LibreOffice could not read it: nothing to compare
    ++compared;
    const std::string name = rtf.stem().string();
    // LibreOffice's text goes first, so onlyExpected holds its words and onlyOurs holds the
    // reader's.
    const WordDiff diff =
        Diff(Words(FileToString(txt)), Words(ReadRtf(FileToString(rtf)).PlainText()));
    const std::string lo = Join(diff.onlyExpected), ours = Join(diff.onlyOurs);
    const auto known = KnownDifferences().find(name);
    // Agreement as the held-out corpus measured it: the same word sequence to 95%.
    const size_t total = diff.common * 2 + diff.onlyExpected.size() + diff.onlyOurs.size();
    // The printed share truncates: 94 common words of a total of 200 prints 94%.
    if (total == 0 || diff.common * 2 * 100 >= total * 95)
      ++agreeing;
    else
      std::printf("  %s: %zu%% of words in common\n", name.c_str(), diff.common * 200 / total);
    // The ratio is only printed; this is the exact check. A file missing from the table must match
    // word for word. A listed file must leave exactly the listed words on each side, so any change
    // in a known difference also fails.
    if (known == KnownDifferences().end()) {
      EXPECT_TRUE(lo.empty() && ours.empty())
          << name << "\n  only LibreOffice: " << lo << "\n  only ours: " << ours;
    } else {
      EXPECT_EQ(lo, known->second.onlyLibreOffice) << name;
      EXPECT_EQ(ours, known->second.onlyOurs) << name;
    }
  }
  std::printf("RTF corpus: %d of %d files agree with LibreOffice's text (95%% of words)\n",
              agreeing, compared);
  // Keeps an empty or misplaced corpus directory from passing with nothing compared.
  EXPECT_GE(compared, 60);
}

} // namespace
} // namespace velloran::rtf
