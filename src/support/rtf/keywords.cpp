/*
 * Maps control-word names to the Kw kinds the reader acts on, and says which kinds are still read
 * when a \* marks their group as ignorable. The name table is built once and searched by Keyword;
 * ReadAfterIgnorable takes the Kw that Keyword returns and answers from a fixed switch, with no
 * table of its own.
 */
#include "support/rtf/keywords.h"

#include <unordered_map>

namespace velloran::rtf {
namespace {

// Built on the first call and kept for the rest of the program. C++ runs that first initialisation
// once, even when several threads call at the same moment. The keys view string literals, which
// live as long as the program, so no key outlives its text.
const std::unordered_map<std::string_view, Kw> &Keywords() {
  // Several names share one kind because the reader treats them alike. \page, \sect and \column
  // end a paragraph as \par does, and every underline style is Ul. \chcbpat is \cb, \qd is \qj,
  // \lin and \rin are \li and \ri, and \tb is \tx. The metafile and old bitmap picture words are
  // all OtherBlip. Matching is exact and case-sensitive, so "B" is not "b".
  static const std::unordered_map<std::string_view, Kw> table = {
      {"fonttbl", Kw::FontTable},
      {"colortbl", Kw::ColorTable},
      // Destinations whose text is not part of the body: document properties, headers
      // and footers, notes, index and bookmark marks, embedded objects, fallbacks for
      // readers that know less than this one.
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
      {"objdata", Kw::SkipDest},
      {"objclass", Kw::SkipDest},
      {"nonshppict", Kw::SkipDest},
      {"nonesttables", Kw::SkipDest},
      {"shprslt", Kw::SkipDest},
      {"sn", Kw::SkipDest},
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
      {"leveltext", Kw::LevelText},
      {"levelnumbers", Kw::SkipDest},
      {"pnseclvl", Kw::SkipDest},
      {"do", Kw::SkipDest},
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
      {"shptxt", Kw::ShpTxt},
      {"field", Kw::Field},
      {"fldinst", Kw::FldInst},
      {"fldrslt", Kw::FldRslt},
      {"upr", Kw::Upr},
      {"ud", Kw::Ud},
      {"nesttableprops", Kw::NestTableProps},
      {"ansicpg", Kw::AnsiCpg},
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
      {"page", Kw::Par},
      {"sect", Kw::Par},
      {"column", Kw::Par},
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
      {"ltrmark", Kw::LtrMark},
      {"rtlmark", Kw::RtlMark},
      {"chftn", Kw::Chftn},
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
      {"striked", Kw::Strike},
      {"v", Kw::V},
      {"super", Kw::Super},
      {"sub", Kw::Sub},
      {"nosupersub", Kw::NoSuperSub},
      {"up", Kw::Up},
      {"dn", Kw::Dn},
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
      {"pnstart", Kw::PnStart},
      {"listid", Kw::ListId},
      {"levelnfc", Kw::LevelNfc},
      {"levelnfcn", Kw::LevelNfc},
      {"levelstartat", Kw::LevelStartAt},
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

} // namespace

// The table holds bare names without their numeric parameter, so \fs24 is found as "fs". Any name
// not in the table, an empty one included, gives Kw::Unknown.
Kw Keyword(std::string_view name) {
  const auto found = Keywords().find(name);
  return found == Keywords().end() ? Kw::Unknown : found->second;
}

bool ReadAfterIgnorable(Kw kw) {
  switch (kw) {
  case Kw::Pn:
  case Kw::PnTxtb:
  case Kw::PnTxta:
  case Kw::ListTable:
  case Kw::ListOverrideTable:
  case Kw::ShpPict:
  case Kw::ShpInst:
  case Kw::FldInst:
  case Kw::FldRslt:
  case Kw::Ud:
  case Kw::NestTableProps:
    return true;
  default:
    return false;
  }
}

} // namespace velloran::rtf
