// Date-time texts: cut and fill units, the no-date value, fixed-column parsing.
#include "support/datetime.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <string>

using namespace velloran;

namespace {

// 2019-03-07 14:05:09.
double Sample() { return EncodeDateTime({2019, 3, 7, 14, 5, 9, 0}); }

} // namespace

namespace {

// cut is the smallest unit printed from the value. If fill is a smaller unit, the fields between
// them are printed as zeros; with fill "y" no fields are added.
struct UnitCase {
  const char *name;
  // Gives gtest the case's name to print.
  friend void PrintTo(const UnitCase &c, std::ostream *os) { *os << c.name; }
  const char *cut;
  const char *fill;
  std::string expected;
};

class DateTimeToTextTest : public ::testing::TestWithParam<UnitCase> {};

} // namespace

TEST_P(DateTimeToTextTest, Units) {
  EXPECT_EQ(DateTimeToText(GetParam().cut, GetParam().fill, Sample()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Units, DateTimeToTextTest,
    ::testing::Values(UnitCase{"Full", "s", "y", "2019-03-07 14:05:09"},
                      UnitCase{"Date", "d", "y", "2019-03-07"},
                      UnitCase{"Month", "M", "y", "2019-03"}, UnitCase{"Year", "y", "y", "2019"},
                      UnitCase{"Minute", "m", "y", "2019-03-07 14:05"},
                      UnitCase{"YearFilledToSeconds", "y", "s", "2019-00-00 00:00:00"},
                      UnitCase{"DayFilledToHour", "d", "h", "2019-03-07 00"},
                      UnitCase{"MonthFilledToDay", "M", "d", "2019-03-00"}),
    [](const auto &info) { return std::string(info.param.name); });

// Day 0 is 1899-12-30 and the time of day is the fraction, so 1900-01-01 is day 2 and noon that
// day is 2.5.
TEST(DateTime, DayCountMatchesThePlatform) {
  EXPECT_EQ(EncodeDateTime({1899, 12, 30}), 0);
  EXPECT_EQ(EncodeDateTime({1900, 1, 1}), 2);
  EXPECT_EQ(EncodeDateTime({2019, 3, 7}), 43531);
  EXPECT_DOUBLE_EQ(EncodeDateTime({1900, 1, 1, 12}), 2.5);
  // Before day 0 the fraction still counts forward from midnight.
  EXPECT_DOUBLE_EQ(EncodeDateTime({1899, 12, 29, 6}), -1.25);
  EXPECT_EQ(DateTimeToText("s", "y", -1.25), "1899-12-29 06:00:00");
  EXPECT_EQ(DateTimeToText("s", "y", 2.5), "1900-01-01 12:00:00");
}

// Zero means no date and prints as empty text. NaN and values beyond the first and last supported
// days print as empty text too.
TEST(DateTime, NoDateAndOutOfRange) {
  EXPECT_EQ(DateTimeToText("d", "y", 0), ""); // not 1899-12-30
  EXPECT_EQ(DateTimeToText("s", "y", std::numeric_limits<double>::quiet_NaN()), "");
  EXPECT_EQ(DateTimeToText("s", "y", 1e300), "");
  EXPECT_EQ(DateTimeToText("s", "y", -1e7), "");
  // The last second of year 9999 and the first day of year 1 both still print, bounding the range
  // on both sides.
  EXPECT_EQ(DateTimeToText("d", "y", EncodeDateTime({9999, 12, 31, 23, 59, 59})), "9999-12-31");
  EXPECT_EQ(DateTimeToText("d", "y", EncodeDateTime({1, 1, 1})), "0001-01-01");
}

TEST(DateTime, SecondsRoundToTheNearestMillisecond) {
  // A value a hair under a whole second must not print one second less.
  const double v = EncodeDateTime({2019, 3, 7, 14, 5, 10}) - 1e-10;
  EXPECT_EQ(DateTimeToText("s", "y", v), "2019-03-07 14:05:10");
  // Just under midnight rounds up to that day's 00:00:00, not 23:59:59 of the day before.
  EXPECT_EQ(DateTimeToText("s", "y", EncodeDateTime({2019, 3, 7}) - 1e-10), "2019-03-07 00:00:00");
}

namespace {

struct ParseCase {
  const char *name;
  friend void PrintTo(const ParseCase &c, std::ostream *os) { *os << c.name; }
  std::string text;
  std::string expected; // DateTimeToText("s", "y", parsed); "" when 0
};

class ParseDateTimeTextTest : public ::testing::TestWithParam<ParseCase> {};

} // namespace

// Each parsed value is printed in full, so the expected results stay readable dates rather than
// day counts.
TEST_P(ParseDateTimeTextTest, Parts) {
  EXPECT_EQ(DateTimeToText("s", "y", ParseDateTimeText(GetParam().text)), GetParam().expected);
}

// An impossible day or hour parses to 0, which prints as "". A time field that is not a number
// reads as zero while the other fields are kept.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseDateTimeTextTest,
    ::testing::Values(ParseCase{"Full", "2019-03-07 14:05:09", "2019-03-07 14:05:09"},
                      ParseCase{"DateOnly", "2019-03-07", "2019-03-07 00:00:00"},
                      ParseCase{"BadTimePartsAreZero", "2019-03-07 xx:05:yy",
                                "2019-03-07 00:05:00"},
                      ParseCase{"InvalidDay", "2019-02-30", ""},
                      ParseCase{"InvalidHour", "2019-03-07 24:00:00", ""},
                      ParseCase{"LeapDay", "2020-02-29 23:59:59", "2020-02-29 23:59:59"}),
    [](const auto &info) { return std::string(info.param.name); });

// Date fields that are missing or not numbers are taken from today; "1999" keeps its year.
TEST(DateTime, MissingDatePartsAreToday) {
  const std::string today = TodayText();
  // TodayText is a date alone, "yyyy-mm-dd", hence ten characters.
  ASSERT_EQ(today.size(), 10u);
  EXPECT_EQ(DateTimeToText("d", "y", ParseDateTimeText("")), today);
  EXPECT_EQ(DateTimeToText("d", "y", ParseDateTimeText("abcd-ef-gh 10:11:12")), today);
  EXPECT_EQ(DateTimeToText("M", "y", ParseDateTimeText("1999")).substr(0, 4), "1999");
  const std::string now = NowText();
  // NowText adds " hh:mm:ss"; the dash at 4 and the colon at 13 confirm the fixed columns.
  EXPECT_EQ(now.size(), 19u);
  EXPECT_EQ(now[4], '-');
  EXPECT_EQ(now[13], ':');
}
