/*
 * Reads and writes the 41-byte trailer of a self-contained viewer. Byte 0 is the marker length and
 * bytes 1 to 32 are the marker. Bytes 33 to 36 hold the payload start and bytes 37 to 40 its
 * length, both as 32-bit little-endian values. Judge decides once whether the marker matches,
 * while start and length are decoded from the stored bytes each time they are asked for.
 * MakeTrailer writes the same layout, so FromTrailer(MakeTrailer(s, l)) reports start s and length
 * l.
 */
#include "document/payload.h"

#include "support/cp1250.h"
#include "support/error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace velloran {
namespace {

// Builds the value byte by byte, so the little-endian order holds on any host.
int32_t ReadInt32(const unsigned char *p) {
  uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  return static_cast<int32_t>(v);
}

void PutInt32(std::string &out, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

[[noreturn]] void IoError(const std::string &fileName) {
  throw Error(Utf8ToCp1250(fileName) + ": " + std::strerror(errno));
}

} // namespace

TPayload::TPayload(const std::string &fileName) : fileName_(fileName) {
  std::unique_ptr<FILE, int (*)(FILE *)> f(std::fopen(fileName.c_str(), "rb"), &std::fclose);
  if (!f) IoError(fileName);
  if (std::fseek(f.get(), 0, SEEK_END) != 0) IoError(fileName);
  long size = std::ftell(f.get());
  if (size < 0) IoError(fileName);
  // A file too short for a trailer leaves the bytes zero, and a zero length byte never matches.
  if (size > kTrailerSize) {
    if (std::fseek(f.get(), size - kTrailerSize, SEEK_SET) != 0) IoError(fileName);
    if (std::fread(trailer_, 1, kTrailerSize, f.get()) != size_t(kTrailerSize)) IoError(fileName);
  }
  Judge();
}

TPayload TPayload::FromTrailer(std::string_view trailer) {
  TPayload p;
  if (trailer.size() == size_t(kTrailerSize)) std::memcpy(p.trailer_, trailer.data(), kTrailerSize);
  p.Judge();
  return p;
}

void TPayload::Judge() {
  // The marker is a length-prefixed short string: a length byte other than 32 never
  // matches, whatever follows it.
  markerMatches_ = trailer_[0] == kMarker.size() &&
                   std::memcmp(trailer_ + 1, kMarker.data(), kMarker.size()) == 0;
}

int32_t TPayload::PayloadStart() const { return ReadInt32(trailer_ + 33); }
int32_t TPayload::PayloadLength() const { return ReadInt32(trailer_ + 37); }

std::string TPayload::MakeTrailer(int32_t start, int32_t length) {
  std::string out;
  out.push_back(static_cast<char>(kMarker.size()));
  out.append(kMarker);
  PutInt32(out, start);
  PutInt32(out, length);
  return out;
}

} // namespace velloran
