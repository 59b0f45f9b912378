// The parts of the RTF reader on their own: the tokenizer, the code pages, list numbers and
// hyperlink targets.
#include "support/cp1250.h"
#include "support/rtf/codepage.h"
#include "support/rtf/numbering.h"
#include "support/rtf/tokenizer.h"

#include <gtest/gtest.h>

namespace velloran::rtf {
namespace {

// The tokens of an input, one short description each.
std::vector<std::string> Tokens(std::string_view input) {
  Tokenizer tokenizer(input);
  std::vector<std::string> out;
  for (Token t = tokenizer.Next(); t.kind != Token::Kind::End; t = tokenizer.Next()) {
    switch (t.kind) {
    case Token::Kind::GroupStart:
      out.push_back("{");
      break;
    case Token::Kind::GroupEnd:
      out.push_back("}");
      break;
    case Token::Kind::Word:
      out.push_back("\\" + std::string(t.text) + (t.hasParam ? std::to_string(t.param) : ""));
      break;
    case Token::Kind::Symbol:
      out.push_back("sym " + std::string(1, static_cast<char>(t.byte)));
      break;
    case Token::Kind::Hex:
      out.push_back("hex " + std::to_string(t.byte));
      break;
    case Token::Kind::Text:
      out.push_back("text " + std::string(t.text));
      break;
    case Token::Kind::Binary:
      out.push_back("bin " + std::to_string(t.text.size()));
      break;
    case Token::Kind::End:
      break;
    }
  }
  return out;
}

TEST(RtfTokenizer, Tokens) {
  using V = std::vector<std::string>;
  // The space after a control word is its delimiter; line breaks and NULs are not text.
  EXPECT_EQ(Tokens("{\\b1 bold\\b0\r\n plain}"),
            (V{"{", "\\b1", "text bold", "\\b0", "text  plain", "}"}));
  EXPECT_EQ(Tokens("\\li-720\\'e9\\~\\*\\'4"),
            (V{"\\li-720", "hex 233", "sym ~", "sym *", "hex 4"}));
  // Numbers past the range of int are clamped; overlong names are cut.
  EXPECT_EQ(Tokens("\\fs99999999999 x"), (V{"\\fs2147483647", "text x"}));
  EXPECT_EQ(Tokens("\\" + std::string(40, 'a') + " x"),
            (V{"\\" + std::string(Tokenizer::kMaxWordLength, 'a'), "text x"}));
  // \bin's bytes are data whatever they hold, and a count past the end takes what there is.
  EXPECT_EQ(Tokens(std::string("\\bin5 {\\}\0\n}", 13)), (V{"bin 5", "}"}));
  EXPECT_EQ(Tokens("\\bin99 ab"), (V{"bin 2"}));
  EXPECT_EQ(Tokens("text\\"), (V{"text text"}));
}

std::string Decode(int codePage, std::string_view bytes) {
  std::string out;
  DecodeCodePage(codePage, bytes, out);
  return out;
}

TEST(RtfCodePages, DecodeThroughIconv) {
  EXPECT_EQ(Decode(1250, "\xb3\xf3\x9f"), "łóź");
  EXPECT_EQ(Decode(1250, "\x81\x98"), Cp1250ToUtf8("\x81\x98")); // as in plain text
  EXPECT_EQ(Decode(1251, "\xcf\xf0\xe8"), "При");
  EXPECT_EQ(Decode(10000, "Caf\x8e"), "Café");        // Mac Roman
  EXPECT_EQ(Decode(850, "\x81"), "ü");                // DOS
  EXPECT_EQ(Decode(1255, "\xf9\xec"), "של");          // letters held back for combining marks
  EXPECT_EQ(Decode(932, "\x95\x5c\x8e\xa6"), "表示"); // second byte a backslash
  EXPECT_EQ(Decode(936, "\xd6\xd0"), "中");
  EXPECT_EQ(Decode(949, "\xbc\xad"), "서");
  EXPECT_EQ(Decode(950, "\xa4\xa4"), "中");
  EXPECT_EQ(Decode(874, "\xa1"), "ก");
  // A character cut short, and a code page iconv does not know (read as 1252).
  EXPECT_EQ(Decode(932, "a\x95"), "a\xEF\xBF\xBD");
  EXPECT_EQ(Decode(99999, "caf\xe9"), "café");
  EXPECT_TRUE(IsMultiByteCodePage(932));
  EXPECT_FALSE(IsMultiByteCodePage(1250));
  EXPECT_TRUE(IsLeadByte(932, 0x95));
  EXPECT_FALSE(IsLeadByte(932, 'a'));
  EXPECT_EQ(CharsetCodePage(238, 1252), 1250);
  EXPECT_EQ(CharsetCodePage(128, 1252), 932);
  EXPECT_EQ(CharsetCodePage(1, 1251), 1251);
}

TEST(RtfCodePages, SymbolFonts) {
  EXPECT_EQ(SymbolFontOf("Symbol", 2), SymbolFont::Symbol);
  EXPECT_EQ(SymbolFontOf("Wingdings 2", 2), SymbolFont::Wingdings);
  EXPECT_EQ(SymbolFontOf("ZapfDingbats", 2), SymbolFont::ZapfDingbats);
  EXPECT_EQ(SymbolFontOf("Marlett", 2), SymbolFont::Other);
  EXPECT_EQ(SymbolFontOf("Symbolic Sans", 0), SymbolFont::None);
  EXPECT_EQ(SymbolChar(SymbolFont::Symbol, 'a'), U'α');
  EXPECT_EQ(SymbolChar(SymbolFont::Symbol, 0xB7), U'•');
  EXPECT_EQ(SymbolChar(SymbolFont::Wingdings, 0xFC), U'✓');
  EXPECT_EQ(SymbolChar(SymbolFont::ZapfDingbats, '4'), U'✔');
  // Positions without a known meaning keep the font's own private-use character.
  EXPECT_EQ(SymbolChar(SymbolFont::Other, 'a'), char32_t{0xF061});
  EXPECT_EQ(SymbolChar(SymbolFont::None, 'a'), U'a');
}

TEST(RtfNumbering, NumbersAndLinks) {
  EXPECT_EQ(NumberText(ListKind::Decimal, 12), "12");
  EXPECT_EQ(NumberText(ListKind::LowerAlpha, 28), "ab");
  EXPECT_EQ(NumberText(ListKind::UpperRoman, 1999), "MCMXCIX");
  EXPECT_EQ(KindFromMarkText("iv."), ListKind::LowerRoman);
  EXPECT_EQ(KindFromMarkText("b)"), ListKind::LowerAlpha);
  EXPECT_EQ(KindFromNfc(23), ListKind::Bullet);
  EXPECT_EQ(HyperlinkTarget(" HYPERLINK \"https://example.org/a b\" "), "https://example.org/a b");
  EXPECT_EQ(HyperlinkTarget("HYPERLINK \\l \"zal1\""), "#zal1");
  EXPECT_EQ(HyperlinkTarget("hyperlink \\o \"tip\" http://x.org"), "http://x.org");
  EXPECT_EQ(HyperlinkTarget("PAGE"), "");
}

} // namespace
} // namespace velloran::rtf
