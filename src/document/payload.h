// The self-contained viewer: the viewer's executable with one procedure file appended
// and a 41-byte trailer at the very end that says where the procedure lies.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velloran {

/// Detects the payload trailer of an executable. Only the last 41 bytes are read.
class TPayload {
public:
  static constexpr int kTrailerSize = 41;
  static constexpr std::string_view kMarker = "A0513C9B3C444BF5A30F3618F37EFB04";

  /// Reads the trailer of the file; throws Error when the file cannot be opened or read.
  /// A file of 41 bytes or less has no payload.
  explicit TPayload(const std::string &fileName);
  /// A payload judged from trailer bytes already in memory (anything but exactly 41
  /// bytes counts as no trailer).
  static TPayload FromTrailer(std::string_view trailer);

  const std::string &FileName() const { return fileName_; }
  /// The marker matches and the length is positive.
  bool HasPayload() const { return markerMatches_ && PayloadLength() > 0; }
  /// Absolute offset of the procedure file inside the executable.
  int32_t PayloadStart() const;
  /// Byte count of the procedure file.
  int32_t PayloadLength() const;

  /// The trailer for a procedure at [start, start + length) of a file (used by tools
  /// that make self-contained viewers and by tests).
  static std::string MakeTrailer(int32_t start, int32_t length);

private:
  TPayload() = default;
  void Judge();

  std::string fileName_;
  unsigned char trailer_[kTrailerSize] = {};
  bool markerMatches_ = false;
};

} // namespace velloran
