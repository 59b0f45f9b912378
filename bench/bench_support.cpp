// Inflate throughput and the memory a document extraction needs. Prints its figures:
//   bench_support [document MiB, default 256]
// The extraction streams, so its peak memory stays flat however large the document.
#include "bench_common.h"
#include "document/blobs.h"
#include "support/compress.h"

#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace velloran;
using bench::PeakRssKiB;
using bench::Seconds;
namespace fs = std::filesystem;

namespace {

// Writes "IEP8", then a document block holding `repeats` copies of `chunk` as one zlib
// stream, deflated piece by piece so that the document is never in memory.
bool WriteProcedure(const fs::path &path, const std::string &chunk, std::size_t repeats) {
  std::FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fwrite("IEP8\0\0\0\0", 1, 8, f);
  z_stream zs{};
  deflateInit(&zs, 1);
  std::vector<unsigned char> out(1 << 16);
  std::uint64_t written = 0;
  for (std::size_t i = 0; i <= repeats; ++i) {
    const bool last = i == repeats;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(chunk.data()));
    zs.avail_in = last ? 0 : static_cast<uInt>(chunk.size());
    do {
      zs.next_out = out.data();
      zs.avail_out = static_cast<uInt>(out.size());
      deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
      const std::size_t n = out.size() - zs.avail_out;
      std::fwrite(out.data(), 1, n, f);
      written += n;
    } while (zs.avail_out == 0);
  }
  deflateEnd(&zs);
  const auto count = static_cast<std::uint32_t>(written);
  unsigned char raw[4] = {static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
                          static_cast<unsigned char>(count >> 16),
                          static_cast<unsigned char>(count >> 24)};
  std::fseek(f, 4, SEEK_SET);
  std::fwrite(raw, 1, 4, f);
  return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char **argv) {
  const std::size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
  const fs::path dir =
      fs::temp_directory_path() / ("velloran_bench_support_" + std::to_string(::getpid()));
  fs::create_directories(dir / "temp");

  // A tree-text-like field of 8 MiB, inflated in memory.
  std::string text;
  for (int i = 0; text.size() < (8u << 20); ++i)
    text += std::to_string(i) + "\tGrupa\t2019-03-07\tT\tN\t-1\r\n";
  const std::string packed = CompressString(text);
  auto start = std::chrono::steady_clock::now();
  const int rounds = 10;
  for (int i = 0; i < rounds; ++i)
    if (DecompressString(packed).size() != text.size()) return 1;
  std::printf("DecompressString: %.0f MiB/s (%zu KiB in, %zu KiB out)\n",
              rounds * (text.size() / 1048576.0) / Seconds(start), packed.size() / 1024,
              text.size() / 1024);

  const std::string chunk = text.substr(0, 1u << 20);
  text.clear();
  text.shrink_to_fit();
  if (!WriteProcedure(dir / "p.iep", chunk, mib)) return 1;

  const long before = PeakRssKiB();
  start = std::chrono::steady_clock::now();
  const ExtractResult r = ExtractDocumentFile(dir / "p.iep", 4, dir / "temp", "dokument.bin");
  const double secs = Seconds(start);
  std::printf("ExtractDocumentFile: %zu MiB in %.2f s (%.0f MiB/s); peak RSS %ld KiB before, "
              "%ld KiB after\n",
              mib, secs, mib / secs, before, PeakRssKiB());
  const bool ok = r.Status == ExtractStatus::Extracted && fs::file_size(r.Target) == (mib << 20);
  fs::remove_all(dir);
  return ok ? 0 : 1;
}
