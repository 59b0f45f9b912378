// Inflate/deflate: the bounds and stop rules that protect the reader from hostile files.
#include "support/compress.h"
#include "support/error.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace velloran;

namespace {

// Builds text from short numbered CRLF lines and cuts it to exactly n bytes, so the last line may
// be partial.
std::string Sample(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; s.size() < n; ++i)
    s += "line " + std::to_string(i % 97) + "\r\n";
  s.resize(n);
  return s;
}

// A plain compression failure carries the message "Error". The bound's own message is tested with
// the third argument of DecompressString.
void ExpectCompressionError(std::string_view bytes, std::uint64_t limit = kMaxInflatedSize) {
  try {
    DecompressString(bytes, limit);
    FAIL() << "no error";
  } catch (const Error &e) {
    EXPECT_STREQ(e.what(), "Error");
  }
}

} // namespace

TEST(Compress, RoundTripAtEveryChunkBoundary) {
  for (std::size_t n :
       {std::size_t{1}, std::size_t{4095}, std::size_t{65536}, std::size_t{300000}}) {
    const std::string text = Sample(n);
    std::string stream = text;
    CompressStream(stream);
    // 0x78 is the usual first header byte of a zlib stream with the default 32 KiB window.
    EXPECT_EQ(stream[0], '\x78'); // zlib header
    DecompressStream(stream);
    EXPECT_EQ(stream, text) << n;
  }
}

TEST(Compress, EmptyStaysEmpty) {
  std::string stream;
  // Empty input gives empty output, not the header and trailer of an empty zlib stream.
  CompressStream(stream);
  EXPECT_TRUE(stream.empty());
  DecompressStream(stream);
  EXPECT_TRUE(stream.empty());
  EXPECT_EQ(DecompressString(""), "");
}

TEST(Compress, BytesAfterTheStreamAreIgnored) {
  const std::string text = Sample(10000);
  const std::string packed = CompressString(text);
  EXPECT_EQ(DecompressString(packed + "trailing garbage"), text);
  // Decoding stops at the end of the first stream, so the copy after it is never read.
  EXPECT_EQ(DecompressString(packed + packed), text); // a second stream is not read
  EXPECT_EQ(DecompressString(packed + std::string(200000, '\0')), text);
}

TEST(Compress, StreamCutShortGivesWhatWasDecoded) {
  const std::string text = Sample(200000);
  const std::string packed = CompressString(text, 9);
  // Cuts of 1 and 2 bytes end inside the two-byte zlib header.
  for (std::size_t cut : {std::size_t{1}, std::size_t{2}, packed.size() / 2, packed.size() - 1}) {
    // Without the full trailer every byte may already be out; never more, never wrong.
    const std::string got = DecompressString(packed.substr(0, cut));
    EXPECT_LE(got.size(), text.size()) << cut;
    EXPECT_EQ(got, text.substr(0, got.size())) << cut;
  }
}

TEST(Compress, CorruptDataIsTheCompressionError) {
  ExpectCompressionError("not zlib data at all");
  std::string packed = CompressString(Sample(5000));
  // The data itself still decodes, but the changed checksum must make the whole result an error.
  packed[packed.size() - 2] ^= 0x55; // Adler-32 trailer
  ExpectCompressionError(packed);
  // A header asking for a preset dictionary cannot be decoded.
  ExpectCompressionError(std::string("\x78\xbb\x00\x00\x00\x01\x03\x00", 8));
}

TEST(Compress, ResultOverTheCapIsTheCompressionError) {
  const std::string text(100000, 'a');
  const std::string packed = CompressString(text);
  // The cap is inclusive: a limit equal to the decoded size passes, one byte less fails.
  EXPECT_EQ(DecompressString(packed, text.size()), text);
  ExpectCompressionError(packed, text.size() - 1);
  EXPECT_EQ(kMaxInflatedSize, std::uint64_t{1} << 30);
  // A block with a bound of its own says which bound it passed.
  EXPECT_EQ(DecompressString(packed, text.size(), "too long"), text);
  try {
    DecompressString(packed, text.size() - 1, "too long");
    ADD_FAILURE() << "no error";
  } catch (const Error &e) {
    EXPECT_STREQ(e.what(), "too long");
  }
}

TEST(Compress, InflateStreamReadsOnlyItsRangeAndChunks) {
  const std::string text = Sample(150000);
  const std::string packed = CompressString(text);
  std::istringstream in("HEAD" + packed + "TAIL");
  // The stream is read from the current position for exactly packed.size() bytes, so "TAIL" is
  // never touched.
  in.seekg(4);
  std::string out;
  int chunks = 0;
  // Returns the number of decoded bytes and passes the output to the callback piece by piece.
  const auto n = InflateStream(in, packed.size(), [&](const char *d, std::size_t size) {
    out.append(d, size);
    ++chunks;
  });
  EXPECT_EQ(n, text.size());
  EXPECT_EQ(out, text);
  EXPECT_GT(chunks, 1);
}
