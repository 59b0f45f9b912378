// A single-pass RTF interpreter over the tokenizer's tokens. It keeps an explicit stack of
// group states (no recursion, so nesting depth is only a counter), sends each group's
// text to the destination the group names, and writes into the document model as it
// goes. Literal bytes and \'xx escapes are gathered and decoded together, so the two
// bytes of an East-Asian character may come from either.
#include "support/rtf/reader.h"

#include "support/cp1250.h"
#include "support/rtf/codepage.h"
#include "support/rtf/keywords.h"
#include "support/rtf/numbering.h"
#include "support/rtf/tokenizer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <unordered_map>

namespace velloran::rtf {
namespace {

constexpr int kMaxTwips = 31680;     // 22 inches, the largest page a word processor offers
constexpr int kMaxHalfPoints = 3276; // 1638 points
constexpr int kMaxSkipCount = 64;    // \ucN: no producer needs more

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
  FieldInst,
  Upr,
  NestTableProps,
  LevelText,
};

// Old-style (\pn) list numbering, a paragraph property.
struct PnInfo {
  enum class Level { None, Bullet, Body, Continue } level = Level::None;
  ListKind kind = ListKind::Decimal;
  int outline = 0;
  int start = 1;
  std::string before; // \pntxtb, the bullet character for bullets
  std::string after;  // \pntxta, what follows a number
};

struct State {
  Dest dest = Dest::Normal;
  Dest outer = Dest::Normal;  // where \ud and \fldrslt send their text
  bool ignorableNext = false; // after \*
  // character properties
  bool bold = false, italic = false, underline = false, strike = false, hidden = false;
  int vertical = 0;
  int font = -1;
  int halfPoints = 24;
  int color = -1;
  int background = -1;
  int uc = 1;
  int field = -1; // index into the reader's open fields
  std::string link;
  // paragraph properties
  ParaFormat para;
  int itap = 0; // table nesting of the paragraph
  int ls = 0;
  int ilvl = 0;
  PnInfo pn;
};

std::string WordText(const Token &t) {
  std::string text(t.text);
  if (t.hasParam) text += std::to_string(t.param);
  return text;
}

class Reader {
  // The row definition (\trowd to the last \cellx) lasts until the next \trowd.
  struct CellDef {
    bool mergedLeft = false, mergedUp = false;
    std::uint8_t borders = 0;
    TableCell::VerticalAlign verticalAlign = TableCell::VerticalAlign::Top;
    int shading = 0; // index into the colour table; 0 for none
  };
  struct RowDef {
    std::vector<int> edges;
    std::vector<CellDef> cells;
    CellDef next; // the cell whose \cellx is still to come
    int gap = -1;
    std::uint8_t side = 0;    // the side of `next` whose border the next line style draws
    Kw rowSide = Kw::Unknown; // or the row's border it draws
    std::set<Kw> rowBorders;  // the row's borders that are drawn
  };

public:
  Reader(std::string_view in, const ReadLimits &limits) : tokens_(in), limits_(limits) {
    stack_.emplace_back();
  }

  Document Read() {
    for (Token t = tokens_.Next(); t.kind != Token::Kind::End && !stopped_ && !ended_;
         t = tokens_.Next()) {
      switch (t.kind) {
      case Token::Kind::GroupStart:
        rawLead_ = false;
        Flush();
        skip_ = 0;
        OpenGroup();
        break;
      case Token::Kind::GroupEnd:
        rawLead_ = false;
        Flush();
        skip_ = 0;
        if (CloseGroup()) ended_ = true;
        break;
      case Token::Kind::Word:
        if (!TakeRawTrail(WordText(t))) ControlWord(t);
        break;
      case Token::Kind::Symbol:
        if (!TakeRawTrail(std::string_view(reinterpret_cast<const char *>(&t.byte), 1)))
          ControlSymbol(t.byte);
        break;
      case Token::Kind::Hex:
        if (TakeRawTrail("'")) {
          const char hex[] = "0123456789abcdef";
          const char digits[2] = {hex[t.byte >> 4], hex[t.byte & 15]};
          Text(std::string_view(digits, 2));
        } else if (skip_ > 0) {
          --skip_;
        } else if (Top().dest != Dest::Pict) {
          Bytes(std::string_view(reinterpret_cast<const char *>(&t.byte), 1));
        }
        break;
      case Token::Kind::Text:
        Text(t.text);
        break;
      case Token::Kind::Binary:
        rawLead_ = false;
        Flush();
        // Raw data: a picture's bytes, else nothing to show. It stands for one character
        // of a \u fallback.
        if (skip_ > 0) {
          --skip_;
        } else if (Top().dest == Dest::Pict) {
          picture_.data.append(t.text);
        }
        break;
      case Token::Kind::End:
        break;
      }
    }
    Flush();
    Finish();
    return std::move(doc_);
  }

private:
  struct ListLevel {
    int nfc = 0;
    int start = 1;
    int font = -1;
    std::string text; // \leveltext: its length, then text with level numbers as \'00..\'08
  };
  struct ListDef {
    int id = 0;
    std::vector<ListLevel> levels;
  };

  State &Top() { return stack_.back(); }
  const State &Top() const { return stack_.back(); }

  // ---- groups ----

  void OpenGroup() {
    if (static_cast<int>(stack_.size()) > kMaxGroupDepth) {
      // Deeper groups share the deepest state: their text is still read.
      ++overflow_;
      return;
    }
    State copy = Top();
    copy.ignorableNext = false;
    stack_.push_back(std::move(copy));
    ++openedGroups_;
  }

  // Returns true when the outermost group has closed: the document ends there.
  bool CloseGroup() {
    if (overflow_ > 0) {
      --overflow_;
      return false;
    }
    if (stack_.size() <= 1) return openedGroups_ > 0;
    State child = std::move(stack_.back());
    stack_.pop_back();
    State &parent = Top();
    fmtDirty_ = true;
    switch (child.dest) {
    case Dest::FontTable:
      FinishFont();
      break;
    case Dest::Pict:
      if (parent.dest != Dest::Pict) FinishPicture(parent);
      break;
    case Dest::ListText:
      if (parent.dest != Dest::ListText) markSeen_ = true;
      break;
    case Dest::Pn:
    case Dest::PnTextBefore:
    case Dest::PnTextAfter:
      // \pn settings live in their own group but describe the enclosing paragraph.
      if (parent.dest == Dest::Normal || parent.dest == Dest::Pn) parent.pn = child.pn;
      break;
    case Dest::List:
      if (parent.dest == Dest::ListTable && listDef_.id != 0) lists_[listDef_.id] = listDef_;
      break;
    default:
      break;
    }
    if (child.field > parent.field) {
      const auto &field = fields_[static_cast<size_t>(child.field)];
      if (!field.result && parent.dest == Dest::Normal) SymbolFieldText(field.instruction);
      fields_.resize(static_cast<size_t>(parent.field + 1));
    }
    if (stack_.size() == 1 && openedGroups_ > 0) {
      // The last brace of the document: read no further, ignore what trails it.
      stack_.back() = child;
      return true;
    }
    return false;
  }

  // ---- control words ----

  void ControlWord(const Token &t) {
    const Kw kw = Keyword(t.text);
    if (skip_ > 0 && kw != Kw::U) {
      // A control word stands for one character of the \u fallback text.
      --skip_;
      return;
    }
    Flush();
    State &s = Top();
    if (s.ignorableNext) {
      s.ignorableNext = false;
      if (!ReadAfterIgnorable(kw)) {
        s.dest = Dest::Skip;
        return;
      }
    }
    if (s.dest == Dest::Skip) return;
    Word(kw, t.hasParam, t.param);
  }

  void ControlSymbol(unsigned char c) {
    if (c == '*') {
      Flush();
      Top().ignorableNext = true;
      return;
    }
    if (skip_ > 0) {
      --skip_;
      return;
    }
    switch (c) {
    case '\\':
    case '{':
    case '}':
      // Literal bytes: in an East-Asian code page they may be the second byte of a
      // character.
      Bytes(std::string_view(reinterpret_cast<const char *>(&c), 1));
      return;
    default:
      break;
    }
    Flush();
    if (Top().dest == Dest::Skip) return;
    switch (c) {
    case '~':
      Emit("\xC2\xA0"); // no-break space
      break;
    case '_':
      Emit("\xE2\x80\x91"); // non-breaking hyphen
      break;
    case '-':
      Emit("\xC2\xAD"); // optional hyphen
      break;
    case '\t':
      Emit("\t");
      break;
    case '\r':
    case '\n':
      if (Top().dest == Dest::Normal) EndParagraph();
      break;
    default:
      break; // \| \: index marks
    }
  }

  static int Clamp(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

  void Word(Kw kw, bool hasParam, int param) {
    State &s = Top();
    const bool on = !hasParam || param != 0;
    switch (kw) {
    case Kw::Unknown:
      break;
    // destinations
    case Kw::FontTable:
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
      if (s.dest == Dest::Pict) {
        s.dest = Dest::Skip; // a picture inside a picture: nothing to show
      } else {
        s.dest = Dest::Pict;
        picture_ = {};
        nibble_ = -1;
      }
      break;
    case Kw::PnText:
    case Kw::ListText:
      s.dest = Dest::ListText;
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
      s.pn.after.clear();
      break;
    case Kw::ListTable:
      s.dest = Dest::ListTable;
      break;
    case Kw::List:
      if (s.dest == Dest::ListTable) {
        s.dest = Dest::List;
        listDef_ = {};
      }
      break;
    case Kw::ListLevel:
      if (s.dest == Dest::List) {
        s.dest = Dest::ListLevel;
        if (listDef_.levels.size() < 9) listDef_.levels.emplace_back();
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
    case Kw::ShpTxt:
      if (s.dest == Dest::ShapeInst || s.dest == Dest::Normal) s.dest = Dest::Normal;
      break;
    case Kw::ShpInst:
      if (s.dest == Dest::Normal) s.dest = Dest::ShapeInst;
      break;
    case Kw::Field:
      if (fields_.size() < 64) {
        fields_.emplace_back();
        s.field = static_cast<int>(fields_.size() - 1);
        s.outer = s.dest;
      }
      break;
    case Kw::FldInst:
      if (s.field >= 0) s.dest = Dest::FieldInst;
      break;
    case Kw::FldRslt:
      if (s.field >= 0) {
        s.dest = s.outer;
        fields_[static_cast<size_t>(s.field)].result = true;
        const std::string target =
            HyperlinkTarget(fields_[static_cast<size_t>(s.field)].instruction);
        if (!target.empty()) {
          s.link = target;
          fmtDirty_ = true;
        }
      }
      break;
    case Kw::Upr:
      // Two versions of the same text: the first for readers without Unicode, the one
      // in \ud for the others.
      s.outer = s.dest;
      s.dest = Dest::Upr;
      break;
    case Kw::Ud:
      if (s.dest == Dest::Upr) s.dest = s.outer;
      break;
    case Kw::NestTableProps:
      s.dest = Dest::NestTableProps;
      break;
    // document
    case Kw::AnsiCpg:
      if (hasParam && param > 0) codePage_ = param;
      break;
    case Kw::Mac:
      codePage_ = 10000;
      break;
    case Kw::Pc:
      codePage_ = 437;
      break;
    case Kw::Pca:
      codePage_ = 850;
      break;
    case Kw::Deff:
      if (hasParam) defaultFont_ = param;
      fmtDirty_ = true;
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
        FinishFont();
        font_ = {};
        font_.number = param;
        fontOpen_ = true;
      } else if (s.dest == Dest::ListLevel) {
        if (!listDef_.levels.empty()) listDef_.levels.back().font = param;
      } else {
        s.font = param;
        fmtDirty_ = true;
      }
      break;
    case Kw::FCharset:
      if (s.dest == Dest::FontTable) font_.charset = param;
      break;
    case Kw::Cpg:
      if (s.dest == Dest::FontTable) font_.codePage = param;
      break;
    case Kw::Red:
    case Kw::Green:
    case Kw::Blue:
      if (s.dest == Dest::ColorTable) {
        const auto v = static_cast<std::uint8_t>(Clamp(param, 0, 255));
        color_.automatic = false;
        (kw == Kw::Red ? color_.red : kw == Kw::Green ? color_.green : color_.blue) = v;
      }
      break;
    // characters
    case Kw::Par:
      if (s.dest == Dest::Normal) EndParagraph();
      break;
    case Kw::Line:
      Emit(kLineSeparator);
      break;
    case Kw::Tab:
      Emit("\t");
      break;
    case Kw::Bullet:
      Emit("\xE2\x80\xA2");
      break;
    case Kw::EnDash:
      Emit("\xE2\x80\x93");
      break;
    case Kw::EmDash:
      Emit("\xE2\x80\x94");
      break;
    case Kw::LQuote:
      Emit("\xE2\x80\x98");
      break;
    case Kw::RQuote:
      Emit("\xE2\x80\x99");
      break;
    case Kw::LDblQuote:
      Emit("\xE2\x80\x9C");
      break;
    case Kw::RDblQuote:
      Emit("\xE2\x80\x9D");
      break;
    case Kw::EmSpace:
      Emit("\xE2\x80\x83");
      break;
    case Kw::EnSpace:
      Emit("\xE2\x80\x82");
      break;
    case Kw::QmSpace:
      Emit("\xE2\x80\x85");
      break;
    case Kw::Zwj:
      Emit("\xE2\x80\x8D");
      break;
    case Kw::Zwnj:
      Emit("\xE2\x80\x8C");
      break;
    case Kw::LtrMark:
      Emit("\xE2\x80\x8E");
      break;
    case Kw::RtlMark:
      Emit("\xE2\x80\x8F");
      break;
    case Kw::Chftn:
      // The note's number where it is cited; the note itself is not part of the body.
      // Endnotes count apart from footnotes, in small Roman numerals.
      if (s.dest == Dest::Normal)
        Emit(CitesEndnote() ? Roman(++endnotes_, false) : std::to_string(++footnotes_));
      break;
    // character format
    case Kw::Plain:
      s.bold = s.italic = s.underline = s.strike = s.hidden = false;
      s.vertical = 0;
      s.font = -1;
      s.halfPoints = 24;
      s.color = s.background = -1;
      fmtDirty_ = true;
      break;
    case Kw::B:
      s.bold = on;
      fmtDirty_ = true;
      break;
    case Kw::I:
      s.italic = on;
      fmtDirty_ = true;
      break;
    case Kw::Ul:
      s.underline = on;
      fmtDirty_ = true;
      break;
    case Kw::UlNone:
      s.underline = false;
      fmtDirty_ = true;
      break;
    case Kw::Strike:
      s.strike = on;
      fmtDirty_ = true;
      break;
    case Kw::V:
      s.hidden = on;
      break;
    case Kw::Super:
      s.vertical = 1;
      fmtDirty_ = true;
      break;
    case Kw::Sub:
      s.vertical = -1;
      fmtDirty_ = true;
      break;
    case Kw::NoSuperSub:
      s.vertical = 0;
      fmtDirty_ = true;
      break;
    case Kw::Up:
    case Kw::Dn:
      // Raised or lowered text, as office suites write superscripts and subscripts.
      s.vertical = !hasParam || param > 0 ? (kw == Kw::Up ? 1 : -1) : 0;
      fmtDirty_ = true;
      break;
    case Kw::Fs:
      s.halfPoints = hasParam ? Clamp(param, 2, kMaxHalfPoints) : 24;
      fmtDirty_ = true;
      break;
    case Kw::Cf:
      s.color = param;
      fmtDirty_ = true;
      break;
    case Kw::Cb:
    case Kw::Highlight:
      s.background = param;
      fmtDirty_ = true;
      break;
    // paragraph format
    case Kw::Pard:
      s.para = {};
      s.itap = 0;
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
      tabKind_ = ParaFormat::TabKind::Right;
      break;
    case Kw::Tqc:
      tabKind_ = ParaFormat::TabKind::Center;
      break;
    case Kw::Tqdec:
      tabKind_ = ParaFormat::TabKind::Decimal;
      break;
    case Kw::Tx:
      if (s.para.tabs.size() < 64) s.para.tabs.push_back({Clamp(param, 0, kMaxTwips), tabKind_});
      tabKind_ = ParaFormat::TabKind::Left;
      break;
    case Kw::InTbl:
      s.itap = std::max(s.itap, 1);
      break;
    case Kw::Itap:
      s.itap = Clamp(param, 0, kMaxGroupDepth);
      break;
    case Kw::Ls:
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
    case Kw::PnStart:
      s.pn.start = Clamp(param, 0, 100000);
      break;
    // list table
    case Kw::ListId:
      if (s.dest == Dest::List)
        listDef_.id = param;
      else if (s.dest == Dest::ListOverride)
        overrideListId_ = param;
      break;
    case Kw::LevelNfc:
      if (s.dest == Dest::ListLevel && !listDef_.levels.empty()) listDef_.levels.back().nfc = param;
      break;
    case Kw::LevelStartAt:
      if (s.dest == Dest::ListLevel && !listDef_.levels.empty())
        listDef_.levels.back().start = Clamp(param, 0, 100000);
      break;
    case Kw::LevelText:
      s.dest = s.dest == Dest::ListLevel ? Dest::LevelText : Dest::Skip;
      break;
    // tables
    case Kw::Trowd:
      if (RowDef *def = DefinitionFor(s)) *def = {};
      break;
    case Kw::Cellx:
      if (RowDef *def = DefinitionFor(s)) {
        if (static_cast<int>(def->edges.size()) < kMaxTableColumns) {
          def->edges.push_back(Clamp(param, -kMaxTwips, 10 * kMaxTwips));
          def->cells.push_back(def->next);
        }
        def->next = {};
        def->side = 0;
        def->rowSide = Kw::Unknown;
      }
      break;
    case Kw::TrGaph:
      if (RowDef *def = DefinitionFor(s)) def->gap = Clamp(param, 0, kMaxTwips);
      break;
    case Kw::ClMrg:
      if (RowDef *def = DefinitionFor(s)) def->next.mergedLeft = true;
      break;
    case Kw::ClVMrg:
      if (RowDef *def = DefinitionFor(s)) def->next.mergedUp = true;
      break;
    case Kw::ClVertAlT:
    case Kw::ClVertAlC:
    case Kw::ClVertAlB:
      if (RowDef *def = DefinitionFor(s))
        def->next.verticalAlign = kw == Kw::ClVertAlT   ? TableCell::VerticalAlign::Top
                                  : kw == Kw::ClVertAlC ? TableCell::VerticalAlign::Center
                                                        : TableCell::VerticalAlign::Bottom;
      break;
    case Kw::ClCbPat:
      if (RowDef *def = DefinitionFor(s)) def->next.shading = param;
      break;
    case Kw::CellBorderTop:
    case Kw::CellBorderLeft:
    case Kw::CellBorderBottom:
    case Kw::CellBorderRight:
      if (RowDef *def = DefinitionFor(s)) {
        def->side = kw == Kw::CellBorderTop      ? kTopBorder
                    : kw == Kw::CellBorderLeft   ? kLeftBorder
                    : kw == Kw::CellBorderBottom ? kBottomBorder
                                                 : kRightBorder;
        def->rowSide = Kw::Unknown;
      }
      break;
    case Kw::RowBorderTop:
    case Kw::RowBorderLeft:
    case Kw::RowBorderBottom:
    case Kw::RowBorderRight:
    case Kw::RowBorderInside:
    case Kw::RowBorderBetween:
      if (RowDef *def = DefinitionFor(s)) {
        def->side = 0;
        def->rowSide = kw;
      }
      break;
    case Kw::OtherBorder:
      if (RowDef *def = DefinitionFor(s)) {
        def->side = 0;
        def->rowSide = Kw::Unknown;
      }
      break;
    case Kw::BorderLine:
      if (RowDef *def = DefinitionFor(s)) {
        def->next.borders |= def->side;
        if (def->rowSide != Kw::Unknown) def->rowBorders.insert(def->rowSide);
      }
      break;
    case Kw::Cell:
      if (s.dest == Dest::Normal) EndCell();
      break;
    case Kw::Row:
      if (s.dest == Dest::Normal) EndRow();
      break;
    case Kw::NestCell:
      if (s.dest == Dest::Normal) EndNestedCell();
      break;
    case Kw::NestRow:
      if (s.dest == Dest::Normal || s.dest == Dest::NestTableProps) EndNestedRow();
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
      picture_.scaleX = Clamp(param, 1, 1000);
      break;
    case Kw::PicScaleY:
      picture_.scaleY = Clamp(param, 1, 1000);
      break;
    }
  }

  // Whether the note group that follows a citation mark is an endnote (\ftnalt). Only a
  // few tokens ahead are looked at: the note follows its citation at once.
  bool CitesEndnote() const {
    Tokenizer ahead = tokens_;
    bool inNote = false;
    for (int budget = 0; budget < 64; ++budget) {
      const Token t = ahead.Next();
      if (t.kind == Token::Kind::End || t.kind == Token::Kind::Text) return false;
      if (t.kind != Token::Kind::Word) continue;
      if (t.text == "footnote")
        inNote = true;
      else if (inNote)
        return t.text == "ftnalt";
    }
    return false;
  }

  // ---- characters ----

  // Literal text bytes; the first ones may be the fallback of a \u.
  void Text(std::string_view bytes) {
    if (skip_ > 0) {
      const size_t n = std::min<size_t>(static_cast<size_t>(skip_), bytes.size());
      skip_ -= static_cast<int>(n);
      bytes.remove_prefix(n);
    }
    if (bytes.empty()) return;
    switch (Top().dest) {
    case Dest::Pict:
      PictureHex(bytes);
      return;
    case Dest::Skip:
    case Dest::Upr:
    case Dest::Pn:
    case Dest::ListTable:
    case Dest::List:
    case Dest::ListLevel:
    case Dest::ListOverrideTable:
    case Dest::ListOverride:
    case Dest::ShapeInst:
    case Dest::NestTableProps:
      return;
    case Dest::ColorTable:
      for (const char c : bytes)
        if (c == ';') {
          doc_.colors.push_back(color_);
          color_ = {};
        }
      return;
    default:
      Bytes(bytes);
      rawLead_ = EndsInLeadByte();
      return;
    }
  }

  // Whether the bytes gathered end with the first byte of a two-byte character. Some
  // East-Asian producers write such characters raw, and when the second byte is 0x5C it
  // looks like a backslash.
  bool EndsInLeadByte() const {
    if (pending_.empty() || pendingDecoder_.symbol != SymbolFont::None ||
        !IsMultiByteCodePage(pendingDecoder_.codePage) || pendingDecoder_.codePage == 65001)
      return false;
    size_t i = 0;
    while (i < pending_.size())
      i += IsLeadByte(pendingDecoder_.codePage, static_cast<unsigned char>(pending_[i])) ? 2 : 1;
    return i > pending_.size();
  }

  // After a raw lead byte the backslash was the character's second byte; what followed it
  // is text.
  bool TakeRawTrail(std::string_view following) {
    if (!rawLead_) return false;
    rawLead_ = false;
    pending_ += '\\';
    if (!following.empty()) Text(following);
    return true;
  }

  void PictureHex(std::string_view bytes) {
    for (const char c : bytes) {
      const int v = HexValue(c);
      if (v < 0) continue;
      if (nibble_ < 0) {
        nibble_ = v;
      } else {
        picture_.data += static_cast<char>(nibble_ * 16 + v);
        nibble_ = -1;
      }
    }
  }

  // Text bytes in the current font's code page, decoded when something else comes.
  void Bytes(std::string_view bytes) {
    const Dest dest = Top().dest;
    if (dest == Dest::FontTable) {
      for (const char c : bytes) {
        if (c == ';') {
          FinishFont();
        } else if (fontOpen_ && font_.rawName.size() < 256) {
          font_.rawName += c;
        }
      }
      return;
    }
    if (dest == Dest::Skip || dest == Dest::Upr || dest == Dest::Pict) return;
    const Decoder decoder = CurrentDecoder();
    if (!pending_.empty() && !(decoder == pendingDecoder_)) Flush();
    pendingDecoder_ = decoder;
    pending_.append(bytes);
  }

  void Flush() {
    if (pending_.empty()) return;
    decoded_.clear();
    if (pendingDecoder_.symbol != SymbolFont::None) {
      for (const char c : pending_)
        AppendUtf8(decoded_, SymbolChar(pendingDecoder_.symbol, static_cast<unsigned char>(c)));
    } else {
      DecodeCodePage(pendingDecoder_.codePage, pending_, decoded_);
    }
    pending_.clear();
    Emit(decoded_);
  }

  void UnicodeChar(int param) {
    Flush();
    const char32_t unit = static_cast<char32_t>(param < 0 ? param + 65536 : param) & 0xFFFF;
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
      // A symbol font's glyph in the private use area; producers also write it for bullets
      // in fonts that are no symbol fonts at all.
      const SymbolFont symbol = CurrentDecoder().symbol;
      c = SymbolChar(symbol == SymbolFont::None ? SymbolFont::Symbol : symbol,
                     static_cast<unsigned char>(unit - 0xF000));
    }
    highSurrogate_ = 0;
    if (c == 0 || c == 0xFFFE || c == 0xFFFF) return;
    std::string utf8;
    AppendUtf8(utf8, c);
    Emit(utf8);
  }

  // A SYMBOL field stored without its result shows the character it names, as the
  // author's program showed it.
  void SymbolFieldText(std::string_view instruction) {
    const auto field = ParseSymbolField(instruction);
    if (!field) return;
    Flush();
    std::string utf8;
    const SymbolFont symbol =
        field->font.empty() ? SymbolFont::None : SymbolFontOf(field->font, -1);
    if (!field->unicode && field->code < 256 && symbol != SymbolFont::None) {
      AppendUtf8(utf8, SymbolChar(symbol, static_cast<unsigned char>(field->code)));
    } else if (!field->unicode && field->code < 256) {
      const char byte = static_cast<char>(field->code);
      DecodeCodePage(codePage_, std::string_view(&byte, 1), utf8);
    } else if (field->code <= 0x10FFFF && (field->code < 0xD800 || field->code > 0xDFFF)) {
      AppendUtf8(utf8, static_cast<char32_t>(field->code));
    }
    Emit(utf8);
  }

  // Decoded text to the current destination.
  void Emit(std::string_view utf8) {
    highSurrogate_ = 0;
    State &s = Top();
    switch (s.dest) {
    case Dest::Normal:
      if (!s.hidden) AppendText(utf8);
      break;
    case Dest::ListText:
      for (const char c : utf8)
        if (c != '\t' && mark_.size() < 64) mark_ += c;
      break;
    case Dest::PnTextBefore:
      if (s.pn.before.size() < 64) s.pn.before.append(utf8.substr(0, 64));
      break;
    case Dest::PnTextAfter:
      if (s.pn.after.size() < 64) s.pn.after.append(utf8.substr(0, 64));
      break;
    case Dest::LevelText:
      if (!listDef_.levels.empty() && listDef_.levels.back().text.size() < 64)
        listDef_.levels.back().text.append(utf8);
      break;
    case Dest::FieldInst:
      if (s.field >= 0 && fields_[static_cast<size_t>(s.field)].instruction.size() < 4096)
        fields_[static_cast<size_t>(s.field)].instruction.append(utf8);
      break;
    default:
      break;
    }
  }

  void AppendText(std::string_view utf8) {
    std::string clean;
    // Control characters other than the tab have no place in a view.
    if (std::any_of(utf8.begin(), utf8.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t'; })) {
      for (const char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') clean += c;
      utf8 = clean;
    }
    if (utf8.empty() || stopped_) return;
    textBytes_ += utf8.size();
    if (textBytes_ > limits_.textBytes) {
      Stop();
      return;
    }
    if (fmtDirty_) {
      currentFormat_ = Intern(Resolve());
      fmtDirty_ = false;
    }
    auto &runs = paragraph_.runs;
    const bool full = runs.size() >= static_cast<size_t>(kMaxRunsPerParagraph);
    if (runs.empty() ||
        (!full && (runs.back().image >= 0 || runs.back().format != currentFormat_))) {
      runs.emplace_back();
      runs.back().format = currentFormat_;
    }
    // Past the cap the text goes on in the last run's format: laying out one paragraph
    // costs far more than linear time in its format changes.
    if (runs.back().image >= 0) return;
    runs.back().text.append(utf8);
  }

  // ---- fonts and colours ----

  struct FontEntry {
    std::string name;
    int charset = -1;
    int codePage = 0;
    SymbolFont symbol = SymbolFont::None;
  };

  struct Decoder {
    int codePage = 1252;
    SymbolFont symbol = SymbolFont::None;
    bool operator==(const Decoder &) const = default;
  };

  const FontEntry *CurrentFont() const {
    const int number = Top().font >= 0 ? Top().font : defaultFont_;
    const auto it = fonts_.find(number);
    return it == fonts_.end() ? nullptr : &it->second;
  }

  Decoder CurrentDecoder() const {
    if (Top().dest != Dest::Normal && Top().dest != Dest::ListText) {
      // Field instructions, list marks of old lists: the document's code page.
      const FontEntry *font = Top().dest == Dest::FieldInst ? nullptr : CurrentFont();
      return Decoder{font && font->codePage > 0 ? font->codePage : codePage_,
                     font ? font->symbol : SymbolFont::None};
    }
    const FontEntry *font = CurrentFont();
    if (!font) return Decoder{codePage_, SymbolFont::None};
    return Decoder{font->codePage > 0 ? font->codePage : codePage_, font->symbol};
  }

  void FinishFont() {
    if (!fontOpen_) return;
    fontOpen_ = false;
    // A font's name is written in the font's own code page.
    const int charsetPage = CharsetCodePage(font_.charset, codePage_);
    const int codePage = font_.codePage > 0 ? font_.codePage : charsetPage;
    std::string name;
    DecodeCodePage(codePage > 0 ? codePage : 1252, font_.rawName, name);
    while (!name.empty() && name.back() == ' ')
      name.pop_back();
    while (!name.empty() && name.front() == ' ')
      name.erase(0, 1);
    if (fonts_.size() < 4096 && !fonts_.count(font_.number)) {
      const SymbolFont symbol = SymbolFontOf(name, font_.charset);
      fonts_[font_.number] =
          FontEntry{name, font_.charset, symbol != SymbolFont::None ? 0 : codePage, symbol};
      doc_.fonts.push_back(rtf::Font{font_.number, name, font_.charset});
    }
    font_ = {};
    fmtDirty_ = true;
  }

  Color ColorAt(int index) const {
    if (index < 0 || index >= static_cast<int>(doc_.colors.size())) return Color{};
    return doc_.colors[static_cast<size_t>(index)];
  }

  CharFormat Resolve() const {
    const State &s = Top();
    CharFormat f;
    f.bold = s.bold;
    f.italic = s.italic;
    f.underline = s.underline;
    f.strike = s.strike;
    f.vertical = s.vertical;
    f.halfPoints = s.halfPoints;
    f.color = ColorAt(s.color);
    f.background = s.background > 0 ? ColorAt(s.background) : Color{};
    f.link = s.link;
    // Text of the symbol fonts this reader knows is written as Unicode symbols, which the
    // fonts themselves, where installed at all, may not hold at those code points.
    if (const FontEntry *font = CurrentFont();
        font && (font->symbol == SymbolFont::None || font->symbol == SymbolFont::Other))
      f.fontName = font->name;
    return f;
  }

  int Intern(const CharFormat &f) {
    if (doc_.charFormats[static_cast<size_t>(lastFormat_)] == f) return lastFormat_;
    for (size_t i = 0; i < doc_.charFormats.size(); ++i) {
      if (doc_.charFormats[i] == f) return lastFormat_ = static_cast<int>(i);
      if (i >= 64) break; // a hostile file's formats are not searched every time
    }
    const auto it = charFormatIndex_.find(Key(f));
    if (it != charFormatIndex_.end()) return lastFormat_ = it->second;
    doc_.charFormats.push_back(f);
    lastFormat_ = static_cast<int>(doc_.charFormats.size() - 1);
    charFormatIndex_.emplace(Key(f), lastFormat_);
    return lastFormat_;
  }

  static std::string Key(const CharFormat &f) {
    std::string key = f.fontName;
    key += '\0';
    key += f.link;
    key += '\0';
    for (int v : {int(f.bold), int(f.italic), int(f.underline), int(f.strike), f.vertical,
                  f.halfPoints, int(f.color.automatic), int(f.color.red), int(f.color.green),
                  int(f.color.blue), int(f.background.automatic), int(f.background.red),
                  int(f.background.green), int(f.background.blue)}) {
      key += std::to_string(v);
      key += ',';
    }
    return key;
  }

  int InternPara(const ParaFormat &f) {
    if (doc_.paraFormats[static_cast<size_t>(lastPara_)] == f) return lastPara_;
    const size_t searched = std::min<size_t>(doc_.paraFormats.size(), 256);
    for (size_t i = 0; i < searched; ++i)
      if (doc_.paraFormats[i] == f) return lastPara_ = static_cast<int>(i);
    if (doc_.paraFormats.size() >= 100000) return lastPara_ = 0; // hostile: plain paragraphs
    doc_.paraFormats.push_back(f);
    return lastPara_ = static_cast<int>(doc_.paraFormats.size() - 1);
  }

  // ---- pictures ----

  enum class PictureType { None, Png, Jpeg, Other };
  struct Picture {
    PictureType type = PictureType::None;
    std::string data;
    int picw = 0, pich = 0, goalW = 0, goalH = 0, scaleX = 100, scaleY = 100;
  };

  void FinishPicture(State &parent) {
    nibble_ = -1;
    Picture pic = std::move(picture_);
    picture_ = {};
    if (pic.type == PictureType::None) return;
    // A shape's picture (\sv of \sn pib) stands in the shape's own place.
    if ((parent.dest != Dest::Normal && parent.dest != Dest::ShapeInst) || parent.hidden ||
        stopped_)
      return;
    if (paragraph_.runs.size() >= static_cast<size_t>(kMaxRunsPerParagraph)) return;
    Image image;
    if (pic.type == PictureType::Png || pic.type == PictureType::Jpeg) {
      if (pic.data.empty()) return;
      image.type = pic.type == PictureType::Png ? Image::Type::Png : Image::Type::Jpeg;
      image.data = std::move(pic.data);
    } else {
      image.type = Image::Type::Other;
    }
    textBytes_ += image.data.size();
    // Goal sizes are twips; without them \picw/\pich give the picture's own pixels (at 96 dpi).
    const long long w = pic.goalW > 0 ? pic.goalW : pic.picw * 15LL;
    const long long h = pic.goalH > 0 ? pic.goalH : pic.pich * 15LL;
    image.widthTwips = static_cast<int>(std::min<long long>(w * pic.scaleX / 100, kMaxTwips));
    image.heightTwips = static_cast<int>(std::min<long long>(h * pic.scaleY / 100, kMaxTwips));
    doc_.images.push_back(std::move(image));
    rtf::Run run;
    if (fmtDirty_) {
      currentFormat_ = Intern(Resolve());
      fmtDirty_ = false;
    }
    run.format = currentFormat_;
    run.image = static_cast<int>(doc_.images.size() - 1);
    paragraph_.runs.push_back(std::move(run));
  }

  // ---- paragraphs and tables ----

  // The mark of the paragraph being ended: as written in \listtext or \pntext, or as the
  // list numbers it.
  ListMark MarkFor(const State &s) {
    ListMark mark;
    const bool written = markSeen_;
    std::string text = mark_;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
      text.pop_back();
    const size_t lead = text.find_first_not_of(' ');
    text.erase(0, lead == std::string::npos ? text.size() : lead);
    markSeen_ = false;
    mark_.clear();
    if (s.ls > 0) {
      mark.present = true;
      mark.listId = s.ls;
      mark.level = s.ilvl;
      const auto over = lsToList_.find(s.ls);
      const auto def = lists_.find(over == lsToList_.end() ? s.ls : over->second);
      if (def != lists_.end() && s.ilvl < static_cast<int>(def->second.levels.size())) {
        // The list's own definition numbers the item, as word processors do; the mark text
        // written beside it is only for readers without lists, and some producers leave it
        // empty or stale.
        const ListLevel &level = def->second.levels[static_cast<size_t>(s.ilvl)];
        mark.kind = KindFromNfc(level.nfc);
        if (level.nfc == 255) {
          mark.present = written && !text.empty();
        } else {
          std::string rendered = Render(def->second, s.ilvl);
          if (!rendered.empty() || !written) text = std::move(rendered);
        }
      } else if (written && !text.empty()) {
        mark.kind = KindFromMarkText(text);
      } else {
        // A list the file does not define is no list. The old-style numbering beside a
        // list reference is there for readers without lists, and does not stand in for it.
        mark = {};
      }
    }
    if (!mark.present && s.pn.level != PnInfo::Level::None &&
        s.pn.level != PnInfo::Level::Continue && s.ls == 0) {
      mark = PnMark(s, written, std::move(text));
    } else if (!mark.present && s.ls == 0 && written && !text.empty()) {
      mark.present = true;
      mark.kind = KindFromMarkText(text);
    }
    if (mark.present) {
      if (mark.text.empty()) mark.text = std::move(text);
    } else {
      // Old-style numbering starts again after a paragraph outside the list.
      for (auto it = counters_.begin(); it != counters_.end();)
        it = it->first < 0 ? counters_.erase(it) : std::next(it);
    }
    return mark;
  }

  ListMark PnMark(const State &s, bool written, std::string text) {
    ListMark mark;
    mark.present = true;
    mark.level = s.pn.outline;
    mark.kind = s.pn.level == PnInfo::Level::Bullet ? ListKind::Bullet : s.pn.kind;
    if (!written) {
      if (s.pn.level == PnInfo::Level::Bullet)
        text = s.pn.before.empty() ? "\xE2\x80\xA2" : s.pn.before;
      else
        text = s.pn.before +
               Count(-1 - static_cast<int>(s.pn.kind), s.pn.outline, s.pn.start, s.pn.kind) +
               s.pn.after;
    }
    mark.text = std::move(text);
    return mark;
  }

  // The mark of the next item of a list level, from the level's template: its text, in
  // which \'00 to \'08 stand for the current numbers of levels 1 to 9.
  std::string Render(const ListDef &def, int level) {
    // Numbering belongs to the list, so that a list continued under another override, as
    // a nested list often is, goes on counting.
    auto &numbers = counters_[def.id];
    numbers.resize(9, 0);
    for (size_t deeper = static_cast<size_t>(level) + 1; deeper < numbers.size(); ++deeper)
      numbers[deeper] = 0;
    const ListLevel &current = def.levels[static_cast<size_t>(level)];
    int &n = numbers[static_cast<size_t>(level)];
    n = n == 0 ? current.start : n + 1;
    if (current.text.empty()) return {};
    std::string_view tmpl = current.text;
    tmpl.remove_prefix(1); // the template's length
    tmpl = tmpl.substr(0, tmpl.find(';'));
    const auto fontIt = fonts_.find(current.font);
    const SymbolFont symbol = fontIt == fonts_.end() ? SymbolFont::None : fontIt->second.symbol;
    std::string out;
    for (const char c : tmpl) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 9) {
        const size_t k = byte;
        if (k < def.levels.size()) {
          const int value = numbers[k] == 0 ? def.levels[k].start : numbers[k];
          const int nfc = def.levels[k].nfc;
          std::string number = NumberText(KindFromNfc(nfc), value);
          if (nfc == 22 && value < 10) number.insert(0, "0");
          if (KindFromNfc(nfc) != ListKind::Bullet) out += number;
        }
      } else if (byte < 0x20) {
        continue;
      } else if (symbol != SymbolFont::None && byte < 0x80) {
        AppendUtf8(out, SymbolChar(symbol, byte));
      } else {
        out += c;
      }
    }
    return out;
  }

  // The next number of a list level; deeper levels start again.
  std::string Count(int list, int level, int start, ListKind kind) {
    if (kind == ListKind::Bullet) return "\xE2\x80\xA2";
    auto &levels = counters_[list];
    levels.resize(static_cast<size_t>(level) + 1); // deeper levels start again
    int &n = levels[static_cast<size_t>(level)];
    n = n == 0 ? start : n + 1;
    return NumberText(kind, n);
  }

  Paragraph TakeParagraph() {
    const State &s = Top();
    Paragraph p = std::move(paragraph_);
    paragraph_ = {};
    p.format = InternPara(s.para);
    p.list = MarkFor(s);
    return p;
  }

  void EndParagraph() {
    if (stopped_) return;
    if (++paragraphs_ > limits_.paragraphs) {
      Stop();
      return;
    }
    const int itap = Top().itap;
    Paragraph p = TakeParagraph();
    if (itap >= 2) {
      nestedCell_.push_back(std::move(p));
    } else if (itap == 1) {
      CloseNestedTable();
      cell_.paragraphs.push_back(std::move(p));
    } else {
      CloseTable();
      doc_.blocks.emplace_back(std::move(p));
    }
  }

  void EndCell() {
    // "{\pard\intbl text\par}\cell" ends its paragraph before the cell mark: no empty one.
    if (paragraph_.runs.empty() && !markSeen_ && !cell_.paragraphs.empty()) {
      paragraph_ = {};
    } else {
      const int itap = Top().itap;
      Top().itap = 1;
      EndParagraph();
      Top().itap = itap;
    }
    CloseNestedTable();
    if (static_cast<int>(row_.cells.size()) >= kMaxTableColumns) {
      TableCell &last = row_.cells.back();
      for (auto &inner : cell_.tables) {
        inner.before += last.paragraphs.size();
        last.tables.push_back(std::move(inner));
      }
      for (auto &p : cell_.paragraphs)
        last.paragraphs.push_back(std::move(p));
    } else {
      row_.cells.push_back(std::move(cell_));
    }
    cell_ = {};
  }

  bool CellStarted() const {
    return !cell_.paragraphs.empty() || !cell_.tables.empty() || !paragraph_.runs.empty() ||
           !nestedTable_.rows.empty();
  }

  void EndRow() {
    if (!nestedRow_.empty()) EndNestedRow();
    if (CellStarted()) EndCell();
    if (row_.cells.empty()) return;
    ApplyDefinition(row_, rowDef_);
    table_.rows.push_back(std::move(row_));
    row_ = {};
  }

  // What the row definition says of the row's cells.
  void ApplyDefinition(TableRow &row, const RowDef &def) const {
    row.cellRightEdges = def.edges;
    row.gap = def.gap;
    for (size_t c = 0; c < row.cells.size() && c < def.cells.size(); ++c) {
      TableCell &cell = row.cells[c];
      cell.mergedLeft = def.cells[c].mergedLeft;
      cell.mergedUp = def.cells[c].mergedUp;
      cell.borders = def.cells[c].borders | RowBordersOf(def, c, row.cells.size());
      cell.verticalAlign = def.cells[c].verticalAlign;
      if (def.cells[c].shading > 0) cell.shading = ColorAt(def.cells[c].shading);
    }
  }

  // The sides of cell `c` (of `cells`) that the row's own borders draw: its outline, and
  // the lines between its cells and between it and the next row.
  static std::uint8_t RowBordersOf(const RowDef &def, size_t c, size_t cells) {
    const auto &drawn = def.rowBorders;
    const auto has = [&drawn](Kw kw) { return drawn.count(kw) > 0; };
    std::uint8_t sides = 0;
    if (has(Kw::RowBorderTop) || has(Kw::RowBorderInside)) sides |= kTopBorder;
    if (has(Kw::RowBorderBottom) || has(Kw::RowBorderInside)) sides |= kBottomBorder;
    if (has(Kw::RowBorderBetween) || (c == 0 && has(Kw::RowBorderLeft))) sides |= kLeftBorder;
    if (has(Kw::RowBorderBetween) || (c + 1 == cells && has(Kw::RowBorderRight)))
      sides |= kRightBorder;
    return sides;
  }

  void CloseTable() {
    if (!nestedRow_.empty() || !nestedCell_.empty()) EndNestedRow();
    if (CellStarted() || !row_.cells.empty()) EndRow();
    if (table_.rows.empty()) return;
    doc_.blocks.emplace_back(std::move(table_));
    table_ = {};
  }

  // A table inside a cell: its rows gather until the outer cell goes on or ends.
  void EndNestedCell() {
    if (!paragraph_.runs.empty() || markSeen_ || nestedCell_.empty()) {
      const int itap = Top().itap;
      Top().itap = 2;
      EndParagraph();
      Top().itap = itap;
    }
    if (static_cast<int>(nestedRow_.size()) >= kMaxTableColumns) {
      for (auto &p : nestedCell_)
        nestedRow_.back().push_back(std::move(p));
    } else {
      nestedRow_.push_back(std::move(nestedCell_));
    }
    nestedCell_ = {};
  }

  void EndNestedRow() {
    if (!nestedCell_.empty()) {
      nestedRow_.push_back(std::move(nestedCell_));
      nestedCell_ = {};
    }
    if (nestedRow_.empty()) return;
    TableRow row;
    for (auto &paragraphs : nestedRow_) {
      row.cells.emplace_back();
      row.cells.back().paragraphs = std::move(paragraphs);
    }
    nestedRow_.clear();
    ApplyDefinition(row, nestedRowDef_);
    nestedTable_.rows.push_back(std::move(row));
  }

  void CloseNestedTable() {
    if (!nestedRow_.empty() || !nestedCell_.empty()) EndNestedRow();
    if (nestedTable_.rows.empty()) return;
    cell_.tables.push_back(NestedTable{cell_.paragraphs.size(), std::move(nestedTable_)});
    nestedTable_ = {};
  }

  // The definition that table words in this destination describe: the row's, or in
  // \nesttableprops the inner table's row.
  RowDef *DefinitionFor(const State &s) {
    if (s.dest == Dest::Normal) return &rowDef_;
    if (s.dest == Dest::NestTableProps) return &nestedRowDef_;
    return nullptr;
  }

  // ---- the end ----

  // A limit was reached: the document ends here, with a notice in place of the rest.
  void Stop() {
    stopped_ = true;
    if (!paragraph_.runs.empty()) {
      Paragraph p = std::move(paragraph_);
      paragraph_ = {};
      p.format = InternPara(Top().para);
      doc_.blocks.emplace_back(std::move(p));
    }
    CloseTable();
    Paragraph notice;
    notice.notice = true;
    notice.runs.push_back(Run{std::string(kLimitNotice), 0, -1});
    doc_.blocks.emplace_back(std::move(notice));
  }

  void Finish() {
    overflow_ = 0;
    if (!stopped_ && (!paragraph_.runs.empty() || markSeen_)) EndParagraph();
    if (!stopped_) CloseTable();
    for (const auto &[number, font] : fonts_)
      if (number == defaultFont_) doc_.defaultFontName = font.name;
  }

  Tokenizer tokens_;
  ReadLimits limits_;
  std::vector<State> stack_;
  int overflow_ = 0;
  long long openedGroups_ = 0;
  bool stopped_ = false; // a limit ended the reading
  bool ended_ = false;   // the document's last brace has closed
  int skip_ = 0;
  char32_t highSurrogate_ = 0;
  int codePage_ = 1250; // text without \ansicpg was written on this system, in its code page
  int defaultFont_ = 0;
  Document doc_;
  size_t paragraphs_ = 0;
  size_t textBytes_ = 0;
  int footnotes_ = 0;
  int endnotes_ = 0;

  std::string pending_;  // text bytes not yet decoded
  bool rawLead_ = false; // pending_ ends in a lead byte that came as a literal byte
  Decoder pendingDecoder_;
  std::string decoded_;

  struct PendingFont {
    int number = 0;
    int charset = -1;
    int codePage = 0;
    std::string rawName;
  } font_;
  bool fontOpen_ = false;
  std::unordered_map<int, FontEntry> fonts_;
  Color color_;

  bool fmtDirty_ = true;
  int currentFormat_ = 0;
  int lastFormat_ = 0;
  int lastPara_ = 0;
  std::unordered_map<std::string, int> charFormatIndex_;
  Paragraph paragraph_;
  std::string mark_;
  bool markSeen_ = false;

  struct OpenField {
    std::string instruction;
    bool result = false; // whether the author's program stored what the field shows
  };
  std::vector<OpenField> fields_; // the fields being read, outermost first

  ListDef listDef_;
  std::unordered_map<int, ListDef> lists_;
  std::unordered_map<int, int> lsToList_;
  int overrideListId_ = 0;
  std::unordered_map<int, std::vector<int>> counters_;

  Picture picture_;
  int nibble_ = -1;
  ParaFormat::TabKind tabKind_ = ParaFormat::TabKind::Left;

  // The row definitions: the table's, and the one of a table inside a cell.
  RowDef rowDef_, nestedRowDef_;
  TableCell cell_;
  TableRow row_;
  Table table_;
  std::vector<Paragraph> nestedCell_;
  std::vector<std::vector<Paragraph>> nestedRow_;
  Table nestedTable_;
};

} // namespace

Document ReadRtf(std::string_view bytes, const ReadLimits &limits) {
  return Reader(bytes, limits).Read();
}

} // namespace velloran::rtf
