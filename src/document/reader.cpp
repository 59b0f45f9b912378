#include "document/reader.h"

#include "document/payload.h"
#include "document/props.h"
#include "support/compress.h"
#include "support/cp1250.h"
#include "support/error.h"
#include "tree/appearance.h"
#include "tree/tree_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velloran {
namespace {

constexpr std::string_view kHeaderMarker = "1TErMQptRGuG";

// A read position over [pos, end) of the input. Small reads (counts, short fields) go
// through a buffer; large blocks are read straight into their string; skipped blocks
// only move the position, so their bytes are never touched.
class Cursor {
public:
  Cursor(SeekableInput &in, uint64_t start, uint64_t end) : in_(in), pos_(start), end_(end) {}

  uint64_t Pos() const { return pos_; }
  bool AtEnd() const { return pos_ >= end_; }

  void Read(char *dst, size_t n, std::string_view field) {
    if (n > end_ - pos_) throw Error(std::string(field) + ": read past end");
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
    if (n < 0) throw Error(std::string(field) + ": negative count");
    if (uint64_t(n) > end_ - pos_) throw Error(std::string(field) + ": count past end");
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
};

std::string Decompress(const std::string &bytes, std::string_view field) {
  try {
    return DecompressString(bytes);
  } catch (const Error &e) {
    throw Error(std::string(field) + ": corrupt compressed data (" + e.what() + ")");
  }
}

std::string FailureText(const std::string &cause) {
  return Utf8ToCp1250("Brak dostępu do pliku lub błędny format:\r") + cause;
}

// Steps after the version: everything up to the end of the item blob area.
// Returns false when the password was wrong or not given.
bool ReadBody(Cursor &c, Procedure &out, PasswordPrompt *prompt, int maxItems) {
  ProcedureFields &f = out.Fields;
  std::string header = c.ReadBlock("header block");
  if (header.find(kHeaderMarker) != std::string::npos) {
    TProps props('\r');
    try {
      props.LoadFromBinary(header);
    } catch (const Error &e) {
      throw Error(std::string("header property list: ") + e.what());
    }
    f.ProcedureName = props.GetValue("NAZWAPROCEDURY");
    out.DokWTokuBezTerminu = props.GetValue("dokWTokuBezTerminu") == "T";
  } else {
    f.ProcedureName = std::move(header);
  }

  std::string treeBlock = c.ReadBlock("item tree block");
  if (out.Version >= 4) {
    std::string password = Decompress(c.ReadBlock("password block"), "password block");
    if (!password.empty()) {
      std::string answer = prompt ? prompt->AskPassword(PasswordCaption(), PasswordLabel()) : "";
      if (answer != password) return false;
    }
  }

  // The tree is built while the block inflates, so the whole text is never held. A
  // corrupt stream leaves no tree, as if it had been inflated first; a bad line keeps
  // the nodes made before it.
  {
    TreeTextLoader loader(out.Tree);
    // Tree text compresses so well that a small file could otherwise ask for many
    // gigabytes of nodes; real procedures stay far below the bound.
    loader.SetLimit(maxItems);
    bool badLine = false;
    size_t fed = 0;
    auto source = [&](char *buffer, size_t capacity) {
      size_t n = std::min(capacity, treeBlock.size() - fed);
      std::memcpy(buffer, treeBlock.data() + fed, n);
      fed += n;
      return n;
    };
    auto sink = [&](const char *data, size_t size) {
      try {
        loader.Feed(std::string_view(data, size));
      } catch (const Error &) {
        badLine = true;
        throw;
      }
    };
    try {
      InflateToSink(source, sink);
    } catch (const Error &e) {
      if (badLine) throw Error(std::string("item tree text: ") + e.what());
      out.Tree.Clear();
      throw Error(std::string("item tree block: corrupt compressed data (") + e.what() + ")");
    }
    try {
      loader.Finish();
    } catch (const Error &e) {
      throw Error(std::string("item tree text: ") + e.what());
    }
  }
  std::string().swap(treeBlock);
  for (TQuorTreeNode *n = out.Tree.FirstRoot(); n; n = n->GetNext()) {
    TPt &r = n->Record();
    if (r.IsSet(25)) r.Set(25, "");
    if (r.IsSet(26)) r.Set(26, "");
  }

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
      throw Error("item blob area: item index " + std::to_string(index) +
                  " names no item (Invalid index)");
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
  if (pos > bytes_.size() || n > bytes_.size() - pos) throw Error("read past end");
  std::memcpy(dst, bytes_.data() + pos, n);
}

FileInput::FileInput(const std::string &path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw Error(std::strerror(errno));
  struct stat st;
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd_);
    fd_ = -1;
    throw Error(std::strerror(err ? err : EINVAL));
  }
  size_ = static_cast<uint64_t>(st.st_size);
}

FileInput::~FileInput() {
  if (fd_ >= 0) ::close(fd_);
}

void FileInput::ReadAt(uint64_t pos, char *dst, size_t n) {
  while (n > 0) {
    ssize_t got = ::pread(fd_, dst, n, static_cast<off_t>(pos));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw Error(std::strerror(errno));
    if (got == 0) throw Error("read past end");
    dst += got;
    pos += static_cast<uint64_t>(got);
    n -= static_cast<size_t>(got);
  }
}

std::string PasswordCaption() { return Utf8ToCp1250("Podaj hasło do otwarcia tej procedury"); }
std::string PasswordLabel() { return Utf8ToCp1250("Hasło:"); }

ReadResult ReadProcedure(SeekableInput &input, uint64_t start, uint64_t length, Procedure &out,
                         PasswordPrompt *prompt, int maxItems) {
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
    if (!ReadBody(c, out, prompt, maxItems)) {
      // Nothing of a procedure the user may not open is kept or shown.
      out.Tree.Clear();
      out.Fields = ProcedureFields();
      result.outcome = ReadResult::WrongPassword;
      result.message = Utf8ToCp1250("Hasło nieprawidłowe.");
      return result;
    }
  } catch (const Error &e) {
    result.outcome = ReadResult::Failed;
    result.message = FailureText(e.what());
  }
  if (out.Tree.Count() > 0) AppearancePass(out.Tree, out.DokWTokuBezTerminu);
  return result;
}

ReadResult LoadProcedure(const std::string &path, const TPayload *payload, Procedure &out,
                         PasswordPrompt *prompt) {
  ReadResult result;
  if (path.empty()) {
    result.outcome = ReadResult::NoPath;
    return result;
  }
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
    result.outcome = ReadResult::FileMissing;
    result.message = Utf8ToCp1250("Plik: " + path + " nie istnieje");
    return result;
  }
  out.FilePath = path;
  std::unique_ptr<FileInput> in;
  try {
    in = std::make_unique<FileInput>(path);
  } catch (const Error &e) {
    result.outcome = ReadResult::Failed;
    result.message = FailureText(e.what());
    return result;
  }
  uint64_t start = 0, length = in->Size();
  if (payload && payload->HasPayload()) {
    int64_t s = payload->PayloadStart(), l = payload->PayloadLength();
    if (s < 0 || uint64_t(s) + uint64_t(l) > in->Size()) {
      result.outcome = ReadResult::Failed;
      result.message = FailureText("payload trailer: procedure range outside the file");
      return result;
    }
    start = uint64_t(s);
    length = uint64_t(l);
  }
  return ReadProcedure(*in, start, length, out, prompt);
}

} // namespace velloran
