// Laying out huge cells in the PDF report and the workbook. Prints its figures:
//   bench_export [MiB per text, default 50]
// An item whose texts are that large each: first the item sheet's table written in
// process (time and memory above the table itself), then `velloran-cli export --item`
// on a procedure holding such an item (time and the whole process's peak memory).
#include "bench_common.h"
#include "export/export_table.h"
#include "iep_writer.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

using namespace velloran;
using bench::PeakRssKiB;
using bench::Seconds;

namespace {

long CurrentRssKiB() {
  long pages = 0, resident = 0;
  if (std::FILE *f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Words for the first half, then one long word: both ways a text can be hard to wrap.
std::string HugeText(size_t bytes, char letter) {
  std::string text;
  text.reserve(bytes);
  while (text.size() < bytes / 2)
    text += std::string(7, letter) + ' ';
  text.append(bytes - text.size(), letter);
  return text;
}

} // namespace

int main(int argc, char **argv) {
  // Made before the huge table: a child forked from this process would count the table in
  // its own peak memory.
  bench::Spawner spawner;
  const size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
  const size_t bytes = mib << 20;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qargc = 1;
  char name[] = "bench_export";
  char *qargv[] = {name, nullptr};
  QGuiApplication app(qargc, qargv);
  QTemporaryDir dir;

  TStrings2D table(11, 2);
  table.SetColumn(0, "Cecha", 106);
  table.SetColumn(1, "Warto\xb6\xe6", 503);
  for (int r = 0; r < 11; ++r) {
    table.SetCell(r, 0, "Wiersz " + std::to_string(r + 1));
    table.SetCell(r, 1, HugeText(bytes, static_cast<char>('a' + r)));
  }
  ReportInfo info;
  info.Title = "Metryka";
  const long base = CurrentRssKiB();
  std::printf("table: 11 cells of %zu MiB, %ld MiB resident\n", mib, base / 1024);

  auto start = std::chrono::steady_clock::now();
  SavePdfReport(dir.filePath("r.pdf"), info, table);
  std::printf("PDF report:  %.2f s, peak %ld MiB above the table\n", Seconds(start),
              (PeakRssKiB() - base) / 1024);
  start = std::chrono::steady_clock::now();
  SaveXlsxReport(dir.filePath("r.xlsx"), info, table, false);
  std::printf("workbook:    %.2f s, peak %ld MiB above the table\n", Seconds(start),
              (PeakRssKiB() - base) / 1024);

#ifdef VELLORAN_CLI
  // The same item in a procedure file, exported by the command-line tool.
  fixture::Description d;
  d.Named("Wielkie");
  fixture::Item it;
  it.Kind("Sprawa");
  it.text = HugeText(bytes, 'n');
  for (int e : {20, 21, 22, 34, 36, 37, 38, 39})
    it.Set(e, HugeText(bytes, static_cast<char>('a' + e % 26)));
  d.items.push_back(std::move(it));
  const std::string iep = dir.filePath("wielkie.iep").toStdString();
  fixture::WriteIepFile(d, iep);
  for (const char *format : {"pdf", "xls"}) {
    const std::string out = dir.filePath(QStringLiteral("i.") + format).toStdString();
    start = std::chrono::steady_clock::now();
    const std::string err = dir.filePath("stderr.txt").toStdString();
    const bench::ChildRun run = spawner.Run(
        {VELLORAN_CLI, "export", iep, "--item", "0", "--format", format, "--out", out}, 0, err);
    std::printf("velloran-cli export --item --format %s: exit %d, %.2f s, peak %ld MiB\n", format,
                run.exitCode, Seconds(start), run.peakKiB / 1024);
    if (run.exitCode != 0) {
      std::ifstream messages(err);
      std::printf("%s", std::string(std::istreambuf_iterator<char>(messages), {}).c_str());
    }
  }
#endif
  return 0;
}
