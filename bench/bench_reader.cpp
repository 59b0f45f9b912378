// Reader benchmarks. Prints, side by side in one run:
//  1. a 100 000-item procedure: full read + appearance pass against merely inflating its
//     tree block and splitting it into lines (target: at most 3x);
//  2. one flat group of 100 000 items against 10 000 (target: at most 15x);
//  3. peak memory of `velloran-cli tree FILE` on the 100 000-item file against
//     3 x its decompressed tree text + 40 MiB;
//  4. opening a file with 1 GiB of attached documents against the same file without them
//     (target: no more). The big file is streamed to the temp folder and removed after.
#include "bench_common.h"
#include "document/reader.h"
#include "iep_writer.h"
#include "support/compress.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace velloran;
using namespace velloran::bench;
namespace fs = std::filesystem;

int main() {
  Spawner spawner;
  fs::path dir = fs::temp_directory_path() / ("velloran_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);

  // 1. Mixed 100 000 items.
  fixture::Description mixed = fixture::BigProcedure(100000, false, 7);
  std::string mixedPath = (dir / "mixed.iep").string();
  fixture::WriteIepFile(mixed, mixedPath);
  std::string treeText = fixture::TreeText(mixed.items);
  std::string treeBlock = fixture::Zlib(treeText);
  std::fflush(stdout);
  auto inflateSplit = [&] {
    std::string text = DecompressString(treeBlock);
    std::vector<std::string_view> lines;
    std::string_view rest(text);
    while (!rest.empty()) {
      size_t brk = rest.find_first_of("\r\n");
      lines.push_back(rest.substr(0, brk));
      if (brk == std::string_view::npos) break;
      rest.remove_prefix(brk + (rest.compare(brk, 2, "\r\n") == 0 ? 2 : 1));
    }
    if (lines.size() != mixed.items.size()) std::exit(1);
  };
  // Side by side: the two alternate, and each keeps its best run.
  double inflateMs = 1e18, readMs = 1e18;
  for (int round = 0; round < 5; ++round) {
    inflateMs = std::min(inflateMs, BestMs(1, inflateSplit));
    readMs = std::min(readMs, ReadFileMs(mixedPath, 1));
  }
  std::printf("read+appearance, 100000 mixed items: %.1f ms; inflate+split: %.1f ms; "
              "ratio %.2f (target <= 3) %s\n",
              readMs, inflateMs, readMs / inflateMs, Verdict(readMs <= 3 * inflateMs));

  // 2. One flat group.
  std::string flat10 = (dir / "flat10k.iep").string(), flat100 = (dir / "flat100k.iep").string();
  fixture::WriteIepFile(fixture::BigProcedure(10000, true, 3), flat10);
  fixture::WriteIepFile(fixture::BigProcedure(100000, true, 3), flat100);
  double ms10 = ReadFileMs(flat10, 7), ms100 = ReadFileMs(flat100, 5);
  std::printf("flat group: 10000 items %.1f ms, 100000 items %.1f ms; ratio %.2f "
              "(target <= 15) %s\n",
              ms10, ms100, ms100 / ms10, Verdict(ms100 <= 15 * ms10));

  // 3. Peak memory of the command-line tool.
#ifdef VELLORAN_CLI
  double limitKiB = 3.0 * double(treeText.size()) / 1024 + 40 * 1024;
  long plain = spawner.PeakKiB({VELLORAN_CLI, "tree", mixedPath});
  long json = spawner.PeakKiB({VELLORAN_CLI, "tree", "--json", mixedPath});
  std::printf("velloran-cli tree, 100000 items: peak %.1f MiB (--json %.1f MiB); tree text "
              "%.1f MiB; limit %.1f MiB %s\n",
              plain / 1024.0, json / 1024.0, treeText.size() / 1048576.0, limitKiB / 1024,
              Verdict(plain > 0 && plain <= limitKiB && json > 0 && json <= limitKiB));
#else
  std::printf("velloran-cli not built: peak memory not measured\n");
#endif

  // 4. 1 GiB of documents: 1024 documents of 1 MiB, every 10th of 10 240 items. One
  // stored-block zlib stream is shared by all of them, so writing takes little memory.
  {
    std::string raw(1 << 20, '\0');
    uint32_t s = 1;
    for (char &c : raw) {
      s = s * 1664525u + 1013904223u;
      c = static_cast<char>(s >> 24);
    }
    auto doc = std::make_shared<const std::string>(fixture::Zlib(raw, 0));
    std::string withDocs = (dir / "docs.iep").string(), without = (dir / "nodocs.iep").string();
    fixture::WriteIepFile(fixture::BigProcedure(10240, false, 11, doc, 10), withDocs);
    // The same entries, each with an empty document block.
    auto none = std::make_shared<const std::string>();
    fixture::WriteIepFile(fixture::BigProcedure(10240, false, 11, none, 10), without);
    double msDocs = ReadFileMs(withDocs, 5), msPlain = ReadFileMs(without, 5);
    std::printf("open with %.2f GiB of documents: %.1f ms; without: %.1f ms; ratio %.2f "
                "(target: no more, within noise) %s\n",
                fs::file_size(withDocs) / 1073741824.0, msDocs, msPlain, msDocs / msPlain,
                Verdict(msDocs <= msPlain * 1.25));
  }

  fs::remove_all(dir);
  return 0;
}
