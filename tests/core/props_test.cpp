// TProps: lookup, the text form, the binary form and compaction.
#include "document/props.h"
#include "support/error.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace velloran;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Copies the pairs in list order, so a single EXPECT_EQ checks order, names and values together.
Pairs PairsOf(const TProps &p) {
  Pairs out;
  for (const TProp &prop : p.Items())
    out.emplace_back(prop.Name, prop.Value);
  return out;
}

// Encodes v as four little-endian bytes, low byte first: 5 gives 05 00 00 00, and -1 gives FF FF
// FF FF because the unsigned cast keeps the two's complement bits.
std::string Int32(std::int32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i)
    s.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
  return s;
}

// A length-prefixed string as the binary form stores it: Text("a") is Int32(1) followed by "a",
// five bytes in all.
std::string Text(const std::string &s) { return Int32(static_cast<std::int32_t>(s.size())) + s; }

} // namespace

TEST(TProps, NamesAreTrimmedAndCaseInsensitive) {
  TProps p;
  p.Add(" Grupa ", "x");
  EXPECT_EQ(p.GetValue("GRUPA"), "x");
  EXPECT_EQ(p.NameAt(0), "Grupa");
  p.Add("\x01\tgrupa\r\n", "y"); // control characters trim too
  EXPECT_EQ(PairsOf(p), (Pairs{{"Grupa", "y"}}));
  EXPECT_EQ(p.IndexOf(" Grupa"), -1); // lookups are not trimmed
  EXPECT_EQ(p.GetValue("missing"), "");

  // Polish letters fold: 'Ł'/'ł', 'Ś'/'ś', 'Ż'/'ż' in Windows-1250.
  p.Add("\xA3\xD3\x8C\xAF", "1");
  // With case folded, the other spelling finds the pair added second, at index 1, after "Grupa" at
  // index 0.
  EXPECT_EQ(p.IndexOf("\xB3\xF3\x9C\xBF"), 1);
  // Bytes above 127 are never trimmed ('\xA0' is a no-break space in the code page).
  p.Add("\xA0n\xA0", "2");
  EXPECT_EQ(p.NameAt(2), "\xA0n\xA0");
}

// A repeated name, whatever its case, replaces the value in place and keeps the spelling given
// first; a name that trims to nothing adds no pair.
TEST(TProps, LaterAddKeepsPositionAndFirstName) {
  TProps p;
  p.Add("a", "1");
  p.Add("b", "");
  p.Add("A", "2");
  p.Add("  ", "ignored");
  EXPECT_EQ(PairsOf(p), (Pairs{{"a", "2"}, {"b", ""}}));
}

namespace {

// PrintTo makes gtest print the case name instead of dumping the struct's bytes.
struct LineCase {
  const char *name;
  friend void PrintTo(const LineCase &c, std::ostream *os) { *os << c.name; }
  std::string line;
  Pairs expected;
};

class TPropsAddLine : public ::testing::TestWithParam<LineCase> {};

} // namespace

// Each case starts from an empty list, so the expected pairs are exactly what one AddLine call
// produced.
TEST_P(TPropsAddLine, Parses) {
  TProps p;
  p.AddLine(GetParam().line);
  EXPECT_EQ(PairsOf(p), GetParam().expected);
}

// The name runs up to the first '=' and is trimmed; the rest is the value, kept untrimmed, so
// "a=b=c" gives "b=c". A line with no '=' or a blank name adds nothing. The lambda names each
// instance after its case.
INSTANTIATE_TEST_SUITE_P(Lines, TPropsAddLine,
                         ::testing::Values(LineCase{"LeadingEquals", "=x", {}},
                                           LineCase{"NoEquals", "abc", {}},
                                           LineCase{"EmptyValue", "a=", {{"a", ""}}},
                                           LineCase{"FurtherEquals", "a=b=c", {{"a", "b=c"}}},
                                           LineCase{"BlankName", "  =x", {}},
                                           LineCase{"ValueNotTrimmed", " a = v ", {{"a", " v "}}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TProps, TextForm) {
  TProps p;
  p.SetText("a=1\r\nb=2\r\n");
  EXPECT_EQ(PairsOf(p), (Pairs{{"a", "1"}, {"b", "2"}}));
  // GetText ends every pair with the separator, CR by default, so CR LF input comes back with CR
  // only.
  EXPECT_EQ(p.GetText(), "a=1\rb=2\r");

  p.SetText("a=1\nb=2"); // a lone LF stays inside the value
  EXPECT_EQ(PairsOf(p), (Pairs{{"a", "1\nb=2"}}));

  p.SetText(std::string("a=1\rb=2\0c=3", 11)); // the text ends at its first NUL
  EXPECT_EQ(PairsOf(p), (Pairs{{"a", "1"}, {"b", "2"}}));

  p.Clear();
  // AddText puts the prefix before every name it adds.
  p.AddText("x=1\ry=2", "P.");
  EXPECT_EQ(PairsOf(p), (Pairs{{"P.x", "1"}, {"P.y", "2"}}));

  TProps q;
  q.Add("Typ", "Grupa");
  q.Add("Nazwa", "");
  EXPECT_EQ(q.GetText(), "Typ=Grupa\rNazwa=\r");
  EXPECT_EQ(TProps().GetText(), "");

  TProps tabs('\t'); // only CR lists fold CR LF
  tabs.SetText("a=1\r\n\tb=2");
  // With a tab separator the CR LF stays inside the first value and only the tab splits the pairs.
  EXPECT_EQ(PairsOf(tabs), (Pairs{{"a", "1\r\n"}, {"b", "2"}}));
  EXPECT_EQ(tabs.GetText(), "a=1\r\n\tb=2\t");
}

// Names with high bytes and values holding NUL and 0xFF bytes survive the round trip; bytes after
// the last record are not read.
TEST(TProps, BinaryFormRoundTrip) {
  TProps p;
  p.Add("Wersja", "8");
  p.Add("Has\xB3o", std::string("\0\xFF", 2));
  p.Add("Pusty", "");
  TProps q;
  q.LoadFromBinary(p.SaveToBinary() + "ignored tail");
  EXPECT_EQ(PairsOf(q), PairsOf(p));
}

namespace {

// The blob to load, the pairs expected afterwards, and whether LoadFromBinary must throw.
struct BinaryCase {
  const char *name;
  friend void PrintTo(const BinaryCase &c, std::ostream *os) { *os << c.name; }
  std::string bytes;
  Pairs expected;
  bool error;
};

class TPropsBinary : public ::testing::TestWithParam<BinaryCase> {};

} // namespace

TEST_P(TPropsBinary, Loads) {
  const BinaryCase &c = GetParam();
  TProps p;
  // This pair must be gone afterwards, showing that loading clears the list first, even when the
  // blob then fails.
  p.Add("stale", "cleared first");
  if (c.error) {
    try {
      p.LoadFromBinary(c.bytes);
      ADD_FAILURE() << "no read error";
    } catch (const Error &e) {
      EXPECT_STREQ(e.what(), "Stream read error");
    }
  } else {
    p.LoadFromBinary(c.bytes);
  }
  // After a throw, pairs read before the bad record stay, as SecondRecordCutShort and
  // CountBeyondRecords expect.
  EXPECT_EQ(PairsOf(p), c.expected);
}

// A blob is an int32 count followed by that many pairs of length-prefixed name and value. A count
// of zero or less, or empty input, reads nothing and throws nothing. A record cut short, a count
// beyond the records, or a negative or oversized length throws; HugeLength asks for 0x7FFFFFFF
// bytes with only four left.
INSTANTIATE_TEST_SUITE_P(
    Blobs, TPropsBinary,
    ::testing::Values(
        BinaryCase{"Empty", "", {}, false}, BinaryCase{"ZeroCount", Int32(0), {}, false},
        BinaryCase{"NegativeCount", Int32(-5) + Text("a") + Text("1"), {}, false},
        BinaryCase{"CountCutShort", "\x01\x00", {}, true},
        BinaryCase{"SecondRecordCutShort",
                   Int32(2) + Text("a") + Text("1") + Text("b") + Int32(5) + "12",
                   {{"a", "1"}},
                   true},
        BinaryCase{"CountBeyondRecords", Int32(3) + Text("a") + Text("1"), {{"a", "1"}}, true},
        BinaryCase{"NegativeLength", Int32(1) + Int32(-1) + "abcd", {}, true},
        BinaryCase{"HugeLength", Int32(1) + Int32(0x7FFFFFFF) + "abcd", {}, true},
        BinaryCase{"NamesTrimmedEmptyDroppedRepeatsUpdate",
                   Int32(4) + Text(" a ") + Text("1") + Text("") + Text("x") + Text("A") +
                       Text("2") + Text("b") + Text(""),
                   {{"a", "2"}, {"b", ""}},
                   false}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

// The pairs added, then the order expected once SetKeepEmpty(false) has compacted them.
struct CompactCase {
  const char *name;
  friend void PrintTo(const CompactCase &c, std::ostream *os) { *os << c.name; }
  Pairs before;
  Pairs after;
};

class TPropsCompact : public ::testing::TestWithParam<CompactCase> {};

} // namespace

TEST_P(TPropsCompact, FillsHolesFromTheEnd) {
  TProps p;
  for (const auto &[n, v] : GetParam().before)
    p.Add(n, v);
  // Turning KeepEmpty off removes every empty pair and moves a later pair into its slot: in
  // HoleTakesLast, {a, b="", c, d} becomes {a, d, c}.
  p.SetKeepEmpty(false);
  EXPECT_FALSE(p.KeepEmpty());
  EXPECT_EQ(PairsOf(p), GetParam().after);
  // Lookups follow the pairs to their new places; dropped names are gone.
  for (const auto &[n, v] : GetParam().before)
    EXPECT_EQ(p.GetValue(n), v) << n;
  // The name lookup must match the new positions, not the positions before compaction.
  for (int i = 0; i < p.Count(); ++i)
    EXPECT_EQ(p.IndexOf(p.NameAt(i)), i);
  // Clear must empty the name lookup as well as the list.
  p.Clear();
  for (const auto &[n, v] : GetParam().before)
    EXPECT_EQ(p.IndexOf(n), -1) << n;
}

// TrailingEmpties shows empties at the end are dropped rather than moved into holes: {a, b="",
// c="", d, e=""} ends as {a, d}.
INSTANTIATE_TEST_SUITE_P(
    Lists, TPropsCompact,
    ::testing::Values(
        CompactCase{"Empty", {}, {}},
        CompactCase{"HoleTakesLast",
                    {{"a", "1"}, {"b", ""}, {"c", "2"}, {"d", "3"}},
                    {{"a", "1"}, {"d", "3"}, {"c", "2"}}},
        CompactCase{"AllEmpty", {{"a", ""}, {"b", ""}}, {}},
        CompactCase{"OnlyLastSurvives", {{"a", ""}, {"b", ""}, {"c", "1"}}, {{"c", "1"}}},
        CompactCase{"TrailingEmpties",
                    {{"a", "1"}, {"b", ""}, {"c", ""}, {"d", "2"}, {"e", ""}},
                    {{"a", "1"}, {"d", "2"}}},
        CompactCase{"NothingToDo", {{"a", "1"}, {"b", "2"}}, {{"a", "1"}, {"b", "2"}}}),
    [](const auto &info) { return std::string(info.param.name); });

// With KeepEmpty off, Add with an empty value adds nothing, yet SetValue on an existing name
// stores it; GetText leaves that pair out until KeepEmpty is back on.
TEST(TProps, WithoutKeepEmptyEmptyValuesStayOut) {
  TProps p;
  p.Add("a", "1");
  p.SetKeepEmpty(false);
  p.Add("b", "");
  EXPECT_EQ(p.Count(), 1);
  p.SetValue("a", ""); // an existing pair still takes an empty value
  EXPECT_EQ(PairsOf(p), (Pairs{{"a", ""}}));
  EXPECT_EQ(p.GetText(), "");
  p.SetKeepEmpty(true);
  EXPECT_EQ(p.GetText(), "a=\r");
}
