// Helpers shared by tree and diagram printing.
#include "print/print_common.h"

#include "print/printer_canvas.h"

#include <cstdint>
#include <cstdlib>
#include <exception>

namespace velloran {

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  // Lines are views into text, so text must outlive them. CR LF counts as one break: "a\r\nb\n"
  // gives "a" and "b", "a\n\nb" gives "a", "" and "b", and an empty text gives no lines.
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(text.substr(start, i - start));
      ++i;
      if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

QStringList SplitLines(const QString &text) {
  QStringList lines;
  qsizetype start = 0;
  qsizetype i = 0;
  while (i < text.size()) {
    const QChar c = text[i];
    if (c == u'\r' || c == u'\n') {
      lines.push_back(text.mid(start, i - start));
      ++i;
      if (c == u'\r' && i < text.size() && text[i] == u'\n') ++i;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.push_back(text.mid(start));
  return lines;
}

int RoundedQuotientEven(int a, int b, int c) {
  // A zero divisor yields 0.
  if (c == 0) return 0;
  std::int64_t n = static_cast<std::int64_t>(a) * b;
  std::int64_t d = c;
  if (d < 0) {
    n = -n;
    d = -d;
  }
  std::int64_t q = n / d;
  std::int64_t r = n % d;
  // C++ division truncates toward zero, and this step turns it into floor division so that r lies
  // in [0, d). For n = -5 and d = 2 it gives q = -3 and r = 1.
  if (r < 0) { // floor division
    --q;
    r += d;
  }
  // A tie rounds to the even neighbour: 5/2 gives q = 2, r = 1 and stays 2, while 7/2 gives q = 3
  // and becomes 4.
  if (2 * r > d || (2 * r == d && (q & 1) != 0)) ++q;
  return static_cast<int>(q);
}

void RunGuarded(PrinterCanvas &canvas, const std::string &prefix,
                const std::function<void(const std::string &)> &report,
                const std::function<void()> &job) {
  try {
    job();
  } catch (const SilentAbort &) {
    canvas.Abort();
  } catch (const std::exception &e) {
    canvas.Abort();
    report(prefix + e.what());
  }
}

} // namespace velloran
