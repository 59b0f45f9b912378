// zlib inflate/deflate behind the program's own error rules.
#include "support/compress.h"

#include "support/error.h"

#include <algorithm>
#include <memory>
#include <vector>
#include <zlib.h>

namespace velloran {
namespace {

constexpr std::size_t kInputChunk = 65536;
constexpr std::size_t kOutputChunk = 65536;

// Every failure is thrown as Error titled "Error", carrying the given reason.
[[noreturn]] void ThrowCompressionError(const char *why = "corrupt compressed data") {
  throw Error("Error", why);
}

// Ends the zlib stream on every exit, including throws from the source, the sink or the limit
// check.
struct InflateGuard {
  z_stream *stream;
  ~InflateGuard() { inflateEnd(stream); }
};

} // namespace

std::uint64_t InflateToSink(const ByteSource &source, const ByteSink &sink, std::uint64_t limit,
                            bool requireStreamEnd) {
  std::vector<char> in(kInputChunk);
  std::vector<char> out(kOutputChunk);

  // zlib is only started once there is input: an empty source never reaches it.
  std::size_t got = source(in.data(), in.size());
  // An empty source returns 0 without starting zlib, unless a complete stream is required.
  if (got == 0) {
    if (requireStreamEnd) ThrowCompressionError("no compressed data");
    return 0;
  }

  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) ThrowCompressionError("zlib could not start");
  InflateGuard guard{&zs};
  zs.next_in = reinterpret_cast<Bytef *>(in.data());
  zs.avail_in = static_cast<uInt>(got);

  std::uint64_t total = 0;
  for (;;) {
    // The input is refilled only once zlib has consumed it all, and a source returning 0 marks the
    // end of input.
    if (zs.avail_in == 0) {
      got = source(in.data(), in.size());
      if (got == 0) { // input ended early: keep what was decoded, if that is allowed
        if (requireStreamEnd) ThrowCompressionError("compressed data cut short");
        return total;
      }
      zs.next_in = reinterpret_cast<Bytef *>(in.data());
      zs.avail_in = static_cast<uInt>(got);
    }
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&zs, Z_NO_FLUSH);
    const std::size_t produced = out.size() - zs.avail_out;
    // Z_NEED_DICT is positive but means the stream cannot be decoded; Z_BUF_ERROR cannot
    // occur with input and output room both present, so it is corruption too.
    if (rc != Z_OK && rc != Z_STREAM_END) ThrowCompressionError();
    // The test is written as produced > limit - total so the sum cannot overflow, and total never
    // exceeds limit, so the subtraction never wraps. With limit 100000, total 65536 and produced
    // 40000, 40000 > 34464 throws before the sink sees anything.
    if (produced > limit - total) ThrowCompressionError("inflated data over the size limit");
    total += produced;
    if (produced > 0) sink(out.data(), produced);
    if (rc == Z_STREAM_END) return total;
  }
}

std::uint64_t InflateStream(std::istream &in, std::uint64_t count, const ByteSink &sink,
                            std::uint64_t limit, bool requireStreamEnd) {
  std::uint64_t left = count;
  auto source = [&](char *buffer, std::size_t capacity) -> std::size_t {
    // Stops once count bytes are read or the stream has failed. A short read lowers left only by
    // gcount.
    if (left == 0 || !in) return 0;
    const auto want = static_cast<std::streamsize>(std::min<std::uint64_t>(capacity, left));
    in.read(buffer, want);
    const auto n = static_cast<std::size_t>(in.gcount());
    left -= n;
    return n;
  };
  return InflateToSink(source, sink, limit, requireStreamEnd);
}

std::uint64_t InflateFile(std::FILE *file, std::uint64_t count, const ByteSink &sink,
                          std::uint64_t limit, bool requireStreamEnd) {
  std::uint64_t left = count;
  auto source = [&](char *buffer, std::size_t capacity) -> std::size_t {
    // fread returns fewer bytes at end of file, and a later call that returns 0 ends the input.
    if (left == 0) return 0;
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, left));
    const std::size_t n = std::fread(buffer, 1, want, file);
    left -= n;
    return n;
  };
  return InflateToSink(source, sink, limit, requireStreamEnd);
}

namespace {

// With tooLarge given, the limit is enforced in the sink with that message, and InflateToSink runs
// unbounded. Without it, InflateToSink's own limit error applies. Empty input gives an empty
// string.
std::string Decompress(std::string_view bytes, std::uint64_t limit, const std::string *tooLarge) {
  std::string result;
  if (bytes.empty()) return result;
  std::size_t pos = 0;
  auto source = [&](char *buffer, std::size_t capacity) -> std::size_t {
    const std::size_t n = std::min(capacity, bytes.size() - pos);
    std::copy_n(bytes.data() + pos, n, buffer);
    pos += n;
    return n;
  };
  auto sink = [&](const char *data, std::size_t size) {
    // result.size() never exceeds limit, so limit - result.size() cannot wrap.
    if (tooLarge && size > limit - result.size()) throw Error(*tooLarge);
    result.append(data, size);
  };
  InflateToSink(source, sink, tooLarge ? kUnboundedInflate : limit);
  return result;
}

} // namespace

std::string DecompressString(std::string_view bytes, std::uint64_t limit) {
  return Decompress(bytes, limit, nullptr);
}

std::string DecompressString(std::string_view bytes, std::uint64_t limit,
                             const std::string &tooLarge) {
  return Decompress(bytes, limit, &tooLarge);
}

void DecompressStream(std::string &stream) {
  if (stream.empty()) return;
  stream = DecompressString(stream);
}

std::string CompressString(std::string_view bytes, int level) {
  // compressBound gives the worst-case output size. compress2 then writes the real size back into
  // size, and the string is cut to it.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  const int rc = compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                           reinterpret_cast<const Bytef *>(bytes.data()),
                           static_cast<uLong>(bytes.size()), level);
  if (rc != Z_OK) ThrowCompressionError("compression failed");
  out.resize(size);
  return out;
}

void CompressStream(std::string &stream) {
  if (stream.empty()) return;
  // Empty streams stay empty. Anything else is compressed at level 1, zlib's fastest setting.
  stream = CompressString(stream, 1);
}

} // namespace velloran
