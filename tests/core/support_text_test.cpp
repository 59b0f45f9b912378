// Text routines: fields, replacing, case-insensitive search, base 62, XML, splitting.
#include "support/streams.h"
#include "support/text.h"

#include <gtest/gtest.h>

#include <ostream>

#include <climits>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using namespace velloran;
using List = std::vector<std::string>;

namespace {

struct FieldCase {
  const char *name;
  // As with the other parameter structs, printing by name keeps the reports readable.
  friend void PrintTo(const FieldCase &c, std::ostream *os) { *os << c.name; }
  int n;
  std::string text;
  std::string expected;
};

class ExtractFieldTest : public ::testing::TestWithParam<FieldCase> {};

} // namespace

// Fields are counted from 1. An index of 0 or less, or one past the last field, yields an empty
// string. A text with no separator is field 1 as a whole.
TEST_P(ExtractFieldTest, Field) {
  EXPECT_EQ(ExtractField(GetParam().n, GetParam().text, '|'), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Fields, ExtractFieldTest,
                         ::testing::Values(FieldCase{"Middle", 2, "a|b|c", "b"},
                                           FieldCase{"Last", 3, "a|b|c", "c"},
                                           FieldCase{"PastEnd", 4, "a|b|c", ""},
                                           FieldCase{"NoSeparator", 1, "abc", "abc"},
                                           FieldCase{"AfterFinalSeparator", 2, "a|", ""},
                                           FieldCase{"EmptyBetween", 2, "a||c", ""},
                                           FieldCase{"ZeroIndex", 0, "a|b", ""},
                                           FieldCase{"NegativeIndex", -1, "a|b", ""},
                                           FieldCase{"EmptyText", 1, "", ""}),
                         [](const auto &info) { return std::string(info.param.name); });

// Short text is padded with spaces on the right and long text is cut. A width of zero or less
// gives an empty string.
TEST(Text, PadToWidth) {
  EXPECT_EQ(PadToWidth("abc", 5), "abc  ");
  EXPECT_EQ(PadToWidth("abcdef", 2), "ab");
  EXPECT_EQ(PadToWidth("abc", 0), "");
  EXPECT_EQ(PadToWidth("abc", -3), "");
}

TEST(Text, ReplacingAndDeleting) {
  EXPECT_EQ(ReplaceText("aaa", "aa", "b"), "ba");           // non-overlapping, left to right
  EXPECT_EQ(ReplaceText("abab", "ab", "abab"), "abababab"); // search goes on after the new text
  // An empty search string leaves the text unchanged.
  EXPECT_EQ(ReplaceText("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceText("", "a", "x"), "");
  EXPECT_EQ(ReplaceText("aXa", "x", "y"), "aXa"); // exact case
  // Each character of the set is replaced by the new text, so both ',' and '.' become '.'.
  EXPECT_EQ(ReplaceChars("1,5 i 2.5", ".,", "."), "1.5 i 2.5");
  EXPECT_EQ(DeleteChars("a-b.c-d", "-."), "abcd");
  EXPECT_EQ(DeleteChars("abc", ""), "abc");
  EXPECT_EQ(RemoveSpaces(" 1 234 "), "1234");
  // Adjacent separators are counted one by one: "a|b||" holds three.
  EXPECT_EQ(CountChar('|', "a|b||"), 3);
}

TEST(Text, PosTextFoldsPolishLetters) {
  // The position counts from 1 and the match ignores case. Zero means the needle was not found or
  // is empty.
  EXPECT_EQ(PosText("{\\rtf", "{\\RTF1 x"), 1);
  EXPECT_EQ(PosText("{\\rtf", " {\\rtf1"), 2);
  EXPECT_EQ(PosText("\xA3\xD3\x44\xAF", "xx \xB3\xF3\x64\xBF"), 4); // ŁÓDŻ in łódż
  EXPECT_EQ(PosText("x", "abc"), 0);
  EXPECT_EQ(PosText("", "abc"), 0);
}

TEST(Text, Booleans) {
  EXPECT_EQ(BoolToTN(true), "T");
  EXPECT_EQ(BoolToTN(false), "N");
  // " T" is false, so the text is not trimmed before it is checked.
  for (const char *yes : {"T", "t", "Tak", "1", "y", "Yes"})
    EXPECT_TRUE(TextToBool(yes)) << yes;
  for (const char *no : {"", "N", "0", " T", "F", "\xA3"})
    EXPECT_FALSE(TextToBool(no)) << no;
}

namespace {

struct Base62Case {
  const char *name;
  friend void PrintTo(const Base62Case &c, std::ostream *os) { *os << c.name; }
  std::int32_t n;
  std::string expected;
};

class IntToBase62Test : public ::testing::TestWithParam<Base62Case> {};

} // namespace

// Digits run 0-9, then A-Z for 10 to 35, then a-z up to 61. For example, 62 is 1·62 + 0, which
// gives "10". Zero gives an empty string, and a negative number is written by its magnitude.
// INT_MIN comes out one above INT_MAX's digits, so the magnitude is found without int overflow.
TEST_P(IntToBase62Test, Digits) { EXPECT_EQ(IntToBase62(GetParam().n), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Values, IntToBase62Test,
    ::testing::Values(Base62Case{"Zero", 0, ""}, Base62Case{"Nine", 9, "9"},
                      Base62Case{"Ten", 10, "A"}, Base62Case{"SixtyOne", 61, "z"},
                      Base62Case{"SixtyTwo", 62, "10"}, Base62Case{"MinusSixtyTwo", -62, "10"},
                      Base62Case{"Max", INT_MAX, "2LKcb1"}, Base62Case{"Min", INT_MIN, "2LKcb2"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Text, XmlEscape) {
  // Every '&' is escaped, even when it already starts an entity, so "&lt" becomes "&amp;lt".
  // Characters below 0x20 become decimal character references. Bytes above 0x7F pass through
  // unchanged.
  EXPECT_EQ(XmlEscape("a&lt"), "a&amp;lt");
  EXPECT_EQ(XmlEscape("<a b='1' c=\"2\">"), "&lt;a b=&apos;1&apos; c=&quot;2&quot;&gt;");
  EXPECT_EQ(XmlEscape("a\tb\nc\x1f"), "a&#9;b&#10;c&#31;");
  EXPECT_EQ(XmlEscape("\xB3\xF3\x64\xBF "), "\xB3\xF3\x64\xBF "); // code page letters stay
}

namespace {

struct SplitCase {
  const char *name;
  friend void PrintTo(const SplitCase &c, std::ostream *os) { *os << c.name; }
  std::string text;
  std::string set;
  bool flag;
  List expected;
};

class SplitBySetTest : public ::testing::TestWithParam<SplitCase> {};

} // namespace

// With the flag false, spaces and a trailing empty piece are kept. With it true, blank pieces are
// dropped. An empty set splits into lines at CR, LF or CRLF, with no empty piece after a final
// line break. "LinesKeepEmpty" still keeps an empty line between others. An embedded NUL ends the
// text.
TEST_P(SplitBySetTest, Pieces) {
  const SplitCase &c = GetParam();
  EXPECT_EQ(SplitBySet(c.text, c.set, c.flag), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SplitBySetTest,
    ::testing::Values(SplitCase{"EmptyText", "", "|", true, {}},
                      SplitCase{"SkipAndTrim", "a| |b", "|", true, {"a", "b"}},
                      SplitCase{"KeepEverything", "a| |b|", "|", false, {"a", " ", "b", ""}},
                      SplitCase{"AnyOfTheSet", "1.2,3", ".,", false, {"1", "2", "3"}},
                      SplitCase{"FilterPairs",
                                "Tekst|*.txt|Wszystkie|*.*",
                                "|",
                                true,
                                {"Tekst", "*.txt", "Wszystkie", "*.*"}},
                      SplitCase{"Lines", "a\r\nb\rc\nd\r\n", "", false, {"a", "b", "c", "d"}},
                      SplitCase{"LinesKeepEmpty", "a\n\nb", "", true, {"a", "", "b"}},
                      SplitCase{"StopsAtNul", std::string("a|b\0|c", 6), "|", false, {"a", "b"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Text, SplitToListClearsAndTrimsControls) {
  List list{"old"};
  // The list is cleared before any pieces are added, so "old" is gone. With both flags true,
  // spaces and control characters are trimmed and the empty piece between ";;" is dropped.
  SplitToList(list, ';', "\t a ;;b\x01", true, true);
  EXPECT_EQ(list, (List{"a", "b"}));
  SplitToList(list, ';', "", false, false);
  EXPECT_TRUE(list.empty());
}

TEST(Text, JoinList) {
  EXPECT_EQ(JoinList({"1", "2", "3"}, ".", false), "1.2.3");
  // When true, the third argument also puts a separator after the last item.
  EXPECT_EQ(JoinList({"1", "2", "3"}, ".", true), "1.2.3.");
  EXPECT_EQ(JoinList({"a", "b"}, ", ", false), "a, b");
  EXPECT_EQ(JoinList({}, ".", false), "");
}

TEST(Streams, FilesAndStreams) {
  // The folder sits in gtest's temporary directory and is removed at the end of the test.
  const auto dir = std::filesystem::path(::testing::TempDir()) / "velloran_streams";
  std::filesystem::create_directories(dir);
  const auto file = dir / "bytes.bin";
  // NUL, CR LF and high bytes check that the file is written and read as binary: no newline
  // translation and no stop at NUL.
  const std::string bytes("\0\xFF\r\n\x9c", 5);
  StringToFile(bytes, file);
  EXPECT_EQ(FileToString(file), bytes);
  // Writing an empty string truncates the existing file rather than leaving the old bytes.
  StringToFile("", file);
  EXPECT_EQ(std::filesystem::file_size(file), 0u);

  std::stringstream stream;
  StringToStream("abc", stream);
  StringToStream("", stream);
  // The read position is moved on purpose. StreamToString still returns all three bytes, and the
  // empty write added nothing.
  stream.seekg(2);
  EXPECT_EQ(StreamToString(stream), "abc"); // always from the start

  // FAIL is reached only if reading a missing file does not throw. The message must quote the file
  // name after "Cannot open file".
  try {
    FileToString(dir / "missing");
    FAIL();
  } catch (const std::exception &e) {
    EXPECT_NE(std::string(e.what()).find("Cannot open file \""), std::string::npos) << e.what();
  }
  // A missing parent folder makes the write throw rather than being created.
  EXPECT_ANY_THROW(StringToFile("x", dir / "no" / "such" / "folder"));
  std::filesystem::remove_all(dir);
}
