/*
 * Converts between the stored day count, calendar parts and fixed-column text. Encoding and
 * decoding go through std::chrono's civil calendar, counted from the 1899-12-30 epoch.
 * DateTimeToText cuts and zero-fills a full "yyyy-MM-dd HH:mm:ss". ParseDateTimeText reads the
 * same columns back, filling gaps from today's date. NowDateTime reads the local clock on each
 * call.
 */
#include "support/datetime.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>

namespace velloran {
namespace {

using namespace std::chrono;

constexpr std::int64_t kMsPerDay = 86400000;
// Day 0 of the day count.
constexpr sys_days kEpoch = sys_days(year(1899) / December / 30);

// The column where the unit ends in "yyyy-MM-dd HH:mm:ss"; any other unit, "s" included, keeps all
// 19 columns.
int CutColumn(std::string_view unit) {
  if (unit == "y") return 4;
  if (unit == "M") return 7;
  if (unit == "d") return 10;
  if (unit == "h") return 13;
  if (unit == "m") return 16;
  return 19;
}

// An empty fill unit gives column 0, which never exceeds a cut column, so nothing is filled.
int FillColumn(std::string_view unit) {
  if (unit.empty()) return 0;
  return CutColumn(unit);
}

std::string TwoDigits(int v) {
  return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

// A decimal integer the way the platform reads one: leading blanks and a sign allowed,
// nothing after the digits.
bool ReadInt(std::string_view s, int &out) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ')
    ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  if (i == s.size()) return false;
  int v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = negative ? -v : v;
  return true;
}

std::string_view Columns(std::string_view text, size_t from, size_t to) {
  // 1-based columns from..to, as much of them as the text holds.
  if (text.size() < from) return {};
  // substr clamps the end, so a short text gives what it holds: columns 6..7 of "2024-5" give "5",
  // and columns 9..10 of it give "".
  return text.substr(from - 1, to - from + 1);
}

} // namespace

double EncodeDateTime(const DateTimeParts &p) {
  if (p.Year < 1 || p.Year > 9999 || p.Hour < 0 || p.Hour > 23 || p.Minute < 0 || p.Minute > 59 ||
      p.Second < 0 || p.Second > 59 || p.Millisecond < 0 || p.Millisecond > 999)
    return 0;
  const year_month_day ymd{year(p.Year), month(static_cast<unsigned>(p.Month)),
                           day(static_cast<unsigned>(p.Day))};
  if (p.Month < 1 || p.Day < 1 || !ymd.ok()) return 0;
  const double days = static_cast<double>((sys_days(ymd) - kEpoch).count());
  const double time =
      ((p.Hour * 60.0 + p.Minute) * 60.0 + p.Second) / 86400.0 + p.Millisecond / 86400000.0;
  // Before the epoch the time moves the value further from zero: 1899-12-29 12:00 encodes as -1 -
  // 0.5 = -1.5.
  return days < 0 ? days - time : days + time;
}

bool DecodeDateTime(double value, DateTimeParts &parts) {
  // Years 1..9999 span these day counts; anything else has no calendar date.
  if (!std::isfinite(value) || value < -693594.0 || value >= 2958466.0) return false;
  // Rounding to whole milliseconds absorbs floating-point error, and truncating toward zero undoes
  // the sign rule of encoding: -1.5 gives ms -129600000, day -1, and a time of 43200000 ms, which
  // is 12:00.
  const auto ms = static_cast<std::int64_t>(std::llround(value * kMsPerDay));
  const std::int64_t dayNumber = ms / kMsPerDay; // truncates toward zero
  std::int64_t time = (ms < 0 ? -ms : ms) % kMsPerDay;
  const year_month_day ymd{kEpoch + days(dayNumber)};
  if (int(ymd.year()) < 1 || int(ymd.year()) > 9999) return false;
  parts.Year = int(ymd.year());
  parts.Month = static_cast<int>(unsigned(ymd.month()));
  parts.Day = static_cast<int>(unsigned(ymd.day()));
  parts.Millisecond = static_cast<int>(time % 1000);
  time /= 1000;
  parts.Second = static_cast<int>(time % 60);
  time /= 60;
  parts.Minute = static_cast<int>(time % 60);
  parts.Hour = static_cast<int>(time / 60);
  return true;
}

double NowDateTime() {
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // The tm fields hold only whole seconds, so milliseconds come from the clock itself; a clock
  // before 1970 gives a negative remainder, hence the clamp.
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  return EncodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                         local.tm_min, local.tm_sec, static_cast<int>(ms < 0 ? 0 : ms)});
}

std::string DateTimeToText(std::string_view cut, std::string_view fill, double value) {
  if (value == 0) return {};
  DateTimeParts p;
  if (!DecodeDateTime(value, p)) return {};
  std::string full = std::to_string(p.Year);
  // Years below 1000 get leading zeros: year 5 becomes "0005".
  full.insert(0, 4 - std::min<size_t>(4, full.size()), '0');
  full += '-' + TwoDigits(p.Month) + '-' + TwoDigits(p.Day) + ' ' + TwoDigits(p.Hour) + ':' +
          TwoDigits(p.Minute) + ':' + TwoDigits(p.Second);
  const int cutColumn = CutColumn(cut);
  const int fillColumn = FillColumn(fill);
  // With cut "d" and fill "s", "2024-05-17" gains kZero.substr(10, 9), " 00:00:00". With cut "M"
  // and fill "y", the fill column 4 lies before 7, so the result is just "2024-05".
  std::string out = full.substr(0, static_cast<size_t>(cutColumn));
  if (cutColumn < fillColumn) {
    static constexpr std::string_view kZero = "0000-00-00 00:00:00";
    out +=
        kZero.substr(static_cast<size_t>(cutColumn), static_cast<size_t>(fillColumn - cutColumn));
  }
  return out;
}

std::string NowText() { return DateTimeToText("s", "y", NowDateTime()); }

std::string TodayText() { return DateTimeToText("d", "y", NowDateTime()); }

double ParseDateTimeText(std::string_view text) {
  DateTimeParts today;
  // If decoding fails, today stays all zeros, and the fallbacks then form no valid date.
  DecodeDateTime(NowDateTime(), today);
  auto part = [&](size_t from, size_t to, int fallback) {
    int v = 0;
    return ReadInt(Columns(text, from, to), v) ? v : fallback;
  };
  DateTimeParts p;
  // "2024-05" gives year 2024, month 5 and today's day at 00:00:00. A fallback day invalid for the
  // read month, such as 30 in February, makes the result 0.
  p.Year = part(1, 4, today.Year);
  p.Month = part(6, 7, today.Month);
  p.Day = part(9, 10, today.Day);
  p.Hour = part(12, 13, 0);
  p.Minute = part(15, 16, 0);
  p.Second = part(18, 19, 0);
  return EncodeDateTime(p);
}

} // namespace velloran
