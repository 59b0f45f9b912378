// Reader for the rich text (RTF) of comments and notes. It turns RTF bytes into a small,
// toolkit-free document model (paragraphs of formatted runs, simple tables, list marks,
// pictures as encoded bytes) that the Qt layer turns into a QTextDocument.
//
// The reader never fails: unknown control words and destinations are skipped, damaged or
// truncated input gives whatever was read up to the damage, and nesting, numbers and
// table sizes are capped so that hostile input costs time and memory linear in its size.
#pragma once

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
  bool operator==(const CharFormat &) const = default;
};

enum class Align { Left, Right, Center, Justify };

/// How a list item is numbered.
enum class ListKind { Bullet, Decimal, LowerAlpha, UpperAlpha, LowerRoman, UpperRoman };

/// A list item mark: the mark text as the producer wrote it and what it means.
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
};

/// An embedded picture, kept encoded.
struct Image {
  enum class Type { Png, Jpeg } type = Type::Png;
  std::string data;   ///< the PNG or JPEG file bytes
  int widthTwips = 0; ///< shown size (goal size times scale); 0 when not given
  int heightTwips = 0;
};

/// A piece of a paragraph: text with one character format, or a picture.
struct Run {
  std::string text; ///< UTF-8; '\t' for tabs, U+2028 for line breaks
  CharFormat format;
  int image = -1; ///< index into Document::images for a picture run
};

struct Paragraph {
  ParaFormat format;
  ListMark list;
  std::vector<Run> runs;
  std::string PlainText() const;
};

struct TableCell {
  std::vector<Paragraph> paragraphs;
};

struct TableRow {
  std::vector<TableCell> cells;
  std::vector<int> cellRightEdges; ///< twips from the row's left edge, one per cell if given
};

struct Table {
  std::vector<TableRow> rows;
};

using Block = std::variant<Paragraph, Table>;

/// The whole document.
struct Document {
  std::vector<Block> blocks;
  std::vector<Image> images;
  std::vector<Font> fonts;
  std::vector<Color> colors;
  std::string defaultFontName;
  /// Text for a terminal: paragraphs on lines, table cells separated by tabs, list marks
  /// as written, pictures as "[image]".
  std::string PlainText() const;
};

/// Limits that keep hostile input cheap.
inline constexpr int kMaxGroupDepth = 1000;
inline constexpr int kMaxTableColumns = 63;
inline constexpr int kMaxRunsPerParagraph = 1000;

/// Reads RTF bytes. Never throws on bad input.
Document ReadRtf(std::string_view bytes);

/// A stored comment or note as the rich-edit control receives it: split into lines at CR, LF
/// or CR LF (the text ends at its first NUL), each line followed by CR LF; empty stays empty.
std::string NormaliseLineBreaks(std::string_view text);

/// Whether a stored text is rich text: it begins with "{\rtf" in any letter case.
bool IsRichText(std::string_view text);

} // namespace velloran::rtf
