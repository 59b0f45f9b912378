/*
 * Reads length-prefixed blocks back from a procedure file and extracts the compressed document
 * block into a temp folder. ReadBlockCount checks the 4-byte little-endian count against the
 * file's size and leaves the file positioned at the block's first byte, so callers read or inflate
 * straight after it. Extraction picks a free target name, then inflates through a sink that
 * reports progress, consults SpaceGuard and writes into a PartFile. The PartFile is renamed over
 * the target only once the stream ends, and its destructor deletes it if anything threw first.
 */
#include "document/blobs.h"

#include "document/reader.h"

#include "support/compress.h"
#include "support/cp1250.h"
#include "support/error.h"
#include "support/files.h"
#include "support/streams.h"
#include "support/viewer_folder.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace velloran {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void ThrowReadError(std::string_view what, std::string_view cause) {
  throw Error("Stream read error: " + std::string(what) + ": " + std::string(cause));
}

std::string PathText(const fs::path &p) { return Utf8ToCp1250(p.string()); }

// Positions the file after the block's count and returns the count, checked to fit.
std::uint32_t ReadBlockCount(std::FILE *file, std::int64_t position, std::string_view what) {
  struct stat st {};
  // The file's size bounds every later check, so a count or position can never point past the end.
  if (::fstat(::fileno(file), &st) != 0) ThrowReadError(what, "file size unknown");
  const std::int64_t size = st.st_size;
  if (position < 0) ThrowReadError(what, "negative position");
  // Position is known to be at most size before the subtraction, so size - position cannot go
  // negative.
  if (position > size || size - position < 4) ThrowReadError(what, "count past end of file");
  unsigned char raw[4];
  if (::fseeko(file, position, SEEK_SET) != 0 || std::fread(raw, 1, 4, file) != 4)
    ThrowReadError(what, "count cannot be read");
  // Little-endian: bytes 0x10 0x00 0x00 0x00 give 16. Read as signed, a set top bit gives a
  // negative count, which is rejected, so counts stay at most INT32_MAX.
  const auto count =
      static_cast<std::int32_t>(std::uint32_t{raw[0]} | std::uint32_t{raw[1]} << 8 |
                                std::uint32_t{raw[2]} << 16 | std::uint32_t{raw[3]} << 24);
  if (count < 0) ThrowReadError(what, "negative count");
  // The count must fit in the bytes after it: with size 100 and position 90, six bytes follow, so
  // a count of 7 throws.
  if (count > size - position - 4) ThrowReadError(what, "count past end of file");
  return static_cast<std::uint32_t>(count);
}

// The user's own words for a disk that is full or would be.
[[noreturn]] void ThrowNoSpace(const fs::path &folder) {
  throw Error(Utf8ToCp1250("Dokument nie został zapisany: brak miejsca na dysku w folderze " +
                           folder.string() + "."));
}

// A hidden temporary file in the target's folder, removed unless it is kept.
class PartFile {
public:
  explicit PartFile(const fs::path &folder)
      : folder_(folder), path_((folder / (std::string(kPartialFilePrefix) + "XXXXXX")).string()) {
    // mkostemp replaces the XXXXXX inside path_ in place, which is why path_ is a writable
    // std::string.
    const int fd = ::mkostemp(path_.data(), O_CLOEXEC);
    if (fd < 0) ThrowWriteError(errno);
    file_.reset(::fdopen(fd, "wb"));
    if (!file_) {
      // errno is saved first because close and unlink may overwrite it.
      const int e = errno;
      ::close(fd);
      ::unlink(path_.c_str());
      ThrowWriteError(e);
    }
  }
  // The stream is closed before the unlink, so a throw anywhere during extraction leaves no
  // partial file behind.
  ~PartFile() {
    file_.reset();
    if (!kept_) ::unlink(path_.c_str());
  }
  void Write(const char *data, size_t size) {
    if (std::fwrite(data, 1, size, file_.get()) != size) ThrowWriteError(errno);
  }
  // Completes the file and moves it over the target in one step.
  void KeepAs(const fs::path &target) {
    // Releasing the pointer keeps the destructor from closing the file twice; the first flush or
    // close error is the one reported.
    std::FILE *f = file_.release();
    int error = std::fflush(f) == 0 ? 0 : errno;
    if (std::fclose(f) != 0 && error == 0) error = errno;
    if (error != 0) ThrowWriteError(error);
    ::chmod(path_.c_str(), 0644);
    // The part file is in the target's folder, so the rename replaces the target in one step on
    // the same file system.
    if (::rename(path_.c_str(), target.c_str()) != 0)
      throw Error(FileError("Cannot create file", target, errno));
    kept_ = true;
  }

private:
  [[noreturn]] void ThrowWriteError(int error) const {
    // A full disk or quota becomes the Polish message naming the folder, not a raw error code.
    if (error == ENOSPC || error == EDQUOT) ThrowNoSpace(folder_);
    throw Error(FileError("Cannot write file", path_, error));
  }

  fs::path folder_;
  std::string path_;
  FilePtr file_;
  bool kept_ = false;
};

// Keeps a document from filling the disk: before each write, makes sure at least the
// reserve stays free. The file system is asked again only after every few MiB written,
// and never so late that the reserve could be crossed in between.
class SpaceGuard {
public:
  SpaceGuard(const fs::path &folder, const ExtractOptions &options)
      : folder_(folder), reserve_(options.minFreeSpace), query_(options.freeSpace) {
    if (!query_) query_ = FreeSpaceOf;
  }
  void BeforeWriting(std::uint64_t bytes) {
    // A reserve of 0 turns the check off entirely.
    if (reserve_ == 0) return;
    // allowance_ is how many bytes may still be written before the file system must be asked
    // again.
    if (bytes <= allowance_) {
      allowance_ -= bytes;
      return;
    }
    constexpr std::uint64_t kAskEvery = std::uint64_t{8} << 20;
    const std::optional<std::uint64_t> free = query_(folder_);
    if (!free) {
      // With free space unknown nothing is checked; it asks again after 8 MiB, so only a full disk
      // stops the write.
      allowance_ = kAskEvery;
    } else {
      // Two comparisons avoid an unsigned underflow when free space is already below the reserve.
      if (*free < reserve_ || *free - reserve_ < bytes)
        throw Error(Utf8ToCp1250("Dokument nie został zapisany: w folderze " + folder_.string() +
                                 " zostałoby mniej niż " + std::to_string(reserve_ >> 20) +
                                 " MB wolnego miejsca."));
      // Example: 600 MiB free, 512 MiB reserve, 1 MiB write gives min(88, 9) = 9 MiB, leaving 8
      // MiB after this write.
      allowance_ = std::min(*free - reserve_, kAskEvery + bytes);
    }
    allowance_ -= std::min(allowance_, bytes);
  }

private:
  fs::path folder_;
  std::uint64_t reserve_;
  std::function<std::optional<std::uint64_t>(const fs::path &)> query_;
  std::uint64_t allowance_ = 0;
};

} // namespace

std::string ReadBlockAt(std::FILE *file, std::int64_t position, std::string_view what) {
  const std::uint32_t count = ReadBlockCount(file, position, what);
  // The count was checked against the file's size, so this allocation never exceeds the file.
  std::string bytes(count, '\0');
  if (count > 0 && std::fread(bytes.data(), 1, count, file) != count)
    ThrowReadError(what, "bytes cannot be read");
  return bytes;
}

std::string ReadCommentBlock(const fs::path &procedureFile, std::int64_t position) {
  const FilePtr f = OpenFileForReading(procedureFile);
  return ReadBlockAt(f.get(), position, "comment block");
}

std::string DecodeDocumentPassword(std::string_view base64) {
  auto value = [](char c) -> unsigned {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c - 'A');
    if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a' + 26);
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0' + 52);
    if (c == '+') return 62;
    if (c == '/') return 63;
    return 0; // outside the alphabet
  };
  std::string out;
  unsigned group = 0;
  int filled = 0;
  for (char c : base64) {
    if (c == '\r' || c == '\n' || c == ' ') continue;
    if (c == '=') break;
    // Each character adds 6 bits; four characters fill 24 bits, emitted as three bytes.
    group = group << 6 | value(c);
    if (++filled == 4) {
      out.push_back(static_cast<char>(group >> 16 & 0xFF));
      out.push_back(static_cast<char>(group >> 8 & 0xFF));
      out.push_back(static_cast<char>(group & 0xFF));
      group = 0;
      filled = 0;
    }
  }
  // Two leftover characters hold 12 bits, whose top 8 are one byte; three hold 18 bits, giving two
  // bytes. One leftover character is dropped.
  if (filled == 2) {
    out.push_back(static_cast<char>(group >> 4 & 0xFF));
  } else if (filled == 3) {
    out.push_back(static_cast<char>(group >> 10 & 0xFF));
    out.push_back(static_cast<char>(group >> 2 & 0xFF));
  }
  return out;
}

fs::path FreeDocumentTarget(const fs::path &folder, const std::string &name,
                            const KeepFileTest &keep) {
  // A file counts as in use when it is locked or the caller's keep test claims it.
  auto inUse = [&](const fs::path &p) { return FileIsLocked(p) || (keep && keep(p)); };
  fs::path target = folder / name;
  if (!inUse(target)) return target;
  const std::string stem = FileNameWithoutExt(name);
  const std::string ext = FileExtension(name);
  // Each candidate in use is an existing file, so the search ends; the bound only
  // turns a pathological folder into an error instead of a long wait.
  for (int n = 1; n <= 100000; ++n) {
    // Candidates run "stem(1).ext", "stem(2).ext" and so on, the extension kept as the name had
    // it.
    target = folder / (stem + "(" + std::to_string(n) + ")" + ext);
    if (!inUse(target)) return target;
  }
  throw Error("Cannot create file \"" + PathText(folder / name) + "\". All names in use");
}

ExtractResult ExtractDocumentFile(const fs::path &procedureFile, std::int64_t position,
                                  const fs::path &tempFolder, std::string_view safeName,
                                  const ExtractOptions &options) {
  std::error_code ec;
  // The error_code overloads make an unreadable path report a status instead of throwing.
  if (!fs::is_directory(tempFolder, ec)) return {ExtractStatus::TempFolderMissing, {}};
  if (!fs::exists(procedureFile, ec)) return {ExtractStatus::ProcedureFileMissing, {}};

  const fs::path target = FreeDocumentTarget(tempFolder, DocumentFileName(safeName), options.keep);
  const FilePtr in = OpenFileForReading(procedureFile);
  const std::uint32_t count = ReadBlockCount(in.get(), position, "document block");
  if (count == 0) return {ExtractStatus::NoDocument, {}};

  // The part file is created only after a nonzero count, so "no document" leaves no file.
  PartFile part(tempFolder);
  SpaceGuard space(tempFolder, options);
  // Progress counts the compressed bytes read: the document's own size is not known
  // before it is out.
  const long start = std::ftell(in.get());
  auto sink = [&](const char *data, size_t size) {
    const auto consumed = static_cast<std::uint64_t>(std::ftell(in.get()) - start);
    // A false from Step throws SilentAbort; unwinding destroys the part file, so nothing remains.
    if (options.progress && !options.progress->Step(consumed, count)) throw SilentAbort();
    space.BeforeWriting(size);
    part.Write(data, size);
  };
  // Requiring the stream's end makes cut-short compressed data an error rather than a short
  // document.
  InflateFile(in.get(), count, sink, kUnboundedInflate, /*requireStreamEnd=*/true);
  part.KeepAs(target);
  return {ExtractStatus::Extracted, target};
}

std::uint32_t DocumentBlockCount(std::FILE *file, std::int64_t position) {
  return ReadBlockCount(file, position, "document block");
}

// The name as file-system bytes, short enough for the file system even with a "(n)"
// added: Windows-1250 letters can take up to three bytes each in UTF-8.
std::string DocumentFileName(std::string_view safeName) {
  // Eight bytes cover "(100000)", the longest suffix FreeDocumentTarget can add.
  constexpr size_t kBudget = NAME_MAX - 8;
  std::string name = SafeFileName(safeName);
  const size_t dot = name.rfind('.');
  std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  std::string utf8 = Cp1250ToUtf8(stem + ext);
  // Bytes are dropped from the Windows-1250 stem and the whole name re-encoded, so no UTF-8
  // sequence is cut and the extension stays whole.
  while (utf8.size() > kBudget && !stem.empty()) {
    stem.pop_back();
    utf8 = Cp1250ToUtf8(stem + ext);
  }
  // A name that is empty after cleaning still gets a usable file name.
  if (stem.empty() && ext.empty()) return "_";
  return utf8;
}

std::optional<std::uint64_t> DocumentSize(const fs::path &procedureFile, std::int64_t position) {
  const FilePtr in = OpenFileForReading(procedureFile);
  const std::uint32_t count = ReadBlockCount(in.get(), position, "document block");
  if (count == 0) return std::nullopt;
  // The sink discards every byte; only the inflated total is returned.
  return InflateFile(
      in.get(), count, [](const char *, size_t) {}, kUnboundedInflate, /*requireStreamEnd=*/true);
}

std::string ExtractFailureMessage(ExtractStatus status, const std::string &procedureFile,
                                  const std::filesystem::path &folder) {
  if (status == ExtractStatus::ProcedureFileMissing) return FileMissingMessage(procedureFile);
  if (status == ExtractStatus::TempFolderMissing)
    return Utf8ToCp1250("Nie mogę utworzyć folderu: " + folder.string());
  return {};
}

} // namespace velloran
