// Reading an item's comment and document back from the procedure file on demand, and
// the document password's encoding. Blocks are a 32-bit little-endian count followed by
// that many bytes, at an absolute file position recorded in the item record.
#pragma once

#include "support/progress.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velloran {

/// The bytes of the block at `position` of `file` (an open procedure file). Every count
/// and offset is checked against the file's size; a failure throws Error("Stream read
/// error: <what>: <cause>").
std::string ReadBlockAt(std::FILE *file, std::int64_t position, std::string_view what);

/// The comment block at the position: RTF or plain text as stored (not compressed).
/// Throws Error when the file cannot be opened or the block does not fit in it.
std::string ReadCommentBlock(const std::filesystem::path &procedureFile, std::int64_t position);

/// The document password stored in the item record: Base64 (RFC 4648 alphabet), with CR,
/// LF and blanks skipped, characters outside the alphabet read as 0, and decoding stopped
/// at the first "="; a single trailing character gives nothing. Never fails.
std::string DecodeDocumentPassword(std::string_view base64);

/// How a document extraction ended when it did not throw.
enum class ExtractStatus {
  Extracted,            ///< the document is in Target
  NoDocument,           ///< the block's count is 0 ("Brak dokumentu")
  ProcedureFileMissing, ///< the procedure file is gone ("Plik: ... nie istnieje")
  TempFolderMissing,    ///< the temp folder does not exist ("Nie mogę utworzyć folderu: ")
};

/// What the user reads when an extraction of a document of `procedureFile` into `folder`
/// stopped before writing (Windows-1250): for ProcedureFileMissing and TempFolderMissing,
/// empty for the others.
std::string ExtractFailureMessage(ExtractStatus status, const std::string &procedureFile,
                                  const std::filesystem::path &folder);

struct ExtractResult {
  ExtractStatus Status = ExtractStatus::Extracted;
  std::filesystem::path Target; ///< set when Extracted
};

/// Tells whether an existing file must not be replaced although it is not locked (in the
/// viewer: one changed since it was extracted, or held open by another program).
using KeepFileTest = std::function<bool(const std::filesystem::path &)>;

/// The path for a document named `name` (file-system bytes) in the folder: the name
/// itself unless an existing file of that name is in use (FileIsLocked, or `keep`), then
/// the first of name(1).ext, name(2).ext, ... that is not an existing file in use. A free
/// existing file is overwritten later.
std::filesystem::path FreeDocumentTarget(const std::filesystem::path &folder,
                                         const std::string &name, const KeepFileTest &keep = {});

/// Free space a document may not take: extraction stops before less than this is left.
inline constexpr std::uint64_t kMinFreeSpaceLeft = std::uint64_t{512} << 20;

/// What a caller may add to an extraction.
struct ExtractOptions {
  /// Told how much of the compressed block is done; may stop the extraction.
  ProgressMonitor *progress = nullptr;
  /// The extraction stops with an error, leaving no file, before the document would leave
  /// less than this free on the folder's file system.
  std::uint64_t minFreeSpace = kMinFreeSpaceLeft;
  /// The free space of a folder's file system (empty: FreeSpaceOf); nullopt when unknown,
  /// and then only a full disk stops the extraction.
  std::function<std::optional<std::uint64_t>(const std::filesystem::path &)> freeSpace;
  /// Existing files that must not be overwritten (see FreeDocumentTarget).
  KeepFileTest keep;
};

/// Extracts the document block at `position` of the procedure file into `tempFolder`
/// under `safeName` (Windows-1250 text, as SafeFileName gives it; made safe again here
/// so that no name can leave the folder). The block is inflated as a stream into a
/// hidden temporary file in the same folder, which replaces the target only once the
/// whole document is out: a failure never leaves a partial document, and documents
/// larger than memory work. Throws Error for a block that does not fit in the file
/// (read error), corrupt or cut-short compressed data ("Error"), a target that cannot
/// be written, too little free space or a full disk (a Polish message naming the
/// folder); throws SilentAbort when the progress monitor asks to stop.
ExtractResult ExtractDocumentFile(const std::filesystem::path &procedureFile, std::int64_t position,
                                  const std::filesystem::path &tempFolder,
                                  std::string_view safeName, const ExtractOptions &options = {});

/// The count of the document block at `position` of `file`: its compressed size, 0 when
/// there is no document. Throws Error as ReadBlockAt does.
std::uint32_t DocumentBlockCount(std::FILE *file, std::int64_t position);

/// The file name (UTF-8 file-system bytes) ExtractDocumentFile gives a document named
/// safeName when nothing of that name is in use.
std::string DocumentFileName(std::string_view safeName);

/// The size of the document at `position` once extracted, found by inflating it without
/// keeping it; nullopt when the block's count is 0 (no document). Throws Error as
/// ExtractDocumentFile does for a block that does not fit or corrupt data.
std::optional<std::uint64_t> DocumentSize(const std::filesystem::path &procedureFile,
                                          std::int64_t position);

} // namespace velloran
