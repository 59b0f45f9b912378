// Reading a procedure export file (.iep, versions 3 to 8) into a Procedure: the item
// tree, the procedure fields, the header flag and, for every item, where its comment and
// document blocks lie. Comment and document bytes are never read here; they are passed
// over and read back later from the recorded positions.
#pragma once

#include "document/procedure.h"

#include <cstddef>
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
  /// For Failed: where the failure arose (field, line), for the error log; the user sees
  /// only the message.
  std::string detail;

  bool Ok() const { return outcome == Read; }
  /// Shown as a plain message box rather than an error dialog.
  bool IsSimpleMessage() const {
    return outcome == FileMissing || outcome == UnsupportedVersion || outcome == WrongPassword;
  }
  bool IsError() const { return outcome == Failed; }
};

/// The Failed result for a cause: "Brak dostępu do pliku lub błędny format:" CR cause,
/// with the detail for the log.
ReadResult ReadFailed(const std::string &cause, std::string detail);

/// The password prompt's caption and label.
std::string PasswordCaption();
std::string PasswordLabel();

/// The most items a procedure may have; a larger tree is a format error.
inline constexpr int kMaxProcedureItems = 1000000;

/// Bounds on what one file may make the reader hold. Compressed blocks inflate up to a
/// thousandfold, so without them a small file could ask for gigabytes; real procedures
/// stay far below every one. With these defaults a file of up to 10 MB is read in well
/// under 600 MiB: a million nodes cost about 420 MiB, the text they hold at most 128 MiB.
/// Passing a bound is a format error whose message begins "Too many".
struct ReadLimits {
  int items = kMaxProcedureItems;                    ///< lines of the item tree
  std::uint64_t treeText = std::uint64_t{128} << 20; ///< the inflated item tree text, bytes
  std::size_t line = std::size_t{1} << 20;           ///< one line of the item tree text
  std::size_t password = 4096;                       ///< the inflated procedure password
};

/// Reads the procedure at [start, start + length) of `input` into `out`, whose tree the
/// caller has cleared. Set out.DokWTokuBezTerminu beforehand to the value a plain-name
/// header should keep. After a failure, what was read stays (see ReadResult) and the
/// appearance pass has run on the nodes there are. `prompt` may be null: a protected
/// procedure then counts as a cancelled prompt. Every failure, an exhausted memory
/// included, ends as a Failed result; nothing is thrown.
ReadResult ReadProcedure(SeekableInput &input, uint64_t start, uint64_t length, Procedure &out,
                         PasswordPrompt *prompt, const ReadLimits &limits = {});

/// True when nothing the reader could open as a procedure file is at the path: no entry,
/// or a folder, device or pipe (a folder is not a file). A path that cannot be examined
/// (a folder without permission on the way) is not taken for a missing file: opening it
/// says why it fails.
bool NoProcedureFileAt(const std::string &path);

/// What the user reads when the procedure file is gone (Windows-1250; `path` in UTF-8).
std::string FileMissingMessage(const std::string &path);

/// Opens the file at `path` and reads it: the whole file, or the payload range when
/// `payload` reports one. Sets out.FilePath and the range. No file at the path
/// (NoProcedureFileAt) is the FileMissing outcome.
ReadResult LoadProcedure(const std::string &path, const TPayload *payload, Procedure &out,
                         PasswordPrompt *prompt);

} // namespace velloran
