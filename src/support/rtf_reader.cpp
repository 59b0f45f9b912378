// A single-pass RTF interpreter. It walks the bytes once with an explicit group stack (no
// recursion, so nesting depth is only a counter past kMaxGroupDepth) and writes into the
// document model as it goes. It understands what the Windows rich-edit control, WordPad,
// word processors and converters write for short formatted notes; everything else is read
// past without a trace.
#include "support/rtf_reader.h"

#include "support/codepages.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_map>

namespace velloran::rtf {
namespace {

// Longer control-word names are cut to this many letters before lookup, but every letter is still
// consumed from the input.
constexpr int kMaxWordLength = 32;
// Upper bound for indents, spacing, tab stops, picture goal sizes and image sizes; lower bound for
// indents and line spacing is its negative.
constexpr int kMaxTwips = 31680;     // 22 inches, the largest page a word processor offers
constexpr int kMaxHalfPoints = 3276; // 1638 points
constexpr int kMaxSkipCount = 64;    // \ucN: no producer needs more
// Emitted for \line and turned into '\n' by Paragraph::PlainText.
constexpr char32_t kLineSeparator = 0x2028;
// Stands in for each image run in plain text.
constexpr char32_t kObjectReplacement = 0xFFFC;

// Encodes one code point as UTF-8; for example U+2022 becomes E2 80 A2 (2 then 0 then 0x22 in the
// low six bits of each byte). Values from 0x10000 upward take four bytes; callers filter
// surrogates and noncharacters before text reaches a run.
void AppendUtf8(std::string &out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Symbol fonts put their glyphs at byte positions (or at U+F0xx in Unicode text). Only the
// list bullets matter for notes; everything else keeps its Latin value.
char32_t SymbolGlyph(bool wingdings, unsigned char byte) {
  // Symbol maps three bytes and passes every other byte through unchanged; Wingdings maps eight
  // bytes and turns every other byte into a plain bullet.
  if (!wingdings) {
    switch (byte) {
    case 0xB7:
      return 0x2022; // bullet
    case 0xA8:
      return 0x2666; // diamond
    case 0xD8:
      return 0x00AC;
    default:
      return byte;
    }
  }
  switch (byte) {
  case 0x6C:
    return 0x25CF; // black circle
  case 0x6E:
    return 0x25A0; // black square
  case 0x71:
    return 0x274F; // shadowed square
  case 0x76:
    return 0x2756; // diamond minus X
  case 0xA7:
    return 0x25AA; // small square
  case 0xA8:
    return 0x25FB; // white square
  case 0xD8:
    return 0x27A2; // arrowhead
  case 0xFC:
    return 0x2713; // check mark
  default:
    return 0x2022;
  }
}

// Maps a font's \fcharset to a code page for its text bytes; any charset not listed, including the
// -1 of a font without \fcharset, falls back to the document's code page.
int CharsetToCodePage(int charset, int documentCodePage) {
  switch (charset) {
  case 0:
    return 1252;
  case 238:
    return 1250;
  case 204:
    return 1251;
  case 161:
    return 1253;
  case 162:
    return 1254;
  case 177:
    return 1255;
  case 178:
    return 1256;
  case 186:
    return 1257;
  case 163:
    return 1258;
  default:
    return documentCodePage;
  }
}

// Where the current group's content goes; each State carries one, so closing a group brings back
// the parent's destination.
enum class Dest {
  Normal,
  Skip,
  FontTable,
  ColorTable,
  ListText,
  Pict,
  Pn,
  PnTextBefore,
  PnTextAfter,
  ListTable,
  List,
  ListLevel,
  ListOverrideTable,
  ListOverride,
  ShapeInst,
};

// Old-style (\pn) list numbering, a paragraph property.
struct PnInfo {
  // Bullet and Body produce a mark in MarkFor; Continue and None do not.
  enum class Level { None, Bullet, Body, Continue } level = Level::None;
  ListKind kind = ListKind::Decimal;
  // Zero-based level, set from \pnlvlN as N - 1.
  int outline = 0;
  std::string before; // \pntxtb, the bullet character for bullets
};

// One entry per open group. OpenGroup copies the parent's State, so properties set inside a group
// vanish when it closes.
struct State {
  Dest dest = Dest::Normal;
  // Set by \* and consumed by the next control word in the same group, which decides whether the
  // group is read or skipped.
  bool ignorableNext = false; // after \*
  // character properties
  bool bold = false, italic = false, underline = false, strike = false, hidden = false;
  // 1 for superscript, -1 for subscript, 0 for neither.
  int vertical = 0;
  // -1 means the \deff font; CurrentFont resolves either number against the font table.
  int font = -1;
  // 24 half-points is 12 points, the value \plain and a bare \fs restore.
  int halfPoints = 24;
  // Indexes into the colour table; -1, or any index outside the table, resolves to a default
  // Color.
  int color = -1;
  int background = -1;
  int uc = 1;
  // paragraph properties
  ParaFormat para;
  bool inTable = false;
  // \lsN list override number; 0 means the paragraph is not in a list.
  int ls = 0;
  int ilvl = 0;
  PnInfo pn;
};

// Keyword meanings after lookup; several spellings can share one kind, such as every underline
// style mapping to Ul.
enum class Kw {
  Unknown,
  // destinations
  Rtf,
  FontTable,
  ColorTable,
  SkipDest,
  Pict,
  PnText,
  ListText,
  Pn,
  PnTxtb,
  PnTxta,
  ListTable,
  List,
  ListLevel,
  ListOverrideTable,
  ListOverride,
  ShpPict,
  ShpInst,
  Sn,
  ShpTxt,
  FldRslt,
  // document
  AnsiCpg,
  Ansi,
  Mac,
  Pc,
  Pca,
  Deff,
  Uc,
  U,
  // font table
  F,
  FCharset,
  Cpg,
  Red,
  Green,
  Blue,
  // characters
  Par,
  Line,
  Tab,
  Bullet,
  EnDash,
  EmDash,
  LQuote,
  RQuote,
  LDblQuote,
  RDblQuote,
  EmSpace,
  EnSpace,
  QmSpace,
  Zwj,
  Zwnj,
  Page,
  Sect,
  Bin,
  // character format
  Plain,
  B,
  I,
  Ul,
  UlNone,
  Strike,
  StrikeD,
  V,
  Super,
  Sub,
  NoSuperSub,
  Fs,
  Cf,
  Cb,
  Highlight,
  // paragraph format
  Pard,
  Ql,
  Qr,
  Qc,
  Qj,
  Li,
  Ri,
  Fi,
  Sb,
  Sa,
  Sl,
  SlMult,
  InTbl,
  Itap,
  Ls,
  Ilvl,
  Tx,
  Tqr,
  Tqc,
  Tqdec,
  // old-style lists
  PnLvlBlt,
  PnLvlBody,
  PnLvlCont,
  PnLvl,
  PnDec,
  PnUcLtr,
  PnLcLtr,
  PnUcRm,
  PnLcRm,
  // list table
  ListId,
  LevelNfc,
  // tables
  Trowd,
  Cellx,
  Cell,
  Row,
  NestCell,
  NestRow,
  // pictures
  PngBlip,
  JpegBlip,
  OtherBlip,
  PicW,
  PicH,
  PicWGoal,
  PicHGoal,
  PicScaleX,
  PicScaleY,
};

// Built once on first use. Words not in the table come back as Kw::Unknown and are ignored;
// SkipDest names whole groups whose content is dropped.
const std::unordered_map<std::string_view, Kw> &Keywords() {
  static const std::unordered_map<std::string_view, Kw> table = {
      {"rtf", Kw::Rtf},
      {"fonttbl", Kw::FontTable},
      {"colortbl", Kw::ColorTable},
      {"stylesheet", Kw::SkipDest},
      {"info", Kw::SkipDest},
      {"filetbl", Kw::SkipDest},
      {"revtbl", Kw::SkipDest},
      {"rsidtbl", Kw::SkipDest},
      {"header", Kw::SkipDest},
      {"headerl", Kw::SkipDest},
      {"headerr", Kw::SkipDest},
      {"headerf", Kw::SkipDest},
      {"footer", Kw::SkipDest},
      {"footerl", Kw::SkipDest},
      {"footerr", Kw::SkipDest},
      {"footerf", Kw::SkipDest},
      {"footnote", Kw::SkipDest},
      {"annotation", Kw::SkipDest},
      {"ftnsep", Kw::SkipDest},
      {"ftnsepc", Kw::SkipDest},
      {"ftncn", Kw::SkipDest},
      {"aftnsep", Kw::SkipDest},
      {"aftnsepc", Kw::SkipDest},
      {"aftncn", Kw::SkipDest},
      {"template", Kw::SkipDest},
      {"fldinst", Kw::SkipDest},
      {"objdata", Kw::SkipDest},
      {"objclass", Kw::SkipDest},
      {"nonshppict", Kw::SkipDest},
      {"shprslt", Kw::SkipDest},
      {"xe", Kw::SkipDest},
      {"tc", Kw::SkipDest},
      {"txe", Kw::SkipDest},
      {"rxe", Kw::SkipDest},
      {"bkmkstart", Kw::SkipDest},
      {"bkmkend", Kw::SkipDest},
      {"datafield", Kw::SkipDest},
      {"private", Kw::SkipDest},
      {"pgdsctbl", Kw::SkipDest},
      {"listname", Kw::SkipDest},
      {"leveltext", Kw::SkipDest},
      {"levelnumbers", Kw::SkipDest},
      {"pict", Kw::Pict},
      {"pntext", Kw::PnText},
      {"listtext", Kw::ListText},
      {"pn", Kw::Pn},
      {"pntxtb", Kw::PnTxtb},
      {"pntxta", Kw::PnTxta},
      {"listtable", Kw::ListTable},
      {"list", Kw::List},
      {"listlevel", Kw::ListLevel},
      {"listoverridetable", Kw::ListOverrideTable},
      {"listoverride", Kw::ListOverride},
      {"shppict", Kw::ShpPict},
      {"shpinst", Kw::ShpInst},
      {"sn", Kw::Sn},
      {"shptxt", Kw::ShpTxt},
      {"fldrslt", Kw::FldRslt},
      {"ansicpg", Kw::AnsiCpg},
      {"ansi", Kw::Ansi},
      {"mac", Kw::Mac},
      {"pc", Kw::Pc},
      {"pca", Kw::Pca},
      {"deff", Kw::Deff},
      {"uc", Kw::Uc},
      {"u", Kw::U},
      {"f", Kw::F},
      {"fcharset", Kw::FCharset},
      {"cpg", Kw::Cpg},
      {"red", Kw::Red},
      {"green", Kw::Green},
      {"blue", Kw::Blue},
      {"par", Kw::Par},
      {"line", Kw::Line},
      {"tab", Kw::Tab},
      {"bullet", Kw::Bullet},
      {"endash", Kw::EnDash},
      {"emdash", Kw::EmDash},
      {"lquote", Kw::LQuote},
      {"rquote", Kw::RQuote},
      {"ldblquote", Kw::LDblQuote},
      {"rdblquote", Kw::RDblQuote},
      {"emspace", Kw::EmSpace},
      {"enspace", Kw::EnSpace},
      {"qmspace", Kw::QmSpace},
      {"zwj", Kw::Zwj},
      {"zwnj", Kw::Zwnj},
      {"page", Kw::Page},
      {"sect", Kw::Sect},
      {"bin", Kw::Bin},
      {"plain", Kw::Plain},
      {"b", Kw::B},
      {"i", Kw::I},
      {"ul", Kw::Ul},
      {"uld", Kw::Ul},
      {"uldash", Kw::Ul},
      {"uldashd", Kw::Ul},
      {"uldashdd", Kw::Ul},
      {"uldb", Kw::Ul},
      {"ulth", Kw::Ul},
      {"ulw", Kw::Ul},
      {"ulwave", Kw::Ul},
      {"ulnone", Kw::UlNone},
      {"strike", Kw::Strike},
      {"striked", Kw::StrikeD},
      {"v", Kw::V},
      {"super", Kw::Super},
      {"sub", Kw::Sub},
      {"nosupersub", Kw::NoSuperSub},
      {"fs", Kw::Fs},
      {"cf", Kw::Cf},
      {"cb", Kw::Cb},
      {"chcbpat", Kw::Cb},
      {"highlight", Kw::Highlight},
      {"pard", Kw::Pard},
      {"ql", Kw::Ql},
      {"qr", Kw::Qr},
      {"qc", Kw::Qc},
      {"qj", Kw::Qj},
      {"qd", Kw::Qj},
      {"li", Kw::Li},
      {"lin", Kw::Li},
      {"ri", Kw::Ri},
      {"rin", Kw::Ri},
      {"fi", Kw::Fi},
      {"sb", Kw::Sb},
      {"sa", Kw::Sa},
      {"sl", Kw::Sl},
      {"slmult", Kw::SlMult},
      {"tx", Kw::Tx},
      {"tb", Kw::Tx},
      {"tqr", Kw::Tqr},
      {"tqc", Kw::Tqc},
      {"tqdec", Kw::Tqdec},
      {"intbl", Kw::InTbl},
      {"itap", Kw::Itap},
      {"ls", Kw::Ls},
      {"ilvl", Kw::Ilvl},
      {"pnlvlblt", Kw::PnLvlBlt},
      {"pnlvlbody", Kw::PnLvlBody},
      {"pnlvlcont", Kw::PnLvlCont},
      {"pnlvl", Kw::PnLvl},
      {"pndec", Kw::PnDec},
      {"pnucltr", Kw::PnUcLtr},
      {"pnlcltr", Kw::PnLcLtr},
      {"pnucrm", Kw::PnUcRm},
      {"pnlcrm", Kw::PnLcRm},
      {"listid", Kw::ListId},
      {"levelnfc", Kw::LevelNfc},
      {"levelnfcn", Kw::LevelNfc},
      {"trowd", Kw::Trowd},
      {"cellx", Kw::Cellx},
      {"cell", Kw::Cell},
      {"row", Kw::Row},
      {"nestcell", Kw::NestCell},
      {"nestrow", Kw::NestRow},
      {"pngblip", Kw::PngBlip},
      {"jpegblip", Kw::JpegBlip},
      {"emfblip", Kw::OtherBlip},
      {"wmetafile", Kw::OtherBlip},
      {"macpict", Kw::OtherBlip},
      {"pmmetafile", Kw::OtherBlip},
      {"dibitmap", Kw::OtherBlip},
      {"wbitmap", Kw::OtherBlip},
      {"picw", Kw::PicW},
      {"pich", Kw::PicH},
      {"picwgoal", Kw::PicWGoal},
      {"pichgoal", Kw::PicHGoal},
      {"picscalex", Kw::PicScaleX},
      {"picscaley", Kw::PicScaleY},
  };
  return table;
}

// Destinations that may follow \* and are still read; any other \* group is skipped.
bool ReadAfterIgnorable(Kw kw) {
  // Pn, PnTxtb and PnTxta carry old-style list settings; ListTable and ListOverrideTable carry
  // list formats; ShpPict, ShpInst and FldRslt carry visible content.
  switch (kw) {
  case Kw::Pn:
  case Kw::PnTxtb:
  case Kw::PnTxta:
  case Kw::ListTable:
  case Kw::ListOverrideTable:
  case Kw::ShpPict:
  case Kw::ShpInst:
  case Kw::FldRslt:
    return true;
  default:
    return false;
  }
}

// \levelnfc values 0 to 4 pick a number or letter style; 5 to 22 are shown as plain decimal;
// anything else, including 23, becomes a bullet. MarkFor treats 255 as no visible mark before
// calling this.
ListKind KindFromNfc(int nfc) {
  switch (nfc) {
  case 0:
    return ListKind::Decimal;
  case 1:
    return ListKind::UpperRoman;
  case 2:
    return ListKind::LowerRoman;
  case 3:
    return ListKind::UpperAlpha;
  case 4:
    return ListKind::LowerAlpha;
  default:
    return nfc >= 5 && nfc <= 22 ? ListKind::Decimal : ListKind::Bullet;
  }
}

// What a mark written as text stands for: "3." is a number, "b)" a letter, "•" a bullet.
ListKind KindFromMarkText(std::string_view text) {
  // Roman flags start true and are cleared by any letter outside the roman set, so "iv." gives
  // LowerRoman while "b)" gives LowerAlpha; "c)" also reads as LowerRoman because c is a roman
  // digit.
  bool digit = false, lower = false, upper = false, romanLower = true, romanUpper = true;
  for (unsigned char c : text) {
    if (std::isdigit(c)) digit = true;
    if (std::islower(c)) {
      lower = true;
      if (!std::strchr("ivxlcdm", c)) romanLower = false;
    }
    if (std::isupper(c)) {
      upper = true;
      if (!std::strchr("IVXLCDM", c)) romanUpper = false;
    }
  }
  // Digits win over letters, so "1a" is Decimal; letters of both cases, or no digits and no
  // letters, give Bullet.
  if (digit) return ListKind::Decimal;
  if (lower && !upper) return romanLower ? ListKind::LowerRoman : ListKind::LowerAlpha;
  if (upper && !lower) return romanUpper ? ListKind::UpperRoman : ListKind::UpperAlpha;
  return ListKind::Bullet;
}

// Single-use: construct with the input, call Read once. It dispatches each byte to group,
// control-word or text handling, keeps formatting on stack_, and flushes paragraphs, cells, rows
// and tables into doc_ as their end marks arrive.
class Reader {
public:
  // The root State has no group behind it; stack_ is never empty, which Top() relies on.
  explicit Reader(std::string_view in) : in_(in) { stack_.emplace_back(); }

  // Runs until the input ends or the outermost group closes; then Finish flushes whatever is still
  // open.
  Document Read() {
    while (pos_ < in_.size()) {
      const unsigned char c = static_cast<unsigned char>(in_[pos_]);
      if (c == '{') {
        ++pos_;
        OpenGroup();
      } else if (c == '}') {
        ++pos_;
        if (CloseGroup()) break;
      } else if (c == '\\') {
        ++pos_;
        ControlWord();
      } else {
        ++pos_;
        // Raw line breaks are not text in RTF and do not count as fallback characters.
        if (c == '\r' || c == '\n') continue;
        if (skip_ > 0) {
          --skip_;
          continue;
        }
        Byte(c);
      }
    }
    Finish();
    return std::move(doc_);
  }

private:
  State &Top() { return stack_.back(); }

  // True inside groups past the depth limit and inside groups marked to be skipped; both discard
  // content but still track braces.
  bool Skipping() const { return overflow_ > 0 || stack_.back().dest == Dest::Skip; }

  // ---- groups ----

  void OpenGroup() {
    skip_ = 0;
    // Past kMaxGroupDepth only a counter grows, so deeply nested input costs no memory; every
    // brace inside stays overflow until the matching closes bring the counter back to zero.
    if (overflow_ > 0 || static_cast<int>(stack_.size()) > kMaxGroupDepth) {
      ++overflow_;
      return;
    }
    State copy = Top();
    // A \* pending in the parent must not mark the new child group.
    copy.ignorableNext = false;
    stack_.push_back(std::move(copy));
    ++openedGroups_;
  }

  // Returns true when the outermost group has closed: the document ends there.
  bool CloseGroup() {
    skip_ = 0;
    if (overflow_ > 0) {
      --overflow_;
      return false;
    }
    // With only the root left, a '}' ends the document if any group was ever opened; a stray '}'
    // before the first '{' is ignored.
    if (stack_.size() <= 1) return openedGroups_ > 0;
    State child = std::move(stack_.back());
    stack_.pop_back();
    State &parent = Top();
    // The restored parent may format text differently, so the next character recomputes current_.
    fmtDirty_ = true;
    switch (child.dest) {
    case Dest::FontTable:
      // Closing the \fonttbl group itself flushes a font still being read; closing a per-font
      // group inside the table flushes only a font that already has a name.
      if (parent.dest != Dest::FontTable)
        FinishFont();
      else if (font_.name.size() > 0)
        FinishFont();
      break;
    case Dest::Pict:
      if (parent.dest != Dest::Pict) FinishPicture(parent);
      break;
    case Dest::ListText:
      // Only the outermost \listtext/\pntext group marks the paragraph as having a written mark;
      // nested groups keep collecting into mark_.
      if (parent.dest != Dest::ListText) markSeen_ = true;
      break;
    case Dest::Pn:
    case Dest::PnTextBefore:
    case Dest::PnTextAfter:
      // \pn settings live in their own group but describe the enclosing paragraph.
      parent.pn = child.pn;
      break;
    case Dest::List:
      // A finished \list with a nonzero \listid records its per-level number formats for MarkFor;
      // a \list without an id is dropped.
      if (parent.dest == Dest::ListTable && listDef_.id != 0) lists_[listDef_.id] = listDef_.nfc;
      break;
    default:
      break;
    }
    // The child's State replaces the root so Finish ends the last paragraph with that group's
    // paragraph and table properties instead of the root's defaults.
    if (stack_.size() == 1 && openedGroups_ > 0) {
      // The last brace of the document: read no further, ignore what trails it.
      stack_.back() = child;
      return true;
    }
    return false;
  }

  // ---- control words ----

  void ControlWord() {
    // A backslash at the very end of input is ignored.
    if (pos_ >= in_.size()) return;
    const unsigned char c = static_cast<unsigned char>(in_[pos_]);
    // Any non-letter after the backslash is a control symbol, which takes exactly one character.
    if (!std::isalpha(c)) {
      ++pos_;
      ControlSymbol(c);
      return;
    }
    char name[kMaxWordLength + 1];
    int length = 0;
    while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_]))) {
      if (length < kMaxWordLength) name[length++] = in_[pos_];
      ++pos_;
    }
    bool hasParam = false;
    bool negative = false;
    long long value = 0;
    // A '-' counts as a sign only when a digit follows; otherwise the parameter is absent and the
    // '-' is read later as text.
    if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() &&
        std::isdigit(static_cast<unsigned char>(in_[pos_ + 1]))) {
      negative = true;
      ++pos_;
    }
    while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) {
      hasParam = true;
      // Digits stop accumulating once the value reaches ten billion, so overlong numbers cannot
      // overflow before the clamp; "\li99999999999" yields 2147483647.
      if (value < 10'000'000'000LL) value = value * 10 + (in_[pos_] - '0');
      ++pos_;
    }
    // One space ends a control word and is part of it; any further spaces are text.
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    // After the clamp, the sign is applied: "\fs-5" gives -5 and "\fs5" gives 5.
    value = std::clamp(value, 0LL, 2147483647LL);
    const int param = static_cast<int>(negative ? -value : value);
    const std::string_view word(name, static_cast<size_t>(length));
    const auto found = Keywords().find(word);
    const Kw kw = found == Keywords().end() ? Kw::Unknown : found->second;

    if (kw == Kw::Bin) {
      // Raw bytes follow; they are data even when the group is skipped.
      const size_t count = std::min<size_t>(hasParam ? static_cast<size_t>(std::max(param, 0)) : 0,
                                            in_.size() - pos_);
      // Bytes are stored only in a picture that is being read; anywhere else they are stepped over
      // so their content cannot be mistaken for RTF. \bin does not count as a fallback character.
      if (!Skipping() && Top().dest == Dest::Pict) picture_.data.append(in_.substr(pos_, count));
      pos_ += count;
      return;
    }
    if (skip_ > 0 && kw != Kw::U) {
      // A control word stands for one character of the \u fallback text.
      --skip_;
      return;
    }
    if (overflow_ > 0) return;
    State &s = Top();
    // The first control word after \* decides: names in ReadAfterIgnorable are read normally,
    // anything else turns the whole group into Skip.
    if (s.ignorableNext) {
      s.ignorableNext = false;
      if (!ReadAfterIgnorable(kw)) {
        s.dest = Dest::Skip;
        return;
      }
    }
    if (s.dest == Dest::Skip) return;
    Word(kw, hasParam, param);
  }

  void ControlSymbol(unsigned char c) {
    switch (c) {
    case '\'': {
      // Reads up to two hex digits, so "\'a" gives 10 and "\'41" gives 0x41; with no digit the
      // escape produces nothing.
      int value = 0, digits = 0;
      while (digits < 2 && pos_ < in_.size() &&
             std::isxdigit(static_cast<unsigned char>(in_[pos_]))) {
        value = value * 16 + HexValue(static_cast<unsigned char>(in_[pos_]));
        ++pos_;
        ++digits;
      }
      if (digits == 0) return;
      if (skip_ > 0) {
        --skip_;
        return;
      }
      // Picture data is hex text; a hex escape inside it contributes nothing.
      if (Top().dest == Dest::Pict) return;
      Byte(static_cast<unsigned char>(value));
      return;
    }
    case '*':
      // Ignored while overflowing, since Top() there is not the group the flag belongs to.
      if (overflow_ == 0) Top().ignorableNext = true;
      return;
    // A backslash before a raw line break acts like \par.
    case '\r':
    case '\n':
      if (skip_ > 0) {
        --skip_;
        return;
      }
      if (!Skipping() && Top().dest == Dest::Normal) EndParagraph(false);
      return;
    default:
      break;
    }
    if (skip_ > 0) {
      --skip_;
      return;
    }
    if (Skipping()) return;
    switch (c) {
    case '\\':
    case '{':
    case '}':
      // Escaped braces and backslash become literal characters.
      Emit(c);
      break;
    case '~':
      // \~ is a no-break space, \_ a non-breaking hyphen.
      Emit(0x00A0);
      break;
    case '_':
      Emit(0x2011);
      break;
    case '\t':
      Emit('\t');
      break;
    default:
      break; // \- optional hyphen, \| \: index marks
    }
  }

  // Callers pass only characters that passed isxdigit, so anything that is not a decimal digit is
  // a letter a-f in either case.
  static int HexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    return (std::tolower(c) - 'a') + 10;
  }

  static int Clamp(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

  void Word(Kw kw, bool hasParam, int param) {
    State &s = Top();
    // Toggles are on without a parameter or with any nonzero one: \b and \b2 turn bold on, \b0
    // turns it off.
    const bool on = !hasParam || param != 0;
    // Marks the resolved character format stale; AppendText and FinishPicture recompute it only
    // when text or an image next arrives.
    auto charChange = [this] { fmtDirty_ = true; };
    switch (kw) {
    case Kw::Unknown:
    case Kw::Rtf:
      break;
    // destinations
    case Kw::FontTable:
      // Opening a font or colour table starts with an empty pending entry.
      s.dest = Dest::FontTable;
      font_ = {};
      break;
    case Kw::ColorTable:
      s.dest = Dest::ColorTable;
      color_ = {};
      break;
    case Kw::SkipDest:
      s.dest = Dest::Skip;
      break;
    case Kw::Pict:
      // A \pict nested inside a picture is skipped so it cannot overwrite the outer picture_.
      if (s.dest == Dest::Pict) {
        s.dest = Dest::Skip; // a picture inside a picture: nothing to show
      } else {
        s.dest = Dest::Pict;
        picture_ = {};
      }
      break;
    case Kw::PnText:
    case Kw::ListText:
      s.dest = Dest::ListText;
      // mark_ collects the written list mark for the next paragraph end.
      mark_.clear();
      break;
    case Kw::Pn:
      s.dest = Dest::Pn;
      s.pn = {};
      break;
    case Kw::PnTxtb:
      s.dest = Dest::PnTextBefore;
      s.pn.before.clear();
      break;
    case Kw::PnTxta:
      s.dest = Dest::PnTextAfter;
      break;
    case Kw::ListTable:
      s.dest = Dest::ListTable;
      break;
    case Kw::List:
      // \list and \listlevel only take effect in their expected parent destination, so a stray one
      // outside a list table does nothing.
      if (s.dest == Dest::ListTable) {
        s.dest = Dest::List;
        listDef_ = {};
      }
      break;
    case Kw::ListLevel:
      if (s.dest == Dest::List) {
        s.dest = Dest::ListLevel;
        // At most nine levels are recorded; each starts as format 0 until \levelnfc sets it.
        if (listDef_.nfc.size() < 9) listDef_.nfc.push_back(0);
      }
      break;
    case Kw::ListOverrideTable:
      s.dest = Dest::ListOverrideTable;
      break;
    case Kw::ListOverride:
      if (s.dest == Dest::ListOverrideTable) {
        s.dest = Dest::ListOverride;
        overrideListId_ = 0;
      }
      break;
    case Kw::ShpPict:
      // Shape pictures, shape text and field results are visible content, so they switch back to
      // normal text.
      s.dest = Dest::Normal;
      break;
    case Kw::ShpInst:
      s.dest = Dest::ShapeInst;
      break;
    case Kw::Sn:
      // Shape property names are not shown.
      s.dest = Dest::Skip;
      break;
    case Kw::ShpTxt:
      s.dest = Dest::Normal;
      break;
    case Kw::FldRslt:
      s.dest = Dest::Normal;
      break;
    // document
    case Kw::AnsiCpg:
      if (hasParam) codePage_ = param;
      break;
    case Kw::Ansi:
      break;
    case Kw::Mac:
    case Kw::Pc:
    case Kw::Pca:
      // These character sets are all read with code page 1252.
      codePage_ = 1252;
      break;
    case Kw::Deff:
      if (hasParam) defaultFont_ = param;
      charChange();
      break;
    case Kw::Uc:
      s.uc = Clamp(param, 0, kMaxSkipCount);
      break;
    case Kw::U:
      UnicodeChar(param);
      break;
    // font table and colour table
    case Kw::F:
      if (s.dest == Dest::FontTable) {
        // A new \f in the table flushes the pending font when it is a different number or already
        // named, so fonts written without separate groups are still recorded.
        if (font_.number != param || !font_.name.empty()) FinishFont();
        font_ = {};
        font_.number = param;
        fontOpen_ = true;
      } else {
        s.font = param;
        charChange();
      }
      break;
    case Kw::FCharset:
      if (s.dest == Dest::FontTable) font_.charset = param;
      break;
    case Kw::Cpg:
      if (s.dest == Dest::FontTable) fontCodePage_ = param;
      break;
    case Kw::Red:
    case Kw::Green:
    case Kw::Blue:
      if (s.dest == Dest::ColorTable) {
        // Components are clamped into a byte; any component marks the entry as an explicit colour.
        const auto v = static_cast<std::uint8_t>(Clamp(param, 0, 255));
        color_.automatic = false;
        (kw == Kw::Red ? color_.red : kw == Kw::Green ? color_.green : color_.blue) = v;
      }
      break;
    // characters
    case Kw::Par:
    case Kw::Page:
    case Kw::Sect:
    case Kw::NestCell:
    case Kw::NestRow:
      // Page and section breaks, and nested-table cell and row ends, all end a paragraph; only
      // normal text produces paragraphs.
      if (s.dest == Dest::Normal) EndParagraph(false);
      break;
    case Kw::Line:
      Emit(kLineSeparator);
      break;
    case Kw::Tab:
      Emit('\t');
      break;
    case Kw::Bullet:
      Emit(0x2022);
      break;
    case Kw::EnDash:
      Emit(0x2013);
      break;
    case Kw::EmDash:
      Emit(0x2014);
      break;
    case Kw::LQuote:
      Emit(0x2018);
      break;
    case Kw::RQuote:
      Emit(0x2019);
      break;
    case Kw::LDblQuote:
      Emit(0x201C);
      break;
    case Kw::RDblQuote:
      Emit(0x201D);
      break;
    case Kw::EmSpace:
      Emit(0x2003);
      break;
    case Kw::EnSpace:
      Emit(0x2002);
      break;
    case Kw::QmSpace:
      Emit(0x2005);
      break;
    case Kw::Zwj:
      Emit(0x200D);
      break;
    case Kw::Zwnj:
      Emit(0x200C);
      break;
    case Kw::Bin:
      break;
    // character format
    case Kw::Plain:
      s.bold = s.italic = s.underline = s.strike = s.hidden = false;
      s.vertical = 0;
      s.font = -1;
      s.halfPoints = 24;
      s.color = s.background = -1;
      charChange();
      break;
    case Kw::B:
      s.bold = on;
      charChange();
      break;
    case Kw::I:
      s.italic = on;
      charChange();
      break;
    case Kw::Ul:
      s.underline = on;
      charChange();
      break;
    case Kw::UlNone:
      s.underline = false;
      charChange();
      break;
    case Kw::Strike:
    case Kw::StrikeD:
      s.strike = on;
      charChange();
      break;
    case Kw::V:
      s.hidden = on;
      // Hidden text is dropped in Emit rather than formatted, so the cached format does not
      // change.
      break;
    case Kw::Super:
      s.vertical = 1;
      charChange();
      break;
    case Kw::Sub:
      s.vertical = -1;
      charChange();
      break;
    case Kw::NoSuperSub:
      s.vertical = 0;
      charChange();
      break;
    case Kw::Fs:
      // Clamped to 2..kMaxHalfPoints; a bare \fs restores 24.
      s.halfPoints = hasParam ? Clamp(param, 2, kMaxHalfPoints) : 24;
      charChange();
      break;
    case Kw::Cf:
      s.color = param;
      charChange();
      break;
    case Kw::Cb:
    case Kw::Highlight:
      s.background = param;
      charChange();
      break;
    // paragraph format
    case Kw::Pard:
      // Resets every paragraph property, including table and list membership.
      s.para = {};
      s.inTable = false;
      s.ls = 0;
      s.ilvl = 0;
      s.pn = {};
      break;
    case Kw::Ql:
      s.para.align = Align::Left;
      break;
    case Kw::Qr:
      s.para.align = Align::Right;
      break;
    case Kw::Qc:
      s.para.align = Align::Center;
      break;
    case Kw::Qj:
      s.para.align = Align::Justify;
      break;
    case Kw::Li:
      s.para.leftIndent = Clamp(param, -kMaxTwips, kMaxTwips);
      break;
    case Kw::Ri:
      s.para.rightIndent = Clamp(param, -kMaxTwips, kMaxTwips);
      break;
    case Kw::Fi:
      s.para.firstIndent = Clamp(param, -kMaxTwips, kMaxTwips);
      break;
    case Kw::Sb:
      s.para.spaceBefore = Clamp(param, 0, kMaxTwips);
      break;
    case Kw::Sa:
      s.para.spaceAfter = Clamp(param, 0, kMaxTwips);
      break;
    case Kw::Sl:
      s.para.lineSpacing = Clamp(param, -kMaxTwips, kMaxTwips);
      break;
    case Kw::SlMult:
      s.para.lineMultiple = on;
      break;
    case Kw::Tqr:
      // These set the alignment of the next \tx only; each \tx resets it to Left.
      tabKind_ = ParaFormat::TabKind::Right;
      break;
    case Kw::Tqc:
      tabKind_ = ParaFormat::TabKind::Center;
      break;
    case Kw::Tqdec:
      tabKind_ = ParaFormat::TabKind::Decimal;
      break;
    case Kw::Tx:
      // At most 64 tab stops per paragraph.
      if (s.para.tabs.size() < 64) s.para.tabs.push_back({Clamp(param, 0, kMaxTwips), tabKind_});
      tabKind_ = ParaFormat::TabKind::Left;
      break;
    case Kw::InTbl:
      s.inTable = true;
      break;
    case Kw::Itap:
      // \itap0 leaves a table and any depth above zero is in one; nested depth is not tracked.
      s.inTable = param > 0;
      break;
    case Kw::Ls:
      // Inside \listoverride, \ls names the override and maps it to the \listid read earlier in
      // the same entry; elsewhere it puts the paragraph in that override's list.
      if (s.dest == Dest::ListOverride)
        lsToList_[param] = overrideListId_;
      else
        s.ls = param;
      break;
    case Kw::Ilvl:
      s.ilvl = Clamp(param, 0, 8);
      break;
    // old-style lists
    case Kw::PnLvlBlt:
      s.pn.level = PnInfo::Level::Bullet;
      break;
    case Kw::PnLvlBody:
      s.pn.level = PnInfo::Level::Body;
      break;
    case Kw::PnLvlCont:
      s.pn.level = PnInfo::Level::Continue;
      break;
    case Kw::PnLvl:
      s.pn.level = PnInfo::Level::Body;
      // \pnlvl3 gives outline level 2; the result stays within 0..8.
      s.pn.outline = Clamp(param - 1, 0, 8);
      break;
    case Kw::PnDec:
      s.pn.kind = ListKind::Decimal;
      break;
    case Kw::PnUcLtr:
      s.pn.kind = ListKind::UpperAlpha;
      break;
    case Kw::PnLcLtr:
      s.pn.kind = ListKind::LowerAlpha;
      break;
    case Kw::PnUcRm:
      s.pn.kind = ListKind::UpperRoman;
      break;
    case Kw::PnLcRm:
      s.pn.kind = ListKind::LowerRoman;
      break;
    // list table
    case Kw::ListId:
      if (s.dest == Dest::List)
        listDef_.id = param;
      else if (s.dest == Dest::ListOverride)
        overrideListId_ = param;
      break;
    case Kw::LevelNfc:
      if (s.dest == Dest::ListLevel && !listDef_.nfc.empty()) listDef_.nfc.back() = param;
      break;
    // tables
    case Kw::Trowd:
      // \trowd starts a new row definition; the \cellx values that follow are the right edges of
      // its cells.
      rowEdges_.clear();
      break;
    case Kw::Cellx:
      if (static_cast<int>(rowEdges_.size()) < kMaxTableColumns)
        rowEdges_.push_back(Clamp(param, -kMaxTwips, 10 * kMaxTwips));
      break;
    case Kw::Cell:
      // \cell and \row count only in normal text, not inside skipped or table destinations.
      if (s.dest == Dest::Normal) EndCell();
      break;
    case Kw::Row:
      if (s.dest == Dest::Normal) EndRow();
      break;
    // pictures
    case Kw::PngBlip:
      if (s.dest == Dest::Pict) picture_.type = PictureType::Png;
      break;
    case Kw::JpegBlip:
      if (s.dest == Dest::Pict) picture_.type = PictureType::Jpeg;
      break;
    case Kw::OtherBlip:
      if (s.dest == Dest::Pict) picture_.type = PictureType::Other;
      break;
    case Kw::PicW:
      // Picture sizes are recorded whatever the destination; \pict resets picture_ when a picture
      // starts.
      picture_.picw = Clamp(param, 0, 100000);
      break;
    case Kw::PicH:
      picture_.pich = Clamp(param, 0, 100000);
      break;
    case Kw::PicWGoal:
      picture_.goalW = Clamp(param, 0, kMaxTwips);
      break;
    case Kw::PicHGoal:
      picture_.goalH = Clamp(param, 0, kMaxTwips);
      break;
    case Kw::PicScaleX:
      // Percentages, kept at least 1 so a zero scale cannot erase the picture.
      picture_.scaleX = Clamp(param, 1, 1000);
      break;
    case Kw::PicScaleY:
      picture_.scaleY = Clamp(param, 1, 1000);
      break;
    }
  }

  // ---- characters ----

  void UnicodeChar(int param) {
    char32_t unit = static_cast<char32_t>(param < 0 ? param + 65536 : param) & 0xFFFF;
    // Set before the surrogate check, so fallback text after a high surrogate is skipped too.
    skip_ = Top().uc;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      highSurrogate_ = unit;
      return;
    }
    char32_t c = unit;
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      if (highSurrogate_ == 0) return;
      c = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00);
    } else if (unit >= 0xF020 && unit <= 0xF0FF) {
      // A symbol font's glyph in the private use area; producers also write it for bullets in
      // fonts that are no symbol fonts at all.
      const FontEntry *font = CurrentFont();
      // With the example above, 0xF0B7 gives byte 0xB7, which SymbolGlyph turns into a bullet in a
      // non-Wingdings font.
      c = SymbolGlyph(font && IsWingdings(*font), static_cast<unsigned char>(unit - 0xF000));
    }
    highSurrogate_ = 0;
    Emit(c);
  }

  void Byte(unsigned char c) {
    State &s = Top();
    if (overflow_ > 0 || s.dest == Dest::Skip) return;
    if (s.dest == Dest::Pict) {
      // Non-hex characters inside picture data, such as spaces, are ignored; pairs of hex digits
      // form bytes, the first digit held in nibble_ until the second arrives.
      if (!std::isxdigit(c)) return;
      const int v = HexValue(c);
      if (nibble_ < 0) {
        nibble_ = v;
      } else {
        picture_.data += static_cast<char>(nibble_ * 16 + v);
        nibble_ = -1;
      }
      return;
    }
    if (s.dest == Dest::FontTable) {
      // In the font table, ';' ends a font entry and other bytes build its name through the
      // document code page.
      if (c == ';') {
        FinishFont();
        return;
      }
      AppendUtf8(font_.name, CodePageToUnicode(codePage_, c));
      return;
    }
    if (s.dest == Dest::ColorTable) {
      // Each ';' appends one entry, even with no components, so colour indices stay aligned with
      // the table; other bytes are ignored.
      if (c == ';') {
        doc_.colors.push_back(color_);
        color_ = {};
      }
      return;
    }
    if (c == '\t') {
      Emit('\t');
      return;
    }
    // Other control bytes are dropped; tabs are kept.
    if (c < 0x20) return;
    const FontEntry *font = CurrentFont();
    // Bytes in a symbol font are glyph positions, not code page text.
    if (font && IsSymbolFont(*font)) {
      Emit(SymbolGlyph(IsWingdings(*font), c));
      return;
    }
    int codePage = codePage_;
    if (font) {
      // A font's \cpg wins, then its charset, then the document code page; a font with
      // \fcharset204 and no \cpg reads bytes through 1251.
      codePage = font->codePage > 0 ? font->codePage : CharsetToCodePage(font->charset, codePage_);
    }
    Emit(CodePageToUnicode(codePage, c));
  }

  void Emit(char32_t c) {
    // Any emitted character ends a pending high surrogate.
    highSurrogate_ = 0;
    State &s = Top();
    if (overflow_ > 0) return;
    // Control characters other than tab, lone surrogates and the two noncharacters never reach the
    // output.
    if ((c < 0x20 && c != '\t') || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF)
      return;
    switch (s.dest) {
    case Dest::Normal:
      // Hidden (\v) text is left out of the document.
      if (s.hidden) return;
      AppendText(c);
      break;
    case Dest::ListText:
      // Tabs are dropped from written list marks.
      if (c != '\t') AppendUtf8(mark_, c);
      break;
    case Dest::PnTextBefore:
      // The \pntxtb bullet text is capped at 64 bytes.
      if (s.pn.before.size() < 64) AppendUtf8(s.pn.before, c);
      break;
    case Dest::FontTable:
      // Unicode names in the font table end at ';' just like byte names.
      if (c == ';')
        FinishFont();
      else
        AppendUtf8(font_.name, c);
      break;
    default:
      break;
    }
  }

  void AppendText(char32_t c) {
    if (fmtDirty_) {
      current_ = Resolve();
      fmtDirty_ = false;
    }
    auto &runs = paragraph_.runs;
    const bool full = runs.size() >= static_cast<size_t>(kMaxRunsPerParagraph);
    // A new run starts for the first character, after an image run, or when the format changed;
    // once the cap is reached, no new run is opened.
    if (runs.empty() || (!full && (runs.back().image >= 0 || !(runs.back().format == current_)))) {
      runs.emplace_back();
      runs.back().format = current_;
    }
    // Past the cap the text goes on in the last run's format: laying out one paragraph
    // costs far more than linear time in its format changes.
    if (runs.back().image >= 0) return;
    AppendUtf8(runs.back().text, c);
  }

  // ---- fonts and colours ----

  struct FontEntry {
    std::string name;
    int charset = -1;
    int codePage = 0;
  };

  const FontEntry *CurrentFont() const {
    // The group's \f font, else the \deff font; null when that number is not in the table.
    const int number = stack_.back().font >= 0 ? stack_.back().font : defaultFont_;
    const auto it = fonts_.find(number);
    return it == fonts_.end() ? nullptr : &it->second;
  }

  static bool IsSymbolFont(const FontEntry &f) {
    // Charset 2, the name "Symbol", or a Wingdings name each make a font a symbol font.
    return f.charset == 2 || f.name == "Symbol" || IsWingdings(f);
  }
  // Matches any name beginning with "Wingdings".
  static bool IsWingdings(const FontEntry &f) { return f.name.rfind("Wingdings", 0) == 0; }

  void FinishFont() {
    // Does nothing unless \f opened an entry, so repeated ';' or group closes finish a font only
    // once.
    if (!fontOpen_) return;
    fontOpen_ = false;
    std::string name = font_.name;
    while (!name.empty() && name.back() == ' ')
      name.pop_back();
    // The first definition of a font number wins and the table stops growing at 4096 fonts; either
    // way the pending entry is cleared below.
    if (fonts_.size() < 4096 && !fonts_.count(font_.number)) {
      fonts_[font_.number] = FontEntry{name, font_.charset, fontCodePage_};
      doc_.fonts.push_back(rtf::Font{font_.number, name, font_.charset});
    }
    font_ = {};
    fontCodePage_ = 0;
    // A font defined after text in it was formatted changes the name that text resolves to.
    fmtDirty_ = true;
  }

  Color ColorAt(int index) const {
    // Out-of-range indices, including -1 for no colour, give a default Color.
    if (index < 0 || index >= static_cast<int>(doc_.colors.size())) return Color{};
    return doc_.colors[static_cast<size_t>(index)];
  }

  CharFormat Resolve() const {
    const State &s = stack_.back();
    CharFormat f;
    f.bold = s.bold;
    f.italic = s.italic;
    f.underline = s.underline;
    f.strike = s.strike;
    f.vertical = s.vertical;
    f.halfPoints = s.halfPoints;
    f.color = ColorAt(s.color);
    // Background index 0 counts as no background, and so does -1.
    f.background = s.background > 0 ? ColorAt(s.background) : Color{};
    if (const FontEntry *font = CurrentFont()) f.fontName = font->name;
    return f;
  }

  // ---- pictures ----

  enum class PictureType { None, Png, Jpeg, Other };
  struct Picture {
    PictureType type = PictureType::None;
    std::string data;
    int picw = 0, pich = 0, goalW = 0, goalH = 0, scaleX = 100, scaleY = 100;
  };

  void FinishPicture(State &parent) {
    // Any half-read hex digit is discarded with the picture.
    nibble_ = -1;
    Picture pic = std::move(picture_);
    picture_ = {};
    // Only PNG and JPEG pictures become images; other formats and empty data are dropped.
    if (pic.type != PictureType::Png && pic.type != PictureType::Jpeg) return;
    if (pic.data.empty() || overflow_ > 0) return;
    // Pictures inside other destinations are dropped, as are those beyond the paragraph's run cap.
    if (parent.dest != Dest::Normal && parent.dest != Dest::ShapeInst) return;
    if (paragraph_.runs.size() >= static_cast<size_t>(kMaxRunsPerParagraph)) return;
    Image image;
    image.type = pic.type == PictureType::Png ? Image::Type::Png : Image::Type::Jpeg;
    image.data = std::move(pic.data);
    // Goal sizes are twips; without them \picw/\pich give the picture's own pixels (at 96 dpi).
    const long long w = pic.goalW > 0 ? pic.goalW : pic.picw * 15LL;
    const long long h = pic.goalH > 0 ? pic.goalH : pic.pich * 15LL;
    // Each side is capped at kMaxTwips.
    image.widthTwips = static_cast<int>(std::min<long long>(w * pic.scaleX / 100, kMaxTwips));
    image.heightTwips = static_cast<int>(std::min<long long>(h * pic.scaleY / 100, kMaxTwips));
    doc_.images.push_back(std::move(image));
    rtf::Run run;
    if (fmtDirty_) {
      current_ = Resolve();
      fmtDirty_ = false;
    }
    run.format = current_;
    // The run points at its image by index into doc_.images and carries the current character
    // format.
    run.image = static_cast<int>(doc_.images.size() - 1);
    paragraph_.runs.push_back(std::move(run));
  }

  // ---- paragraphs and tables ----

  ListMark MarkFor(const State &s) {
    ListMark mark;
    // Every paragraph end consumes the written mark, whether or not it is used.
    const bool written = markSeen_;
    std::string text = mark_;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
      text.pop_back();
    // Trailing spaces and tabs and leading spaces are trimmed from the written mark.
    const size_t lead = text.find_first_not_of(' ');
    text.erase(0, lead == std::string::npos ? text.size() : lead);
    markSeen_ = false;
    mark_.clear();
    // A \ls list takes priority, then old-style \pn numbering, then a written mark alone.
    if (s.ls > 0) {
      mark.present = true;
      mark.listId = s.ls;
      mark.level = s.ilvl;
      const auto over = lsToList_.find(s.ls);
      // Resolves override number to list id to per-level formats; if any step is missing, the kind
      // is guessed from the written text.
      const auto def = over == lsToList_.end() ? lists_.end() : lists_.find(over->second);
      if (def != lists_.end() && s.ilvl < static_cast<int>(def->second.size())) {
        const int nfc = def->second[static_cast<size_t>(s.ilvl)];
        // Format 255 means the level shows no mark.
        if (nfc == 255) mark.present = false;
        mark.kind = KindFromNfc(nfc);
      } else {
        mark.kind = KindFromMarkText(text);
      }
    } else if (s.pn.level == PnInfo::Level::Bullet || s.pn.level == PnInfo::Level::Body) {
      mark.present = true;
      mark.level = s.pn.outline;
      mark.kind = s.pn.level == PnInfo::Level::Bullet ? ListKind::Bullet : s.pn.kind;
      // A \pn bullet with no written mark uses its \pntxtb text.
      if (!written && s.pn.level == PnInfo::Level::Bullet) text = s.pn.before;
    } else if (written && !text.empty()) {
      mark.present = true;
      mark.kind = KindFromMarkText(text);
    }
    if (mark.present) mark.text = std::move(text);
    return mark;
  }

  void EndParagraph(bool intoCell) {
    const State &s = Top();
    Paragraph p = std::move(paragraph_);
    paragraph_ = {};
    p.format = s.para;
    p.list = MarkFor(s);
    // Paragraphs inside a table go to the current cell; \cell decides when they move on.
    if (intoCell || s.inTable) {
      cell_.paragraphs.push_back(std::move(p));
      return;
    }
    // A paragraph outside a table first flushes any table still being built, so the table appears
    // before it.
    CloseTable();
    doc_.blocks.emplace_back(std::move(p));
  }

  void EndCell() {
    // "{\pard\intbl text\par}\cell" ends its paragraph before the cell mark: no empty one.
    if (paragraph_.runs.empty() && !markSeen_ && !cell_.paragraphs.empty())
      paragraph_ = {};
    else
      EndParagraph(true);
    // Cells beyond the column limit have their paragraphs merged into the last kept cell.
    if (static_cast<int>(row_.cells.size()) >= kMaxTableColumns) {
      auto &last = row_.cells.back().paragraphs;
      for (auto &p : cell_.paragraphs)
        last.push_back(std::move(p));
    } else {
      row_.cells.push_back(std::move(cell_));
    }
    cell_ = {};
  }

  void EndRow() {
    // A row end also closes a cell still open, then drops rows that have no cells.
    if (!cell_.paragraphs.empty() || !paragraph_.runs.empty()) EndCell();
    if (row_.cells.empty()) return;
    // Each row keeps the \cellx edges in force when it ends; \trowd clears them for the next row.
    row_.cellRightEdges = rowEdges_;
    table_.rows.push_back(std::move(row_));
    row_ = {};
  }

  void CloseTable() {
    // Flushes any unfinished row, then emits the table only if it has rows.
    if (!cell_.paragraphs.empty() || !row_.cells.empty()) EndRow();
    if (table_.rows.empty()) return;
    doc_.blocks.emplace_back(std::move(table_));
    table_ = {};
  }

  void Finish() {
    // Cleared so the closing steps run even when the input ended inside too-deep nesting.
    overflow_ = 0;
    // A trailing paragraph is kept if it has runs or a written list mark.
    if (!paragraph_.runs.empty() || markSeen_) EndParagraph(false);
    CloseTable();
    for (const auto &[number, font] : fonts_)
      if (number == defaultFont_) doc_.defaultFontName = font.name;
  }

  std::string_view in_;
  size_t pos_ = 0;
  std::vector<State> stack_;
  // Number of open groups beyond the depth limit; while nonzero, only braces and \bin are
  // processed.
  int overflow_ = 0;
  long long openedGroups_ = 0;
  int skip_ = 0;
  char32_t highSurrogate_ = 0;
  int codePage_ = 1250; // text without \ansicpg was written on this system, in its code page
  int defaultFont_ = 0;
  Document doc_;

  rtf::Font font_;
  bool fontOpen_ = false;
  // \cpg of the font being read; copied into its entry by FinishFont.
  int fontCodePage_ = 0;
  std::unordered_map<int, FontEntry> fonts_;
  Color color_;

  // current_ is the format resolved from the top State; it is stale while this flag is set.
  bool fmtDirty_ = true;
  CharFormat current_;
  Paragraph paragraph_;
  std::string mark_;
  // True once a \listtext or \pntext group has closed before the next paragraph end.
  bool markSeen_ = false;

  struct ListDef {
    int id = 0;
    std::vector<int> nfc;
  } listDef_;
  // Maps \listid to the number format of each level.
  std::unordered_map<int, std::vector<int>> lists_;
  // Maps an \ls override number to the \listid it overrides.
  std::unordered_map<int, int> lsToList_;
  int overrideListId_ = 0;

  Picture picture_;
  // First hex digit of a picture byte still waiting for its second, or -1.
  int nibble_ = -1;
  ParaFormat::TabKind tabKind_ = ParaFormat::TabKind::Left;

  std::vector<int> rowEdges_;
  TableCell cell_;
  TableRow row_;
  Table table_;
};

void AppendPlain(std::string &out, const Paragraph &p) { out += p.PlainText(); }

} // namespace

std::string Paragraph::PlainText() const {
  std::string out;
  // A list mark is written before the text, followed by a tab.
  if (list.present && !list.text.empty()) {
    out += list.text;
    out += '\t';
  }
  for (const Run &run : runs) {
    if (run.image >= 0) {
      AppendUtf8(out, kObjectReplacement);
      continue;
    }
    for (size_t i = 0; i < run.text.size(); ++i) {
      // U+2028 (E2 80 A8), the line break inside a paragraph
      if (run.text.compare(i, 3, "\xE2\x80\xA8") == 0) {
        out += '\n';
        i += 2;
      } else {
        out += run.text[i];
      }
    }
  }
  return out;
}

std::string Document::PlainText() const {
  std::string out;
  bool first = true;
  for (const Block &block : blocks) {
    // Blocks are separated by '\n', as are table rows; cells are separated by tabs and a cell's
    // paragraphs by spaces.
    if (!first) out += '\n';
    first = false;
    if (const auto *p = std::get_if<Paragraph>(&block)) {
      AppendPlain(out, *p);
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
          AppendPlain(out, cells[c].paragraphs[i]);
        }
      }
    }
  }
  return out;
}

Document ReadRtf(std::string_view bytes) { return Reader(bytes).Read(); }

std::string NormaliseLineBreaks(std::string_view text) {
  // Everything from the first NUL onward is dropped.
  text = text.substr(0, text.find('\0'));
  std::string out;
  out.reserve(text.size() + 2);
  size_t i = 0;
  while (i < text.size()) {
    // CR, LF and CRLF each become CRLF: "\r\r\n" turns into two line breaks. Text whose last line
    // has no terminator gets one; empty text stays empty.
    const size_t end = text.find_first_of("\r\n", i);
    if (end == std::string_view::npos) {
      out.append(text.substr(i));
      out += "\r\n";
      break;
    }
    out.append(text.substr(i, end - i));
    out += "\r\n";
    i = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return out;
}

bool IsRichText(std::string_view text) {
  static constexpr std::string_view kMagic = "{\\rtf";
  if (text.size() < kMagic.size()) return false;
  for (size_t i = 0; i < kMagic.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != kMagic[i]) return false;
  return true;
}

} // namespace velloran::rtf
