// Numbers: locale-independent parsing and the fixed amount and decimal patterns.
#include "support/format_settings.h"
#include "support/numbers.h"

#include <gtest/gtest.h>

#include <ostream>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

using namespace velloran;

namespace {

struct AmountCase {
  const char *name;
  // gtest calls this PrintTo when it reports a failing case, so the case shows up by its name
  // rather than as raw bytes.
  friend void PrintTo(const AmountCase &c, std::ostream *os) { *os << c.name; }
  double value;
  std::string expected;
};

class FormatAmountTest : public ::testing::TestWithParam<AmountCase> {};

} // namespace

TEST_P(FormatAmountTest, Pattern) {
  EXPECT_EQ(FormatAmount(GetParam().value), GetParam().expected);
}

// The lambda names each generated test after the case's name field, so a failure reads like
// Values/FormatAmountTest.Pattern/Negative.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatAmountTest,
    ::testing::Values(AmountCase{"Zero", 0, "   0.00"},
                      AmountCase{"Thousands", 1234.5, "  1 234.50"},
                      AmountCase{"Millions", 1234567.891, " 1 234 567.89"},
                      AmountCase{"Negative", -1234.5, "-  1 234.50"},
                      AmountCase{"Small", 0.5, "   0.50"},
                      AmountCase{"RoundsToZeroWithoutSign", -0.001, "   0.00"},
                      AmountCase{"RoundsUpIntoNewGroup", 999.999, "  1 000.00"},
                      AmountCase{"TwelveDigits", 123456789012.0, "123 456 789 012.00"},
                      AmountCase{"ThirteenDigits", 1234567890123.0, "1234 567 890 123.00"},
                      AmountCase{"TieAwayFromZero", 0.125, "   0.13"},
                      AmountCase{"NegativeTie", -2.375, "-   2.38"}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

struct ParseCase {
  const char *name;
  friend void PrintTo(const ParseCase &c, std::ostream *os) { *os << c.name; }
  std::string text;
  double expected;
};

class ParseNumberTest : public ::testing::TestWithParam<ParseCase> {};

} // namespace

// EXPECT_DOUBLE_EQ allows a difference of a few units in the last place. Every rejected text in
// the cases below yields 0: two points, empty text, a lone sign, an exponent with no digits,
// overflow, and letters. The "Negative" case expects -12345, so there the comma is not read as a
// decimal point.
TEST_P(ParseNumberTest, Value) {
  EXPECT_DOUBLE_EQ(ParseNumber(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseNumberTest,
    ::testing::Values(ParseCase{"SpacedThousands", "12 345.50", 12345.5},
                      ParseCase{"TwoPoints", "1.2.3", 0}, ParseCase{"Empty", "", 0},
                      ParseCase{"SignOnly", "-", 0}, ParseCase{"Negative", "-1 234,5 zł", -12345},
                      ParseCase{"LeadingPlus", "+7.25", 7.25}, ParseCase{"Exponent", "1.5e3", 1500},
                      ParseCase{"BareExponent", "1e", 0}, ParseCase{"Overflow", "1e999", 0},
                      ParseCase{"Letters", "abc", 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Numbers, FormatFloatPatterns) {
  EXPECT_EQ(FormatFloat(0, 1), "0.0");
  EXPECT_EQ(FormatFloat(0, 2), "0.00");
  EXPECT_EQ(FormatFloat(12345.678, 2), "12345.68"); // no thousands separator
  // A tie rounds away from zero, so -0.25 becomes "-0.3". A negative value that rounds to zero,
  // such as -0.04, prints with no minus sign.
  EXPECT_EQ(FormatFloat(-0.25, 1), "-0.3");
  EXPECT_EQ(FormatFloat(-0.04, 1), "0.0");
  EXPECT_EQ(FormatFloat(9.96, 1), "10.0");
  EXPECT_EQ(FormatFloat(1e20, 2), "100000000000000000000.00");
  EXPECT_EQ(FormatFloat(std::numeric_limits<double>::quiet_NaN(), 2), "NAN");
  EXPECT_EQ(FormatFloat(-std::numeric_limits<double>::infinity(), 2), "-INF");
  // The largest double has 309 integer digits, plus one point and two decimals, which gives 312
  // characters.
  EXPECT_EQ(FormatFloat(std::numeric_limits<double>::max(), 2).size(), 309u + 3u);
  EXPECT_EQ(FormatFloat(std::numeric_limits<double>::denorm_min(), 2), "0.00");
}

TEST(Numbers, IndependentOfTheLocale) {
  // A decimal-comma locale must not leak into any text the core writes or reads.
  const char *saved = std::setlocale(LC_NUMERIC, nullptr);
  // The name is copied now because a later setlocale call may overwrite the buffer that saved
  // points to. "C" is used if the query returned null.
  const std::string restore = saved ? saved : "C";
  // Polish is tried first, then German. If neither is installed, the locale is left unchanged and
  // the test is skipped.
  if (!std::setlocale(LC_NUMERIC, "pl_PL.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
    GTEST_SKIP() << "no decimal-comma locale installed";
  EXPECT_EQ(FormatFloat(1.5, 2), "1.50");
  EXPECT_EQ(FormatAmount(1234.5), "  1 234.50");
  EXPECT_DOUBLE_EQ(ParseNumber("2.5"), 2.5);
  // After this call the C library's decimal point must be '.', whatever the locale was before.
  ApplyFormatSettings();
  EXPECT_STREQ(std::localeconv()->decimal_point, ".");
  // The EXPECT checks above are non-fatal, so this restore is always reached. It keeps later tests
  // in the same process off the comma locale.
  std::setlocale(LC_NUMERIC, restore.c_str());
}

TEST(Numbers, Geometry) {
  EXPECT_EQ(MaxOf({3, -1, 7, 2}), 7);
  EXPECT_EQ(MinOf({3, -1, 7, 2}), -1);
  EXPECT_EQ(MaxOf({5}), 5);
  // The result puts the smaller coordinate of each pair first. A rectangle already in that order
  // comes back unchanged.
  EXPECT_EQ(NormaliseRect({10, 20, 0, 5}), (TRect{0, 5, 10, 20}));
  EXPECT_EQ(NormaliseRect({0, 5, 10, 20}), (TRect{0, 5, 10, 20}));
}

TEST(Numbers, FormatAmountOfText) {
  // The text overload parses first and then formats. Text that cannot be parsed gives the zero
  // amount.
  EXPECT_EQ(FormatAmount(std::string_view("1 234.5")), "  1 234.50");
  EXPECT_EQ(FormatAmount(std::string_view("bad")), "   0.00");
}
