// Hostile and damaged files against the reader's bounds. Prints, in one run:
//  1. reading a header of 200 000 distinct names against one of 20 000 (target: at most
//     20x, as reading grows linearly);
//  2. peak memory of `velloran-cli info` on a 1 MB file whose tree text is one line of
//     1000 MiB (target: under 600 MiB), with its exit status and message; then the same
//     run in an address space of 1 GiB (target: still exit 1 with the system's message);
//  3. the same for the costliest tree the bounds let through, a million lines that hold
//     nearly all the 128 MiB the tree text may have, and for a password block that
//     inflates to 900 MiB (target: under 600 MiB each).
//   bench_bad_input
#include "bench_common.h"
#include "iep_writer.h"

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace velloran;
using namespace velloran::bench;
namespace fs = std::filesystem;

namespace {

std::string OneLine(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (char &c : text)
    if (c == '\n') c = '|';
  return text;
}

} // namespace

int main() {
  Spawner spawner;
  fs::path dir = fs::temp_directory_path() / ("velloran_bench_bad_" + std::to_string(getpid()));
  fs::create_directories(dir);

  // 1. Header names.
  const std::string small = (dir / "names20k.iep").string(), big = (dir / "names200k.iep").string();
  fixture::WriteIepFile(fixture::ManyNamesHeader(20000), small);
  fixture::WriteIepFile(fixture::ManyNamesHeader(200000), big);
  // Side by side, each keeping its best of as many runs: the machine may be shared.
  double ms20 = 1e18, ms200 = 1e18;
  for (int round = 0; round < 7; ++round) {
    ms20 = std::min(ms20, ReadFileMs(small, 1));
    ms200 = std::min(ms200, ReadFileMs(big, 1));
  }
  std::printf("header of 20000 names: %.1f ms; of 200000 names: %.1f ms; ratio %.1f "
              "(target <= 20) %s\n",
              ms20, ms200, ms200 / ms20, Verdict(ms200 <= 20 * ms20));

#ifdef VELLORAN_CLI
  const long limitKiB = 600 * 1024;
  const fs::path err = dir / "stderr.txt";
  auto info = [&](const char *what, const std::string &file, long addressKiB) {
    ChildRun r = spawner.Run({VELLORAN_CLI, "info", file}, addressKiB, err.string());
    const bool ok = r.exitCode >= 0 && r.peakKiB > 0 && r.peakKiB < limitKiB;
    std::printf("%s (%.2f MB): peak %.1f MiB%s, exit %d, \"%s\" %s\n", what,
                fs::file_size(file) / 1e6, r.peakKiB / 1024.0,
                addressKiB ? " in 1 GiB of address space" : "", r.exitCode, OneLine(err).c_str(),
                Verdict(ok));
  };

  // 2. One line of 1000 MiB.
  const std::string longLine = (dir / "line1000m.iep").string();
  fixture::WriteIepFile(fixture::LongLineTree(std::uint64_t{1000} << 20), longLine);
  info("one tree line of 1000 MiB", longLine, 0);
  info("one tree line of 1000 MiB", longLine, 1024 * 1024);

  // 3. What the bounds let through, and an oversized password.
  const std::string lines = (dir / "million.iep").string();
  fixture::WriteIepFile(fixture::ManyLinesTree(1000000, 132), lines);
  info("a million tree lines of 132 characters", lines, 0);
  const std::string password = (dir / "password900m.iep").string();
  fixture::WriteIepFile(fixture::LongPassword(std::uint64_t{900} << 20), password);
  info("a password of 900 MiB", password, 0);
#else
  std::printf("velloran-cli not built: peak memory not measured\n");
#endif

  fs::remove_all(dir);
  return 0;
}
