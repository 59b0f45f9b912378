// Comment and document blocks read back from a procedure file; document passwords.
#include "document/blobs.h"
#include "support/compress.h"
#include "support/cp1250.h"
#include "support/error.h"
#include "support/streams.h"

#include <gtest/gtest.h>

#include <ostream>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace velloran;
namespace fs = std::filesystem;

namespace {

// A block as the tests write it: a 4-byte count, low byte first, then the bytes, so "abc" becomes
// 03 00 00 00 followed by "abc".
std::string Block(const std::string &bytes) {
  std::string out;
  const auto n = static_cast<std::uint32_t>(bytes.size());
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<char>(n >> (8 * i) & 0xFF));
  return out + bytes;
}

// Same count layout with no payload, so a negative or over-long count can be written: -1 gives FF
// FF FF FF.
std::string Int32(std::int32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i) & 0xFF));
  return out;
}

// A procedure file with blocks at known positions, and a temp folder beside it.
class BlobFile : public ::testing::Test {
protected:
  // Each test gets its own folder named after the test and the process id. Parameterized test
  // names hold a slash, which is replaced so the name stays one path part.
  void SetUp() override {
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        std::string("velloran_blobs_") + info->name() + "_" + std::to_string(::getpid());
    for (char &c : name)
      if (c == '/') c = '_';
    root_ = fs::path(::testing::TempDir()) / name;
    fs::remove_all(root_);
    fs::create_directories(root_ / "VelloranTemp");
    temp_ = root_ / "VelloranTemp";
    procedure_ = root_ / "procedura.iep";
  }
  void TearDown() override { fs::remove_all(root_); }

  // Appends a block to the file's content and returns its position.
  std::int64_t Add(const std::string &block) {
    const auto pos = static_cast<std::int64_t>(content_.size());
    content_ += block;
    // The whole file is rewritten on each call, so the newest block ends exactly at the file's
    // end.
    StringToFile(content_, procedure_);
    return pos;
  }

  std::vector<std::string> TempEntries() const {
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(temp_))
      names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  ExtractResult Extract(std::int64_t pos, std::string_view name) {
    return ExtractDocumentFile(procedure_, pos, temp_, name);
  }

  fs::path root_, temp_, procedure_;
  // Four header bytes, so the first block sits at position 4.
  std::string content_ = "IEP8";
};

// Holds an open-file-description write lock, as an application with the file open would.
class HeldOpen {
public:
  // A zero l_start and l_len lock the whole file; the lock lasts until the destructor closes the
  // descriptor.
  explicit HeldOpen(const fs::path &p) : fd_(::open(p.c_str(), O_RDWR)) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    EXPECT_EQ(::fcntl(fd_, F_OFD_SETLK, &lock), 0);
  }
  ~HeldOpen() { ::close(fd_); }

private:
  int fd_;
};

// Passes only when f throws Error with fragment in its message. No throw adds a failure, and any
// other exception type leaves the test with an error.
void ExpectError(const std::function<void()> &f, const std::string &fragment) {
  try {
    f();
    ADD_FAILURE() << "no error";
  } catch (const Error &e) {
    EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
  }
}

struct PasswordCase {
  const char *name;
  friend void PrintTo(const PasswordCase &c, std::ostream *os) { *os << c.name; }
  std::string encoded;
  std::string decoded;
};

class DecodePasswordTest : public ::testing::TestWithParam<PasswordCase> {};

} // namespace

TEST_P(DecodePasswordTest, Bytes) {
  EXPECT_EQ(DecodeDocumentPassword(GetParam().encoded), GetParam().decoded);
}

// The cases cover padding, line breaks and blanks skipped, and short tails: two characters make
// one byte, three make two, and a lone fifth character is dropped. Decoding stops at the first
// '=', characters outside the alphabet count as zero bits, and an empty text gives an empty
// result.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecodePasswordTest,
    ::testing::Values(PasswordCase{"Padded", "dGFqbmU=", "tajne"},
                      PasswordCase{"LineBreaksAndBlanks", "dGFq\r\nbm U=", "tajne"},
                      PasswordCase{"TwoCharactersOneByte", "QQ", "A"},
                      PasswordCase{"ThreeCharactersTwoBytes", "QUI", "AB"},
                      PasswordCase{"SingleTrailingCharacterDropped", "QUJDR", "ABC"},
                      PasswordCase{"StopsAtFirstEquals", "QQ==QUJD", "A"},
                      PasswordCase{"OutsideAlphabetIsZero", "!!!!", std::string(3, '\0')},
                      PasswordCase{"CaseKept", "VGFqTkU=", "TajNE"}, PasswordCase{"Empty", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(BlobFile, CommentBlocks) {
  // The comment bytes come back exactly as stored, including the byte above 127.
  const auto rtf = Add(Block("{\\rtf1 Koment\xB3}"));
  const auto empty = Add(Block(""));
  const auto last = Add(Block("plain"));
  EXPECT_EQ(ReadCommentBlock(procedure_, rtf), "{\\rtf1 Koment\xB3}");
  EXPECT_EQ(ReadCommentBlock(procedure_, empty), "");
  EXPECT_EQ(ReadCommentBlock(procedure_, last), "plain"); // ends exactly at the file's end
}

TEST_F(BlobFile, CommentBlockChecks) {
  const auto negative = Add(Int32(-1) + "abcd");
  const auto tooLong = Add(Int32(100) + "abcd");
  const auto size = static_cast<std::int64_t>(content_.size());
  ExpectError([&] { ReadCommentBlock(procedure_, negative); }, "comment block: negative count");
  ExpectError([&] { ReadCommentBlock(procedure_, tooLong); }, "comment block: count past end");
  // Two bytes before the end the count itself cannot be read whole, which also reports count past
  // end, as does a position 100 bytes past the end.
  ExpectError([&] { ReadCommentBlock(procedure_, size - 2); }, "count past end");
  ExpectError([&] { ReadCommentBlock(procedure_, size + 100); }, "count past end");
  ExpectError([&] { ReadCommentBlock(procedure_, -4); }, "negative position");
  ExpectError([&] { ReadCommentBlock(root_ / "missing.iep", 4); }, "Cannot open file");
}

TEST_F(BlobFile, ExtractsAndOverwritesAFreeCopy) {
  const std::string doc = "%PDF-1.4 document \xB3\xF3\x64\xBF";
  // Bytes that follow the compressed stream inside the block are not part of the document.
  const auto pos = Add(Block(CompressString(doc) + "bytes after the stream"));
  const ExtractResult first = Extract(pos, "Wniosek \xB3\xF3\x64\xBF.pdf");
  ASSERT_EQ(first.Status, ExtractStatus::Extracted);
  // Windows-1250 names become UTF-8 file names.
  EXPECT_EQ(first.Target, temp_ / "Wniosek \xC5\x82\xC3\xB3\x64\xC5\xBC.pdf");
  EXPECT_EQ(FileToString(first.Target), doc);

  // A copy that is not held open is overwritten in place under the same name.
  StringToFile("stale copy", first.Target);
  const ExtractResult again = Extract(pos, "Wniosek \xB3\xF3\x64\xBF.pdf");
  EXPECT_EQ(again.Target, first.Target);
  EXPECT_EQ(FileToString(again.Target), doc);
  EXPECT_EQ(TempEntries().size(), 1u); // no temporary file left behind
}

TEST_F(BlobFile, CopiesInUseGetNumberedNames) {
  const auto pos = Add(Block(CompressString("v1")));
  const fs::path plain = Extract(pos, "raport.pdf").Target;
  // With raport.pdf held, the next extraction goes to raport(1).pdf; holding that too gives
  // raport(2).pdf, with the number put before the extension.
  HeldOpen holdPlain(plain);
  const fs::path one = Extract(pos, "raport.pdf").Target;
  EXPECT_EQ(one, temp_ / "raport(1).pdf");
  HeldOpen holdOne(one);
  EXPECT_EQ(Extract(pos, "raport.pdf").Target, temp_ / "raport(2).pdf");
  // A name without an extension that is not held gets no number.
  EXPECT_EQ(Extract(pos, "bez rozszerzenia").Target, temp_ / "bez rozszerzenia");
  EXPECT_EQ(FileToString(temp_ / "raport(2).pdf"), "v1");
}

TEST_F(BlobFile, HostileNamesStayInTheTempFolder) {
  const auto pos = Add(Block(CompressString("x")));
  for (const std::string &name :
       {std::string("../x"), std::string("/etc/x"), std::string(".."), std::string("."),
        std::string("a\0b/../../c", 11), std::string("\x01\x02\x7f"),
        std::string("C:\\a\\..\\..\\y"), std::string(""), std::string(300, '\x84')}) {
    // Names with parent steps, absolute paths, a NUL, control bytes, a drive path, an empty name
    // and 300 bytes each still give a regular file directly in the temp folder, with a name of at
    // most 255 bytes.
    const ExtractResult r = Extract(pos, name);
    ASSERT_EQ(r.Status, ExtractStatus::Extracted);
    EXPECT_EQ(r.Target.parent_path(), temp_) << name;
    EXPECT_TRUE(fs::is_regular_file(r.Target)) << name;
    EXPECT_LE(r.Target.filename().string().size(), 255u);
  }
  EXPECT_FALSE(fs::exists(root_ / "x"));
  EXPECT_FALSE(fs::exists(root_ / "c"));
}

TEST_F(BlobFile, FailuresLeaveNoFile) {
  // A corrupt stream, half a stream, bytes that are not zlib and a count past the block's end must
  // each fail.
  std::string corrupt = CompressString(std::string(100000, 'a') + "tail");
  corrupt[corrupt.size() - 1] ^= 0x5A; // checksum
  const auto bad = Add(Block(corrupt));
  const std::string whole = CompressString(std::string(200000, 'b'));
  const auto cut = Add(Block(whole.substr(0, whole.size() / 2)));
  const auto notZlib = Add(Block("plain bytes, not compressed"));
  const auto tooLong = Add(Int32(1000) + "xx");

  StringToFile("previous", temp_ / "keep.pdf");
  // For the stream failures the message only has to contain the word Error.
  ExpectError([&] { Extract(bad, "keep.pdf"); }, "Error");
  ExpectError([&] { Extract(cut, "keep.pdf"); }, "Error");
  ExpectError([&] { Extract(notZlib, "keep.pdf"); }, "Error");
  ExpectError([&] { Extract(tooLong, "keep.pdf"); }, "document block: count past end");
  // No partial file stays, and the existing keep.pdf is left as it was.
  EXPECT_EQ(TempEntries(), std::vector<std::string>{"keep.pdf"});
  EXPECT_EQ(FileToString(temp_ / "keep.pdf"), "previous");
}

TEST_F(BlobFile, StatusesTheCallerReports) {
  const auto none = Add(Block(""));
  EXPECT_EQ(Extract(none, "a.pdf").Status, ExtractStatus::NoDocument);
  EXPECT_TRUE(TempEntries().empty());
  // A missing procedure file or temp folder is reported by status, not by an exception.
  EXPECT_EQ(ExtractDocumentFile(root_ / "gone.iep", none, temp_, "a.pdf").Status,
            ExtractStatus::ProcedureFileMissing);
  EXPECT_EQ(ExtractDocumentFile(procedure_, none, root_ / "no-temp", "a.pdf").Status,
            ExtractStatus::TempFolderMissing);
}

TEST_F(BlobFile, LargeDocumentStreams) {
  std::string doc;
  doc.reserve(24u << 20);
  for (std::uint32_t i = 0; doc.size() < (24u << 20); ++i)
    doc += std::to_string(i * 2654435761u);
  const auto pos = Add(Block(CompressString(doc)));
  const ExtractResult r = Extract(pos, "big.bin");
  ASSERT_EQ(r.Status, ExtractStatus::Extracted);
  EXPECT_EQ(fs::file_size(r.Target), doc.size());
  // EXPECT_TRUE on == so that a failure does not print two 24 MiB strings.
  EXPECT_TRUE(FileToString(r.Target) == doc);
}

// The disk keeps its reserve: the file system is asked as the document grows (its size is
// not known before), the extraction stops once the reserve would be crossed, and nothing
// of it is left; a file of the same name from before stays as it was.
TEST_F(BlobFile, StopsBeforeTheReserveIsCrossed) {
  const auto pos = Add(Block(CompressString(std::string(12u << 20, 'z'))));
  StringToFile("previous", temp_ / "big.bin");
  int asked = 0;
  // 4 MiB of room is less than the 12 MiB document, so this run must stop.
  std::uint64_t room = 4u << 20; // what the disk has beyond the reserve, before writing
  auto used = [&] {
    std::uint64_t bytes = 0;
    for (const auto &e : fs::directory_iterator(temp_))
      bytes += e.file_size();
    return bytes;
  };
  const std::uint64_t usedBefore = used();
  ExtractOptions options;
  options.freeSpace = [&](const fs::path &folder) -> std::optional<std::uint64_t> {
    EXPECT_EQ(folder, temp_);
    ++asked;
    // Free space is the reserve plus room minus what the temp folder gained, and never less than
    // the reserve. With 4 MiB of room, 3 MiB written reports the reserve plus 1 MiB, and 5 MiB
    // written reports the reserve alone.
    return kMinFreeSpaceLeft + room - std::min(room, used() - usedBefore);
  };
  // The expected message is converted to Windows-1250, the form the error's text is compared in.
  ExpectError([&] { ExtractDocumentFile(procedure_, pos, temp_, "big.bin", options); },
              Utf8ToCp1250("Dokument nie został zapisany: w folderze " + temp_.string() +
                           " zostałoby mniej niż 512 MB wolnego miejsca."));
  EXPECT_EQ(TempEntries(), std::vector<std::string>{"big.bin"});
  EXPECT_EQ(FileToString(temp_ / "big.bin"), "previous");
  EXPECT_LE(asked, 3); // not once per chunk: on a network disk each question costs

  // 64 MiB of room holds the 12 MiB document, so the same options now extract.
  room = 64u << 20;
  asked = 0;
  EXPECT_EQ(ExtractDocumentFile(procedure_, pos, temp_, "big.bin", options).Status,
            ExtractStatus::Extracted);
  EXPECT_EQ(fs::file_size(temp_ / "big.bin"), 12u << 20);
  EXPECT_LE(asked, 3);
  // A disk that cannot tell its free space, or no reserve asked for: only a full disk
  // would stop it.
  options.freeSpace = [](const fs::path &) { return std::nullopt; };
  EXPECT_EQ(ExtractDocumentFile(procedure_, pos, temp_, "a.bin", options).Status,
            ExtractStatus::Extracted);
  // With no reserve the free space is never asked for; the callback fails the test if it is
  // called.
  options.minFreeSpace = 0;
  options.freeSpace = [&](const fs::path &) -> std::optional<std::uint64_t> {
    ADD_FAILURE() << "asked without a reserve";
    return 0;
  };
  EXPECT_EQ(ExtractDocumentFile(procedure_, pos, temp_, "b.bin", options).Status,
            ExtractStatus::Extracted);
}

// Progress counts the compressed bytes; a cancel ends the extraction silently with nothing
// written.
TEST_F(BlobFile, CancelledExtractionLeavesNoFile) {
  std::string doc;
  for (std::uint32_t i = 0; doc.size() < (4u << 20); ++i)
    doc += std::to_string(i * 2654435761u);
  const std::string packed = CompressString(doc);
  const auto pos = Add(Block(packed));
  // Records every done value and the last total; returning false asks for a cancel. With stopAt 0
  // it never cancels; with 5 it refuses on the fifth call, since done then holds 5 entries.
  struct Monitor : ProgressMonitor {
    std::vector<std::uint64_t> done;
    std::uint64_t total = 0;
    size_t stopAt = 0;
    bool Step(std::uint64_t d, std::uint64_t t) override {
      done.push_back(d);
      total = t;
      return stopAt == 0 || done.size() < stopAt;
    }
  } monitor;
  ExtractOptions options;
  options.progress = &monitor;
  ASSERT_EQ(ExtractDocumentFile(procedure_, pos, temp_, "doc.txt", options).Status,
            ExtractStatus::Extracted);
  // The total is the packed size, and done rises in more than ten steps to end at it.
  EXPECT_EQ(monitor.total, packed.size());
  EXPECT_GT(monitor.done.size(), 10u);
  EXPECT_TRUE(std::is_sorted(monitor.done.begin(), monitor.done.end()));
  EXPECT_EQ(monitor.done.back(), packed.size());

  fs::remove(temp_ / "doc.txt");
  monitor = Monitor{};
  monitor.stopAt = 5;
  // A cancel comes out as SilentAbort after exactly five steps and leaves the folder empty.
  EXPECT_THROW(ExtractDocumentFile(procedure_, pos, temp_, "doc.txt", options), SilentAbort);
  EXPECT_EQ(monitor.done.size(), 5u);
  EXPECT_TRUE(TempEntries().empty());
}
