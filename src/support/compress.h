// zlib (RFC 1950) streams: the compressed fields and document blocks of procedure files.
// Inflating is bounded and stops at the end of the zlib stream, so a hostile file can
// neither exhaust memory nor keep the decoder spinning on bytes that follow the stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <istream>
#include <limits>
#include <string>
#include <string_view>

namespace velloran {

/// Largest inflated result that the in-memory routines produce (1 GiB). A larger result
/// is treated as corrupt data.
inline constexpr std::uint64_t kMaxInflatedSize = std::uint64_t{1} << 30;
/// No bound on the inflated size, for streaming into a file (deflate itself bounds the
/// ratio to about 1:1032 of the compressed size).
inline constexpr std::uint64_t kUnboundedInflate = std::numeric_limits<std::uint64_t>::max();

/// Supplies up to `capacity` compressed bytes into `buffer`; 0 means no more input.
using ByteSource = std::function<std::size_t(char *buffer, std::size_t capacity)>;
/// Receives one chunk of inflated bytes. May throw to stop the inflation.
using ByteSink = std::function<void(const char *data, std::size_t size)>;

/// Inflates one zlib stream from `source` into `sink`, chunk by chunk, and returns the
/// number of bytes delivered. Rules shared by every routine here:
/// - data that is not zlib or is corrupt, or a result over `limit` bytes, throws
///   Error("Error") (its detail, for the log, says which);
/// - decoding stops at the end of the zlib stream; bytes after it are not read further
///   and are ignored;
/// - input that ends before the stream does gives the bytes decoded so far, no error,
///   unless `requireStreamEnd` is set: then it is the compression error too (a document
///   must never be delivered in part).
/// An empty source delivers nothing.
std::uint64_t InflateToSink(const ByteSource &source, const ByteSink &sink,
                            std::uint64_t limit = kMaxInflatedSize, bool requireStreamEnd = false);

/// InflateToSink over at most `count` bytes of `in` from its current position.
std::uint64_t InflateStream(std::istream &in, std::uint64_t count, const ByteSink &sink,
                            std::uint64_t limit = kMaxInflatedSize, bool requireStreamEnd = false);
/// InflateToSink over at most `count` bytes of `file` from its current position.
std::uint64_t InflateFile(std::FILE *file, std::uint64_t count, const ByteSink &sink,
                          std::uint64_t limit = kMaxInflatedSize, bool requireStreamEnd = false);

/// The inflated bytes of a zlib stream; empty input gives "" without touching zlib.
std::string DecompressString(std::string_view bytes, std::uint64_t limit = kMaxInflatedSize);
/// As DecompressString, but a result over `limit` bytes throws Error(tooLarge) rather than
/// the compression error, so that a block with a bound of its own says which bound it
/// passed; inflating stops there.
std::string DecompressString(std::string_view bytes, std::uint64_t limit,
                             const std::string &tooLarge);
/// Replaces the contents of a memory stream (held as bytes) by their inflated form; an
/// empty stream stays empty.
void DecompressStream(std::string &stream);
/// Replaces the contents of a non-empty memory stream by a zlib stream at level 1.
void CompressStream(std::string &stream);
/// A zlib stream of the bytes at the given level (1 is the fastest).
std::string CompressString(std::string_view bytes, int level = 1);

} // namespace velloran
