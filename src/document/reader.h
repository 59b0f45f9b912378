// Reading a procedure export file (.iep, versions 3 to 8) into a Procedure: the item
// tree, the procedure fields, the header flag and, for every item, where its comment and
// document blocks lie. Comment and document bytes are never read here; they are passed
// over and read back later from the recorded positions.
#pragma once

#include "document/procedure.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace velloran {

class TPayload;

/// A byte range that can be read at any position (a file, or bytes in memory).
class SeekableInput {
public:
  virtual ~SeekableInput() = default;
  virtual uint64_t Size() const = 0;
  /// Reads exactly n bytes at pos; throws Error when they are not all there.
  virtual void ReadAt(uint64_t pos, char *dst, size_t n) = 0;
};

/// Bytes held by the caller.
class MemoryInput : public SeekableInput {
public:
  explicit MemoryInput(std::string_view bytes) : bytes_(bytes) {}
  uint64_t Size() const override { return bytes_.size(); }
  void ReadAt(uint64_t pos, char *dst, size_t n) override;

private:
  std::string_view bytes_;
};

/// A file opened for reading.
class FileInput : public SeekableInput {
public:
  /// Opens the file; throws Error with the system's reason when it cannot.
  explicit FileInput(const std::string &path);
  ~FileInput() override;
  FileInput(const FileInput &) = delete;
  FileInput &operator=(const FileInput &) = delete;
  uint64_t Size() const override { return size_; }
  void ReadAt(uint64_t pos, char *dst, size_t n) override;

private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

/// Asks the user for a password. Texts are Windows-1250; cancelling returns "".
class PasswordPrompt {
public:
  virtual ~PasswordPrompt() = default;
  virtual std::string AskPassword(const std::string &caption, const std::string &label) = 0;
};

/// How a read ended and what to tell the user.
struct ReadResult {
  enum Outcome {
    Read,               ///< everything read
    NoPath,             ///< empty path: nothing happens, nothing is shown
    FileMissing,        ///< simple message
    UnsupportedVersion, ///< simple message
    WrongPassword,      ///< simple message; nothing of the procedure was built and the
                        ///< program is to end
    Failed,             ///< error message (error dialog and log); partial results stay
  };
  Outcome outcome = Read;
  std::string message; ///< Windows-1250; empty for Read and NoPath

  bool Ok() const { return outcome == Read; }
  /// Shown as a plain message box rather than an error dialog.
  bool IsSimpleMessage() const {
    return outcome == FileMissing || outcome == UnsupportedVersion || outcome == WrongPassword;
  }
  bool IsError() const { return outcome == Failed; }
};

/// The password prompt's caption and label.
std::string PasswordCaption();
std::string PasswordLabel();

/// The most items a procedure may have; a larger tree is a format error.
inline constexpr int kMaxProcedureItems = 1000000;

/// Reads the procedure at [start, start + length) of `input` into `out`, whose tree the
/// caller has cleared. Set out.DokWTokuBezTerminu beforehand to the value a plain-name
/// header should keep. After a failure, what was read stays (see ReadResult) and the
/// appearance pass has run on the nodes there are. `prompt` may be null: a protected
/// procedure then counts as a cancelled prompt.
/// `maxItems` bounds the tree (kMaxProcedureItems unless a caller needs less).
ReadResult ReadProcedure(SeekableInput &input, uint64_t start, uint64_t length, Procedure &out,
                         PasswordPrompt *prompt, int maxItems = kMaxProcedureItems);

/// Opens the file at `path` and reads it: the whole file, or the payload range when
/// `payload` reports one. Sets out.FilePath and the range.
ReadResult LoadProcedure(const std::string &path, const TPayload *payload, Procedure &out,
                         PasswordPrompt *prompt);

} // namespace velloran
