// The toolkit-free model of a rich text: paragraphs of formatted runs, simple tables,
// list marks and pictures. The RTF reader writes it; the Qt layer turns it into a
// QTextDocument; searching and the command-line tool read its plain text.
//
// Formats are kept once in tables and referred to by index, so a document of a million
// paragraphs costs little more than its text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velloran::rtf {

/// An RGB colour of the colour table; `automatic` is the table's empty first entry
/// ("the default colour").
struct Color {
  bool automatic = true;
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Color &) const = default;
};

/// A font of the font table.
struct Font {
  int number = 0;   ///< the N of \fN
  std::string name; ///< UTF-8, without the closing ';'
  int charset = -1; ///< \fcharsetN, -1 when not given
  bool operator==(const Font &) const = default;
};

/// Character formatting of one run. Colours are resolved; the font is named.
struct CharFormat {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  int vertical = 0;     ///< -1 subscript, 0 normal, 1 superscript
  std::string fontName; ///< empty: the reader's default font
  int halfPoints = 24;  ///< \fsN, font size in half-points
  Color color;          ///< foreground; automatic = the view's text colour
  Color background;     ///< automatic = none
  std::string link;     ///< the target of a hyperlink field, empty for none
  bool operator==(const CharFormat &) const = default;
};

enum class Align { Left, Right, Center, Justify };

/// How a list item is numbered.
enum class ListKind { Bullet, Decimal, LowerAlpha, UpperAlpha, LowerRoman, UpperRoman };

/// A list item mark: the mark text as the producer wrote it (or as its list numbers it)
/// and what it means.
struct ListMark {
  bool present = false;
  std::string text; ///< UTF-8, e.g. "•" or "2." (without the tab that follows)
  ListKind kind = ListKind::Bullet;
  int listId = 0; ///< \lsN, or 0 for old-style (\pn) lists
  int level = 0;  ///< 0-based nesting level
};

/// Paragraph formatting. Lengths are in twips (1/1440 inch).
struct ParaFormat {
  Align align = Align::Left;
  int leftIndent = 0;
  int rightIndent = 0;
  int firstIndent = 0; ///< relative to leftIndent, negative for a hanging indent
  int spaceBefore = 0;
  int spaceAfter = 0;
  int lineSpacing = 0; ///< \slN; 0 = single
  bool lineMultiple = false;
  /// Tab stops, \txN, in twips from the left edge, each with its kind.
  enum class TabKind { Left, Center, Right, Decimal };
  struct Tab {
    int position = 0;
    TabKind kind = TabKind::Left;
    bool operator==(const Tab &) const = default;
  };
  std::vector<Tab> tabs;
  bool operator==(const ParaFormat &) const = default;
};

/// An embedded picture, kept encoded.
struct Image {
  /// `Other` is a picture in a format the views cannot draw (metafiles, bitmaps of old
  /// Windows): it keeps its place and size, without data.
  enum class Type { Png, Jpeg, Other } type = Type::Png;
  std::string data;   ///< the PNG or JPEG file bytes
  int widthTwips = 0; ///< shown size (goal size times scale); 0 when not given
  int heightTwips = 0;
};

/// A line break inside a paragraph (U+2028, UTF-8).
inline constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";

/// A piece of a paragraph: text with one character format, or a picture.
struct Run {
  std::string text; ///< UTF-8; '\t' for tabs, U+2028 for line breaks
  int format = 0;   ///< index into Document::charFormats
  int image = -1;   ///< index into Document::images for a picture run
};

struct Paragraph {
  int format = 0; ///< index into Document::paraFormats
  ListMark list;
  std::vector<Run> runs;
  /// A note of the reader's own, not the author's: where a limit stopped the reading.
  bool notice = false;
  /// The paragraph's text: list mark and tab, runs, line breaks as '\n', pictures as
  /// U+FFFC.
  std::string PlainText() const;
};

struct Table;
struct NestedTable;

struct TableCell {
  std::vector<Paragraph> paragraphs;
  /// Tables inside the cell, in order, each standing before the paragraph its `before`
  /// counts (after the last one when it equals the number of paragraphs). The cells of a
  /// table inside a cell hold paragraphs only: deeper tables show as their text.
  std::vector<NestedTable> tables;
  /// Joined to the cell on its left (\clmrg) or to the one above (\clvmrg). Such a cell
  /// is normally empty; any text it has shows in the cell it joins.
  bool mergedLeft = false;
  bool mergedUp = false;
  /// The sides the author drew a border on (\clbrdrt and the others), of CellBorder.
  std::uint8_t borders = 0;
  enum class VerticalAlign : std::uint8_t { Top, Center, Bottom };
  VerticalAlign verticalAlign = VerticalAlign::Top;
  Color shading; ///< \clcbpatN; automatic = none
};

/// Sides of a cell, as bits of TableCell::borders.
enum CellBorder : std::uint8_t {
  kTopBorder = 1,
  kLeftBorder = 2,
  kBottomBorder = 4,
  kRightBorder = 8
};

struct TableRow {
  std::vector<TableCell> cells;
  std::vector<int> cellRightEdges; ///< twips from the row's left edge, one per cell if given
  int gap = -1; ///< \trgaphN: half the space between two cells' text, twips; -1 if not given
};

struct Table {
  std::vector<TableRow> rows;
};

struct NestedTable {
  size_t before = 0;
  Table table;
};

/// The paragraphs and tables of a cell in their order.
template <class OnParagraph, class OnTable>
void ForEachInCell(const TableCell &cell, OnParagraph onParagraph, OnTable onTable) {
  size_t t = 0;
  for (size_t i = 0; i <= cell.paragraphs.size(); ++i) {
    for (; t < cell.tables.size() && cell.tables[t].before <= i; ++t)
      onTable(cell.tables[t].table);
    if (i < cell.paragraphs.size()) onParagraph(cell.paragraphs[i]);
  }
}

using Block = std::variant<Paragraph, Table>;

/// The whole document.
struct Document {
  std::vector<Block> blocks;
  std::vector<Image> images;
  std::vector<Font> fonts;
  std::vector<Color> colors;
  std::string defaultFontName;
  /// Every format used, each once; index 0 is the default format.
  std::vector<CharFormat> charFormats{CharFormat{}};
  std::vector<ParaFormat> paraFormats{ParaFormat{}};

  const CharFormat &Format(const Run &run) const {
    return charFormats[static_cast<size_t>(run.format)];
  }
  const ParaFormat &Format(const Paragraph &p) const {
    return paraFormats[static_cast<size_t>(p.format)];
  }

  /// Text for a terminal and for searching: paragraphs on lines, table cells separated
  /// by tabs and a row a line, list marks as written, pictures as U+FFFC.
  std::string PlainText() const;
};

} // namespace velloran::rtf
