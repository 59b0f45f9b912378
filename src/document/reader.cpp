#include "document/reader.h"

#include "document/payload.h"
#include "document/props.h"
#include "support/compress.h"
#include "support/cp1250.h"
#include "support/error.h"
#include "support/streams.h"
#include "tree/appearance.h"
#include "tree/tree_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velloran {
namespace {

constexpr std::string_view kHeaderMarker = "1TErMQptRGuG";
// What the platform's streams have always said when a read cannot be satisfied.
constexpr const char *kReadError = "Stream read error";

// A read position over [pos, end) of the input. Small reads (counts, short fields) go
// through a buffer; large blocks are read straight into their string; skipped blocks
// only move the position, so their bytes are never touched. Each read names its field,
// which the error's detail then gives for the log.
class Cursor {
public:
  Cursor(SeekableInput &in, uint64_t start, uint64_t end) : in_(in), pos_(start), end_(end) {}

  uint64_t Pos() const { return pos_; }
  bool AtEnd() const { return pos_ >= end_; }
  /// The field read last (or being read): where an unexpected failure arose.
  std::string_view Field() const { return field_; }
  void Enter(std::string_view field) { field_ = field; }

  void Read(char *dst, size_t n, std::string_view field) {
    field_ = field;
    if (n > end_ - pos_) throw Error(kReadError, std::string(field) + ": read past end");
    if (n > kBuffer / 2) {
      in_.ReadAt(pos_, dst, n);
    } else {
      if (pos_ < bufStart_ || pos_ + n > bufStart_ + buf_.size()) Fill(n);
      std::memcpy(dst, buf_.data() + (pos_ - bufStart_), n);
    }
    pos_ += n;
  }

  int32_t ReadInt32(std::string_view field) {
    unsigned char b[4];
    Read(reinterpret_cast<char *>(b), 4, field);
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                uint32_t(b[3]) << 24);
  }

  double ReadDouble(std::string_view field) {
    unsigned char b[8];
    Read(reinterpret_cast<char *>(b), 8, field);
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
      v = v << 8 | b[i];
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
  }

  // The count of a length-prefixed block, checked against the rest of the range before
  // anything is allocated or skipped.
  uint32_t ReadCount(std::string_view field) {
    int32_t n = ReadInt32(field);
    if (n < 0) throw Error(kReadError, std::string(field) + ": negative count");
    if (uint64_t(n) > end_ - pos_) throw Error(kReadError, std::string(field) + ": count past end");
    return static_cast<uint32_t>(n);
  }

  std::string ReadBlock(std::string_view field) {
    uint32_t n = ReadCount(field);
    std::string out(n, '\0');
    Read(out.data(), n, field);
    return out;
  }

  void SkipBlock(std::string_view field) { pos_ += ReadCount(field); }

private:
  static constexpr size_t kBuffer = 64 * 1024;
  static constexpr size_t kFirstChunk = 512;

  // Reads ahead little after a jump (a skipped document), more while reading on.
  void Fill(size_t need) {
    bool onward = pos_ == bufStart_ + buf_.size();
    chunk_ = onward ? std::min(chunk_ * 2, kBuffer) : kFirstChunk;
    size_t n = static_cast<size_t>(std::min<uint64_t>(std::max(chunk_, need), end_ - pos_));
    buf_.resize(n);
    in_.ReadAt(pos_, buf_.data(), n);
    bufStart_ = pos_;
  }

  SeekableInput &in_;
  uint64_t pos_;
  uint64_t end_;
  std::string buf_;
  uint64_t bufStart_ = 0;
  size_t chunk_ = kFirstChunk;
  std::string_view field_ = "version";
};

// Runs one step of reading; an Error from it keeps its message and gets `where` before
// its detail, so that the log says which part of the file failed.
template <class Step> auto Within(std::string_view where, Step &&step) -> decltype(step()) {
  try {
    return step();
  } catch (const Error &e) {
    throw Error(e.what(),
                e.Detail().empty() ? std::string(where) : std::string(where) + ": " + e.Detail());
  }
}

std::string TooMany(const char *what, uint64_t bound) {
  return std::string("Too many ") + what + " (more than " + std::to_string(bound) + ")";
}

// Positions in a tree line are not positions in this file: they go as soon as the node
// is made, so that no failure later on can leave them to be read as blob positions.
void ClearBlobPositions(TQuorTreeNode &node) {
  TPt &r = node.Record();
  if (r.IsSet(25)) r.Set(25, "");
  if (r.IsSet(26)) r.Set(26, "");
}

// The tree is built while its block inflates, so the whole text is never held; yet the
// outcome is that of inflating first and building after: a stream that fails (corrupt,
// or past the text bound) leaves no tree and reports its own failure, even when a line
// failed earlier. After a failing line the rest of the stream is inflated only to learn
// that, and discarded.
void ReadTree(const std::string &block, TQuorTreeNodes &tree, const ReadLimits &limits) {
  TreeTextLoader loader(tree);
  loader.SetLimit(limits.items);
  loader.SetLineLimit(limits.line);
  loader.SetNodeMade(ClearBlobPositions);
  std::exception_ptr lineFailure;
  uint64_t inflated = 0;
  size_t fed = 0;
  auto source = [&](char *buffer, size_t capacity) {
    size_t n = std::min(capacity, block.size() - fed);
    std::memcpy(buffer, block.data() + fed, n);
    fed += n;
    return n;
  };
  auto sink = [&](const char *data, size_t size) {
    if (size > limits.treeText - inflated)
      throw Error(TooMany("characters in the item tree", limits.treeText));
    inflated += size;
    if (lineFailure) return;
    try {
      loader.Feed(std::string_view(data, size));
    } catch (...) {
      lineFailure = std::current_exception();
    }
  };
  try {
    Within("item tree block", [&] { InflateToSink(source, sink, kUnboundedInflate); });
  } catch (...) {
    tree.Clear();
    throw;
  }
  Within("item tree text", [&] {
    if (lineFailure) std::rethrow_exception(lineFailure);
    loader.Finish();
  });
}

// Steps after the version: everything up to the end of the item blob area.
// Returns false when the password was wrong or not given.
bool ReadBody(Cursor &c, Procedure &out, PasswordPrompt *prompt, const ReadLimits &limits) {
  ProcedureFields &f = out.Fields;
  std::string header = c.ReadBlock("header block");
  if (header.find(kHeaderMarker) != std::string::npos) {
    TProps props('\r');
    Within("header property list", [&] { props.LoadFromBinary(header); });
    f.ProcedureName = props.GetValue("NAZWAPROCEDURY");
    out.DokWTokuBezTerminu = props.GetValue("dokWTokuBezTerminu") == "T";
  } else {
    f.ProcedureName = std::move(header);
  }

  std::string treeBlock = c.ReadBlock("item tree block");
  if (out.Version >= 4) {
    std::string block = c.ReadBlock("password block");
    std::string password = Within("password block", [&] {
      return DecompressString(block, limits.password,
                              TooMany("characters in the password", limits.password));
    });
    if (!password.empty()) {
      std::string answer = prompt ? prompt->AskPassword(PasswordCaption(), PasswordLabel()) : "";
      if (answer != password) return false;
    }
  }

  c.Enter("item tree text");
  ReadTree(treeBlock, out.Tree, limits);
  std::string().swap(treeBlock);

  f.NotesText = c.ReadBlock("notes block");
  f.ProcedureType = c.ReadBlock("procedure type block");
  f.Project = c.ReadBlock("project block");
  c.SkipBlock("field 8 block");
  f.Identifier = c.ReadBlock("identifier block");
  f.ExternalNumber = c.ReadBlock("external number block");
  for (const char *field : {"field 11 block", "field 12 block", "field 13 block", "field 14 block"})
    c.SkipBlock(field);
  f.GroupName = c.ReadBlock("group name block");
  f.Assignment = c.ReadBlock("assignment block");
  f.EditDate = c.ReadBlock("edit date block");
  f.ReminderDate = c.ReadBlock("reminder date block");
  f.DueDate = c.ReadBlock("due date block");
  f.Recurrence = c.ReadBlock("recurrence block");
  f.Permissions = c.ReadInt32("permissions");
  f.EditTime = c.ReadDouble("edit time");
  c.SkipBlock("field 23 block");
  if (out.Version >= 6) {
    f.CreationDate = c.ReadBlock("creation date block");
    f.ParentProcedure = c.ReadBlock("parent procedure block");
    f.InitiatingProcedure = c.ReadBlock("initiating procedure block");
  } else {
    f.CreationDate.clear();
    f.ParentProcedure.clear();
    f.InitiatingProcedure.clear();
  }
  if (out.Version >= 7) {
    f.Cancelled = c.ReadBlock("cancelled block");
    f.CancellationReason = c.ReadBlock("cancellation reason block");
  } else {
    f.Cancelled.clear();
    f.CancellationReason.clear();
  }

  while (!c.AtEnd()) {
    int32_t index = c.ReadInt32("item blob area: item index");
    if (index < 0 || index >= out.Tree.Count())
      throw Error("Invalid index",
                  "item blob area: item index " + std::to_string(index) + " names no item");
    TPt &r = out.Tree.NodeAt(index)->Record();
    r.Set(26, std::to_string(c.Pos()));
    c.SkipBlock("item blob area: comment block");
    c.SkipBlock("item blob area: second block");
    c.SkipBlock("item blob area: third block");
    c.SkipBlock("item blob area: fourth block");
    r.Set(25, std::to_string(c.Pos()));
    c.SkipBlock("item blob area: document block");
  }
  return true;
}

} // namespace

void MemoryInput::ReadAt(uint64_t pos, char *dst, size_t n) {
  if (pos > bytes_.size() || n > bytes_.size() - pos) throw Error(kReadError, "read past end");
  std::memcpy(dst, bytes_.data() + pos, n);
}

FileInput::FileInput(const std::string &path) {
  // Not blocking on open: a pipe put in the file's place must not hang the program.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  int err = fd_ < 0 ? errno : 0;
  struct stat st {};
  if (fd_ >= 0) {
    if (::fstat(fd_, &st) != 0)
      err = errno;
    else if (!S_ISREG(st.st_mode))
      err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (err != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  if (fd_ < 0) throw Error(FileError("Cannot open file", path, err));
  size_ = static_cast<uint64_t>(st.st_size);
}

FileInput::~FileInput() {
  if (fd_ >= 0) ::close(fd_);
}

void FileInput::ReadAt(uint64_t pos, char *dst, size_t n) {
  while (n > 0) {
    ssize_t got = ::pread(fd_, dst, n, static_cast<off_t>(pos));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw Error(kReadError, std::strerror(errno));
    if (got == 0) throw Error(kReadError, "read past end of file");
    dst += got;
    pos += static_cast<uint64_t>(got);
    n -= static_cast<size_t>(got);
  }
}

ReadResult ReadFailed(const std::string &cause, std::string detail) {
  ReadResult result;
  result.outcome = ReadResult::Failed;
  result.message = Utf8ToCp1250("Brak dostępu do pliku lub błędny format:\r") + cause;
  result.detail = std::move(detail);
  return result;
}

std::string PasswordCaption() { return Utf8ToCp1250("Podaj hasło do otwarcia tej procedury"); }
std::string PasswordLabel() { return Utf8ToCp1250("Hasło:"); }

ReadResult ReadProcedure(SeekableInput &input, uint64_t start, uint64_t length, Procedure &out,
                         PasswordPrompt *prompt, const ReadLimits &limits) {
  ReadResult result;
  out.RangeStart = start;
  out.RangeLength = length;
  Cursor c(input, start, start + length);
  try {
    int32_t version = c.ReadInt32("version");
    if (version < 3 || version > 8) {
      result.outcome = ReadResult::UnsupportedVersion;
      result.message =
          Utf8ToCp1250("Nie obsługuję tej wersji pliku .iep (") + std::to_string(version) + ")";
      return result;
    }
    out.Version = version;
    if (!ReadBody(c, out, prompt, limits)) {
      // Nothing of a procedure the user may not open is kept or shown.
      out.Tree.Clear();
      out.Fields = ProcedureFields();
      result.outcome = ReadResult::WrongPassword;
      result.message = Utf8ToCp1250("Hasło nieprawidłowe.");
      return result;
    }
  } catch (const Error &e) {
    result = ReadFailed(e.what(), e.Detail());
  } catch (const std::exception &e) {
    // Memory running out is a failure to read like any other: what was read stays.
    result = ReadFailed(FailureMessage(e), "while reading " + std::string(c.Field()));
  }
  try {
    if (out.Tree.Count() > 0) AppearancePass(out.Tree, out.DokWTokuBezTerminu);
  } catch (const std::exception &e) {
    if (result.Ok()) result = ReadFailed(FailureMessage(e), "appearance pass");
  }
  return result;
}

std::string FileMissingMessage(const std::string &path) {
  return Utf8ToCp1250("Plik: " + path + " nie istnieje");
}

bool NoProcedureFileAt(const std::string &path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;
  return !S_ISREG(st.st_mode);
}

ReadResult LoadProcedure(const std::string &path, const TPayload *payload, Procedure &out,
                         PasswordPrompt *prompt) {
  ReadResult result;
  if (path.empty()) {
    result.outcome = ReadResult::NoPath;
    return result;
  }
  if (NoProcedureFileAt(path)) {
    result.outcome = ReadResult::FileMissing;
    result.message = FileMissingMessage(path);
    return result;
  }
  out.FilePath = path;
  try {
    FileInput in(path);
    uint64_t start = 0, length = in.Size();
    if (payload && payload->HasPayload()) {
      int64_t s = payload->PayloadStart(), l = payload->PayloadLength();
      if (s < 0 || uint64_t(s) + uint64_t(l) > in.Size())
        throw Error(kReadError, "payload trailer: procedure range outside the file");
      start = uint64_t(s);
      length = uint64_t(l);
    }
    return ReadProcedure(in, start, length, out, prompt);
  } catch (const Error &e) {
    return ReadFailed(e.what(), e.Detail());
  } catch (const std::exception &e) {
    return ReadFailed(FailureMessage(e), "opening the file");
  }
}

} // namespace velloran
