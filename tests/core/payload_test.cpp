/*
 * TPayload reads a 41-byte trailer at the end of a file and reports whether it names a payload,
 * with the payload's start and length. The tests build trailers with MakeTrailer and spoil a byte
 * or the length. They also write small files to check that a file only as long as the trailer is
 * not examined and that a nonexistent file throws Error.
 */
#include "document/payload.h"
#include "support/error.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace velloran {
namespace {

std::string Trailer(int32_t start, int32_t length) { return TPayload::MakeTrailer(start, length); }

struct TrailerCase {
  const char *name;
  std::string trailer;
  bool has;
};

// Test names in ctest read as the case names.
void PrintTo(const TrailerCase &c, std::ostream *os) { *os << c.name; }

class PayloadTrailer : public ::testing::TestWithParam<TrailerCase> {};

TEST_P(PayloadTrailer, Judged) {
  EXPECT_EQ(TPayload::FromTrailer(GetParam().trailer).HasPayload(), GetParam().has);
}

// Overwrites the trailer's first byte; the case below sets it to 31 and expects no payload.
std::string WithLengthByte(std::string t, char len) {
  t[0] = len;
  return t;
}
// Changes byte 5, part of the marker, so the trailer no longer matches.
std::string WithMarkerChar(std::string t) {
  t[5] = 'x';
  return t;
}

// A length of zero or less, a changed marker, a wrong first byte, an all-zero block and a 40-byte
// trailer all mean no payload.
INSTANTIATE_TEST_SUITE_P(
    Cases, PayloadTrailer,
    ::testing::Values(TrailerCase{"Valid", Trailer(100, 50), true},
                      TrailerCase{"ZeroLength", Trailer(100, 0), false},
                      TrailerCase{"NegativeLength", Trailer(100, -5), false},
                      TrailerCase{"OtherMarker", WithMarkerChar(Trailer(100, 50)), false},
                      TrailerCase{"LengthByteNot32", WithLengthByte(Trailer(100, 50), 31), false},
                      TrailerCase{"AllZero", std::string(41, '\0'), false},
                      TrailerCase{"TooShort", Trailer(100, 50).substr(1), false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Payload, ReadsOnlyTheLast41BytesOfTheFile) {
  // The directory name carries the process id, so runs at the same time do not share files.
  auto dir = std::filesystem::temp_directory_path() /
             ("velloran_payload_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto write = [&](const std::string &name, const std::string &bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  };
  std::string t = Trailer(7, 1234);
  // Seven bytes come before the trailer; the start and length are read from the trailer, not from
  // the file size.
  TPayload p(write("exe", std::string(7, 'E') + t));
  EXPECT_TRUE(p.HasPayload());
  EXPECT_EQ(p.PayloadStart(), 7);
  EXPECT_EQ(p.PayloadLength(), 1234);
  // Exactly 41 bytes: no payload, even with a valid trailer; 42 bytes: examined.
  EXPECT_FALSE(TPayload(write("t41", t)).HasPayload());
  EXPECT_TRUE(TPayload(write("t42", "x" + t)).HasPayload());
  EXPECT_FALSE(TPayload(write("empty", "")).HasPayload());
  // A nonexistent file throws Error rather than reporting no payload.
  EXPECT_THROW(TPayload((dir / "missing").string()), Error);
  std::filesystem::remove_all(dir);
}

} // namespace
} // namespace velloran
