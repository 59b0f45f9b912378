// The control words the reader acts on, looked up by name.
#pragma once

#include <string_view>

namespace velloran::rtf {

enum class Kw {
  Unknown,
  // destinations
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
  ShpTxt,
  Field,
  FldInst,
  FldRslt,
  Upr,
  Ud,
  NestTableProps,
  // document
  AnsiCpg,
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
  LtrMark,
  RtlMark,
  Chftn,
  // character format
  Plain,
  B,
  I,
  Ul,
  UlNone,
  Strike,
  V,
  Super,
  Sub,
  NoSuperSub,
  Up,
  Dn,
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
  PnStart,
  // list table
  ListId,
  LevelNfc,
  LevelStartAt,
  LevelText,
  // tables
  Trowd,
  Cellx,
  TrGaph,
  ClMrg,
  ClVMrg,
  ClVertAlT,
  ClVertAlC,
  ClVertAlB,
  ClCbPat,
  CellBorderTop, // \clbrdrt: the border words that follow are a cell's top border
  CellBorderLeft,
  CellBorderBottom,
  CellBorderRight,
  RowBorderTop, // \trbrdrt: a row's border, for every cell of the row
  RowBorderLeft,
  RowBorderBottom,
  RowBorderRight,
  RowBorderInside,  // \trbrdrh: between rows
  RowBorderBetween, // \trbrdrv: between cells
  OtherBorder,      // a paragraph's border, not shown
  BorderLine,       // a border's line style: the border is drawn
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

/// The control word of a name; Kw::Unknown for names the reader ignores.
Kw Keyword(std::string_view name);

/// Destinations that may follow \* and are still read; any other \* group is skipped.
bool ReadAfterIgnorable(Kw kw);

} // namespace velloran::rtf
