/*
 * Checks ReadProcedure and LoadProcedure against .iep bytes built by the fixture writer. It covers
 * the fields for file versions 3 to 8, the item tree, the positions of comment and document blocks
 * stored in elements 25 and 26, passwords, the header forms, and the ways a corrupt or cut file
 * must fail. Each failure is checked for its outcome, its user message (a fixed heading plus a
 * cause), its detail for the log and how many tree nodes are left. Bytes are read through
 * MemoryInput over a string, or through LoadProcedure on files, one of them a payload placed after
 * other bytes.
 */
#include "document/payload.h"
#include "document/reader.h"
#include "iep_writer.h"
#include "support/cp1250.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>

namespace velloran {
namespace {

using fixture::Description;
using fixture::Item;

// Counts how often it is asked, keeps the caption and label it was given, and returns the preset
// answer.
struct FakePrompt : PasswordPrompt {
  std::string answer;
  int asked = 0;
  std::string caption, label;
  std::string AskPassword(const std::string &c, const std::string &l) override {
    ++asked;
    caption = c;
    label = l;
    return answer;
  }
};

// The message the user sees on a format failure: the fixed heading converted to Windows-1250, a
// CR, then the cause.
std::string Failure(const std::string &cause) {
  return Utf8ToCp1250("Brak dostępu do pliku lub błędny format:\r") + cause;
}

// Reads the whole string as one procedure range starting at offset 0.
ReadResult Read(const std::string &bytes, Procedure &out, PasswordPrompt *prompt = nullptr) {
  MemoryInput in(bytes);
  return ReadProcedure(in, 0, bytes.size(), out, prompt);
}

Item MakeItem(int depth, const std::string &kind, const std::string &text) {
  Item it;
  it.depth = depth;
  it.Kind(kind);
  it.text = text;
  return it;
}

// Three items, the first and last with blob entries; every field filled.
Description Small(int version) {
  Description d;
  d.version = version;
  d.Named("Nazwa", false);
  d.items.push_back(MakeItem(0, "Grupa", "G"));
  d.items.back().comment = "c0";
  d.items.push_back(MakeItem(1, "Sprawa", "S"));
  d.items.push_back(MakeItem(1, "Sprawa", "T"));
  d.items.back().document = "doc";
  // T's tree line carries "stale" in elements 25 and 26; the reader must overwrite them with the
  // positions of T's blocks.
  d.items.back().Set(25, "stale").Set(26, "stale");
  // S has values there but no blob entry, so the reader must clear them, as checked further down.
  d.items[1].Set(25, "99").Set(26, "98");
  d.notes = "{\\rtf1 notes}";
  d.procedureType = "typ";
  d.project = "proj";
  d.identifier = "id";
  d.externalNumber = "ext";
  d.groupName = "grp";
  d.assignment = "asg";
  d.editDate = "2024-01-02";
  d.reminderDate = "2024-01-03";
  d.dueDate = "2024-01-04";
  d.recurrence = "rec";
  // A negative value checks that permissions keep their sign.
  d.permissions = -1;
  d.editTime = 2.5;
  d.creationDate = "cd";
  d.parentProcedure = "pp";
  d.initiatingProcedure = "ip";
  d.cancelled = "T";
  d.cancellationReason = "why";
  return d;
}

class ReaderVersions : public ::testing::TestWithParam<int> {};

TEST_P(ReaderVersions, ReadsFieldsTreeAndPositions) {
  int version = GetParam();
  fixture::Layout layout;
  // IepBytes fills layout with where it wrote each comment and document block; .second is the
  // offset of the block's count, in write order.
  std::string bytes = fixture::IepBytes(Small(version), layout);
  Procedure p;
  ReadResult r = Read(bytes, p);
  ASSERT_TRUE(r.Ok()) << r.message;
  EXPECT_EQ(p.Version, version);
  const ProcedureFields &f = p.Fields;
  EXPECT_EQ(f.ProcedureName, "Nazwa");
  EXPECT_EQ(f.NotesText, "{\\rtf1 notes}");
  EXPECT_EQ(f.ProcedureType + f.Project + f.Identifier + f.ExternalNumber + f.GroupName +
                f.Assignment + f.EditDate + f.ReminderDate + f.DueDate + f.Recurrence,
            "typprojidextgrpasg2024-01-022024-01-032024-01-04rec");
  EXPECT_EQ(f.Permissions, -1);
  EXPECT_EQ(f.EditTime, 2.5);
  // The creation and parent fields exist from version 6 and the cancellation fields from version
  // 7; older versions leave them empty.
  EXPECT_EQ(f.CreationDate + f.ParentProcedure + f.InitiatingProcedure,
            version >= 6 ? "cdppip" : "");
  EXPECT_EQ(f.Cancelled + f.CancellationReason, version >= 7 ? "Twhy" : "");
  ASSERT_EQ(p.Tree.Count(), 3);
  // Depths 0, 1 and 1 make item 2 a child of item 0.
  EXPECT_EQ(p.Tree.NodeAt(2)->Parent(), p.Tree.NodeAt(0));
  // Positions are those of the blocks' counts; an item without an entry has none, even
  // when its tree line carried values there.
  ASSERT_EQ(layout.commentPos.size(), 2u);
  EXPECT_EQ(p.Tree.NodeAt(0)->Record().Get(26), std::to_string(layout.commentPos[0].second));
  EXPECT_EQ(p.Tree.NodeAt(0)->Record().Get(25), std::to_string(layout.documentPos[0].second));
  EXPECT_EQ(p.Tree.NodeAt(2)->Record().Get(25), std::to_string(layout.documentPos[1].second));
  EXPECT_EQ(p.Tree.NodeAt(1)->Record().Get(25), "");
  EXPECT_EQ(p.Tree.NodeAt(1)->Record().Get(26), "");
  // The appearance pass has run.
  EXPECT_EQ(p.Tree.NodeAt(0)->KindImage(), 28);
}

// Range(3, 9) covers versions 3 to 8; the lambda names the tests V3 to V8.
INSTANTIATE_TEST_SUITE_P(AllVersions, ReaderVersions, ::testing::Range(3, 9),
                         [](const auto &info) { return "V" + std::to_string(info.param); });

TEST(Reader, UnsupportedVersionNamesItAndBuildsNothing) {
  // 2 lies below the supported range, 9 above it and -1 is negative; each is named in the message
  // and nothing is built.
  for (int v : {2, 9, -1}) {
    Description d = Small(8);
    d.version = v;
    Procedure p;
    ReadResult r = Read(fixture::IepBytes(d), p);
    EXPECT_EQ(r.outcome, ReadResult::UnsupportedVersion);
    EXPECT_TRUE(r.IsSimpleMessage());
    EXPECT_EQ(r.message,
              Utf8ToCp1250("Nie obsługuję tej wersji pliku .iep (") + std::to_string(v) + ")");
    EXPECT_EQ(p.Tree.Count(), 0);
    EXPECT_EQ(p.Fields.ProcedureName, "");
  }
}

TEST(Reader, PasswordRightWrongCancelledAndNoPrompt) {
  Description d = Small(5);
  d.password = "Tajne";
  std::string bytes = fixture::IepBytes(d);
  {
    FakePrompt ok;
    ok.answer = "Tajne";
    Procedure p;
    EXPECT_TRUE(Read(bytes, p, &ok).Ok());
    EXPECT_EQ(ok.asked, 1);
    EXPECT_EQ(ok.caption, Utf8ToCp1250("Podaj hasło do otwarcia tej procedury"));
    EXPECT_EQ(ok.label, Utf8ToCp1250("Hasło:"));
    EXPECT_EQ(p.Tree.Count(), 3);
  }
  // The comparison is exact: a different case, an empty answer and a trailing space all count as
  // wrong.
  for (std::string answer : {"tajne", "", "Tajne "}) {
    FakePrompt bad;
    bad.answer = answer;
    Procedure p;
    ReadResult r = Read(bytes, p, &bad);
    EXPECT_EQ(r.outcome, ReadResult::WrongPassword);
    EXPECT_EQ(r.message, Utf8ToCp1250("Hasło nieprawidłowe."));
    EXPECT_EQ(p.Tree.Count(), 0) << "nothing of a protected procedure is built";
    EXPECT_EQ(p.Fields.ProcedureName, "");
  }
  Procedure p;
  // A protected file read with no prompt counts as a wrong password.
  EXPECT_EQ(Read(bytes, p, nullptr).outcome, ReadResult::WrongPassword);
  // Version 3 has no password block: the notes follow the tree directly.
  Description v3 = Small(3);
  v3.password = "never written";
  FakePrompt never;
  Procedure p3;
  EXPECT_TRUE(Read(fixture::IepBytes(v3), p3, &never).Ok());
  EXPECT_EQ(never.asked, 0);
}

// With a header property list, the name comes only from NAZWAPROCEDURY and the flag is set from
// its entry; a plain name leaves DokWTokuBezTerminu as the caller had it.
TEST(Reader, HeaderFormsAndTheFlag) {
  Description d = Small(8);
  d.headerProps =
      std::vector<std::pair<std::string, std::string>>{{"dokWTokuBezTerminu", "T"}, {"INNE", "x"}};
  Procedure p;
  ASSERT_TRUE(Read(fixture::IepBytes(d), p).Ok());
  EXPECT_EQ(p.Fields.ProcedureName, "") << "no NAZWAPROCEDURY";
  EXPECT_TRUE(p.DokWTokuBezTerminu);

  d.headerProps.reset();
  d.plainName = "Zwykla nazwa";
  for (bool before : {false, true}) {
    Procedure q;
    q.DokWTokuBezTerminu = before;
    ASSERT_TRUE(Read(fixture::IepBytes(d), q).Ok());
    EXPECT_EQ(q.Fields.ProcedureName, "Zwykla nazwa");
    EXPECT_EQ(q.DokWTokuBezTerminu, before) << "a plain name keeps the flag";
  }
}

// Replaces the int32 at `pos` of the bytes.
void Poke(std::string &bytes, size_t pos, int32_t value) {
  // Little-endian, in the same way as the Int32 helper of the props test.
  for (int i = 0; i < 4; ++i)
    bytes[pos + size_t(i)] = static_cast<char>((uint32_t(value) >> (8 * i)) & 0xFF);
}

// Three items exist, so the entry for item 7 fails the read. Positions set by entries before it
// stay, fields read earlier stay, and the entry for item 1 written after it is never applied.
TEST(Reader, BlobAreaFailuresKeepEarlierEntries) {
  Description d = Small(8);
  d.extraEntries.push_back({7, "c", ""});
  d.extraEntries.push_back({1, "c", ""});
  fixture::Layout layout;
  Procedure p;
  ReadResult r = Read(fixture::IepBytes(d, layout), p);
  EXPECT_EQ(r.outcome, ReadResult::Failed);
  EXPECT_EQ(r.message, Failure("Invalid index"));
  EXPECT_EQ(r.detail, "item blob area: item index 7 names no item");
  EXPECT_EQ(p.Tree.NodeAt(0)->Record().Get(26), std::to_string(layout.commentPos[0].second));
  EXPECT_EQ(p.Tree.NodeAt(1)->Record().Get(26), "");
  EXPECT_EQ(p.Fields.CancellationReason, "why");
  EXPECT_EQ(p.Tree.NodeAt(0)->KindImage(), 28) << "the pass runs after a failure too";
}

// A second entry for item 0 overrides the first, so the positions are those at index 2 of the
// layout; its empty document still gets a position.
TEST(Reader, RepeatedEntryWinsAndEmptyDocumentStillRecorded) {
  Description d = Small(8);
  d.extraEntries.push_back({0, "again", ""});
  fixture::Layout layout;
  Procedure p;
  ASSERT_TRUE(Read(fixture::IepBytes(d, layout), p).Ok());
  EXPECT_EQ(p.Tree.NodeAt(0)->Record().Get(26), std::to_string(layout.commentPos[2].second));
  EXPECT_EQ(p.Tree.NodeAt(0)->Record().Get(25), std::to_string(layout.documentPos[2].second));
}

struct CorruptCase {
  const char *name;
  std::function<std::string()> bytes;
  std::string cause;  // exactly what the user reads after the heading
  std::string detail; // where it arose, for the log
  // Nodes left in the tree after the failure.
  int nodesLeft;
  // Lowered bounds for a case; the default bounds otherwise.
  ReadLimits limits = {};
};

// Test names in ctest read as the case names.
void PrintTo(const CorruptCase &c, std::ostream *os) { *os << c.name; }

class ReaderCorrupt : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(ReaderCorrupt, ShowsThePartsMessageAndLogsTheField) {
  const std::string bytes = GetParam().bytes();
  MemoryInput in(bytes);
  Procedure p;
  ReadResult r = ReadProcedure(in, 0, bytes.size(), p, nullptr, GetParam().limits);
  EXPECT_EQ(r.outcome, ReadResult::Failed);
  EXPECT_TRUE(r.IsError());
  EXPECT_EQ(r.message, Failure(GetParam().cause));
  EXPECT_EQ(r.detail, GetParam().detail);
  EXPECT_EQ(p.Tree.Count(), GetParam().nodesLeft);
}

std::string SmallBytes() { return fixture::IepBytes(Small(8)); }
// Offset of the header block's count.
constexpr size_t kHeaderCount = 4;

// Writes the given text as the tree text, clearing the items so that only that text describes the
// tree.
std::string WithTree(const std::string &text) {
  Description d = Small(8);
  d.rawTreeText = text;
  d.items.clear();
  return fixture::IepBytes(d);
}

// Puts the given bytes in place of the compressed tree block.
std::string WithTreeBlock(std::string block) {
  Description d = Small(8);
  d.treeBlock = std::move(block);
  return fixture::IepBytes(d);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderCorrupt,
    ::testing::Values(
        CorruptCase{"Empty", [] { return std::string(); }, "Stream read error",
                    "version: read past end", 0},
        CorruptCase{"NegativeHeaderCount",
                    [] {
                      std::string b = SmallBytes();
                      Poke(b, kHeaderCount, -4);
                      return b;
                    },
                    "Stream read error", "header block: negative count", 0},
        CorruptCase{"HeaderCountPastEnd",
                    [] {
                      std::string b = SmallBytes();
                      // A count far larger than the bytes that follow.
                      Poke(b, kHeaderCount, 0x7fffffff);
                      return b;
                    },
                    "Stream read error", "header block: count past end", 0},
        CorruptCase{"HeaderListCutShort",
                    [] {
                      Description d = Small(8);
                      std::string marked =
                          fixture::PropsBinary({{"1TErMQptRGuG", "T"}, {"NAZWAPROCEDURY", "x"}});
                      // Dropping the last byte cuts the list inside its last record.
                      marked.resize(marked.size() - 1);
                      d.headerProps.reset();
                      d.plainName = marked;
                      return fixture::IepBytes(d);
                    },
                    "Stream read error", "header property list", 0},
        CorruptCase{"CorruptTreeStream",
                    [] {
                      Description d = Small(8);
                      std::string b = fixture::IepBytes(d);
                      std::string tree = fixture::Zlib(fixture::TreeText(d.items));
                      size_t at = b.find(tree);
                      // Flips two bytes inside the compressed tree stream, found by searching the
                      // file for the same compressed bytes.
                      b[at + 5] ^= 0x55;
                      b[at + 6] ^= 0x55;
                      return b;
                    },
                    "Error", "item tree block: corrupt compressed data", 0},
        CorruptCase{"LevelJump", [] { return WithTree("A\r\n\t\tB\r\n"); },
                    "Invalid level (2) for item \"B\"", "item tree text: line 2", 1},
        // The stream is inflated to its end before a line's failure counts: a bad
        // checksum found after the level jump is what the user hears of, and no tree stays.
        CorruptCase{"LevelJumpInStreamWithBadChecksum",
                    [] {
                      return WithTreeBlock(
                          fixture::WithBadChecksum(fixture::Zlib("A\r\n\t\tB\r\nC\r\n")));
                    },
                    "Error", "item tree block: corrupt compressed data", 0},
        CorruptCase{
            "LongLine",
            [] {
              return WithTreeBlock(fixture::ZlibRepeated("A\r\n", "x", (1 << 20) + 1, "\r\nC\r\n"));
            },
            "Too many characters in a line (more than 1048576)", "item tree text: line 2", 1},
        CorruptCase{"TreeTextPastItsBound",
                    [] { return WithTreeBlock(fixture::ZlibRepeated("", "x\r\n", 400, "")); },
                    "Too many characters in the item tree (more than 1000)", "item tree block", 0,
                    ReadLimits{.treeText = 1000}},
        CorruptCase{"PasswordPastItsBound",
                    [] { return fixture::IepBytes(fixture::LongPassword(4097)); },
                    "Too many characters in the password (more than 4096)", "password block", 0},
        CorruptCase{"CorruptPassword",
                    [] {
                      Description d = Small(8);
                      d.passwordBlock = "not zlib";
                      return fixture::IepBytes(d);
                    },
                    "Error", "password block: corrupt compressed data", 0},
        CorruptCase{"BlobAreaEndsInsideIndex", [] { return SmallBytes() + "ab"; },
                    "Stream read error", "item blob area: item index: read past end", 3},
        CorruptCase{"DocumentCountPastEnd",
                    [] {
                      std::string b = SmallBytes();
                      return b.substr(0, b.size() - 1);
                    },
                    "Stream read error", "item blob area: document block: count past end", 3}),
    [](const auto &info) { return std::string(info.param.name); });

// A few kilobytes of compressed empty lines would make millions of nodes: the tree has a
// bound (here lowered to keep the test small).
TEST(Reader, TreeOfTooManyItemsIsAFormatError) {
  Description d = Small(8);
  d.rawTreeText = std::string(2000, '\n');
  std::string bytes = fixture::IepBytes(d);
  MemoryInput in(bytes);
  Procedure p;
  ReadResult r = ReadProcedure(in, 0, bytes.size(), p, nullptr, ReadLimits{.items = 1000});
  EXPECT_EQ(r.message, Failure("Too many items (more than 1000)"));
  EXPECT_EQ(r.detail, "item tree text: line 1001");
  EXPECT_EQ(p.Tree.Count(), 1000);
  // The default bound is far above the lowered one.
  EXPECT_GE(kMaxProcedureItems, 1000000);
}

// Elements 25 and 26 of a tree line are not positions in this file. Whatever ends the
// read, no node keeps them, or a click would show the file's header bytes as a comment.
TEST(Reader, PositionsFromTheTreeTextNeverSurvive) {
  Description d = Small(8);
  // Depth 3 after depth 1 is a level jump, so the read fails at the fourth item, after three nodes
  // were built.
  d.items.push_back(MakeItem(3, "Sprawa", "jump"));
  Procedure p;
  ReadResult r = Read(fixture::IepBytes(d), p);
  ASSERT_EQ(r.message, Failure("Invalid level (3) for item \"jump\""));
  ASSERT_EQ(p.Tree.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(p.Tree.NodeAt(i)->Record().Get(25), "") << i;
    EXPECT_EQ(p.Tree.NodeAt(i)->Record().Get(26), "") << i;
  }
}

// An input that fails in any way (memory running out included) ends in the failure path
// with the platform's message; nothing escapes the reader.
TEST(Reader, RunningOutOfMemoryIsAReadFailure) {
  // The read at offset 0 succeeds, and every later read throws the chosen exception.
  struct Failing : SeekableInput {
    std::string bytes;
    std::function<void()> raise;
    uint64_t Size() const override { return bytes.size(); }
    void ReadAt(uint64_t pos, char *dst, size_t n) override {
      if (pos > 0) raise();
      std::memcpy(dst, bytes.data() + pos, n);
    }
  };
  // Both a bad_alloc and a length_error must end as "Out of memory".
  for (auto raise : std::vector<std::function<void()>>{
           [] { throw std::bad_alloc(); },
           [] { throw std::length_error("basic_string::_M_create"); }}) {
    Failing in;
    in.bytes = fixture::IepBytes(fixture::SampleProcedure());
    in.raise = raise;
    Procedure p;
    ReadResult r;
    ASSERT_NO_THROW(r = ReadProcedure(in, 0, in.bytes.size(), p, nullptr));
    EXPECT_EQ(r.outcome, ReadResult::Failed);
    EXPECT_EQ(r.message, Failure("Out of memory"));
  }
}

// Every prefix of a file fails cleanly (or, cut exactly after an entry, reads).
TEST(Reader, EveryTruncationFailsCleanly) {
  // Tries every length from 0 up to one byte short of the full file.
  std::string bytes = fixture::IepBytes(fixture::SampleProcedure());
  for (size_t n = 0; n < bytes.size(); ++n) {
    Procedure p;
    ReadResult r = Read(bytes.substr(0, n), p);
    EXPECT_TRUE(r.outcome == ReadResult::Failed || r.outcome == ReadResult::Read) << n;
    if (r.outcome == ReadResult::Failed) {
      // rfind at 0 returns 0 only when the message starts with the heading.
      EXPECT_EQ(r.message.rfind(Failure(""), 0), 0u) << n;
    }
  }
}

TEST(Reader, FilesPayloadsAndMissingFiles) {
  auto dir =
      std::filesystem::temp_directory_path() / ("velloran_reader_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string iep = fixture::IepBytes(Small(8));
  std::string exePath = (dir / "viewer").string();
  // The procedure follows 1000 bytes of 'E', so its range starts at offset 1000.
  std::ofstream(exePath, std::ios::binary) << fixture::WithPayload(std::string(1000, 'E'), iep);
  TPayload payload(exePath);
  ASSERT_TRUE(payload.HasPayload());
  Procedure p;
  ASSERT_TRUE(LoadProcedure(exePath, &payload, p, nullptr).Ok());
  EXPECT_EQ(p.RangeStart, 1000u);
  EXPECT_EQ(p.Tree.Count(), 3);
  // Positions are offsets in the executable.
  EXPECT_GT(std::stoll(std::string(p.Tree.NodeAt(0)->Record().Get(26))), 1000);

  std::string bad = (dir / "bad").string();
  // The trailer names a procedure range that does not fit inside this short file.
  std::ofstream(bad, std::ios::binary) << std::string(10, 'E') + TPayload::MakeTrailer(5, 1 << 20);
  TPayload outside(bad);
  Procedure q;
  ReadResult r = LoadProcedure(bad, &outside, q, nullptr);
  EXPECT_EQ(r.message, Failure("Stream read error"));
  EXPECT_EQ(r.detail, "payload trailer: procedure range outside the file");

  std::string missing = (dir / "brak.iep").string();
  Procedure m;
  r = LoadProcedure(missing, nullptr, m, nullptr);
  EXPECT_EQ(r.outcome, ReadResult::FileMissing);
  EXPECT_EQ(r.message, "Plik: " + missing + " nie istnieje");
  // An empty path is NoPath, not FileMissing.
  EXPECT_EQ(LoadProcedure("", nullptr, m, nullptr).outcome, ReadResult::NoPath);
  // A folder is not a file.
  r = LoadProcedure(dir.string(), nullptr, m, nullptr);
  EXPECT_EQ(r.outcome, ReadResult::FileMissing);
  EXPECT_EQ(r.message, "Plik: " + dir.string() + " nie istnieje");
  std::filesystem::remove_all(dir);
}

TEST(Reader, BundledSampleReads) {
  Procedure p;
  // The bundled sample is found relative to the test data folder.
  ReadResult r = LoadProcedure(std::string(VELLORAN_TEST_DATA) + "/../../examples/sample.iep",
                               nullptr, p, nullptr);
  ASSERT_TRUE(r.Ok()) << r.message;
  EXPECT_EQ(p.Fields.ProcedureName, Utf8ToCp1250("Obsługa reklamacji klienta"));
  EXPECT_GT(p.Tree.Count(), 10);
}

} // namespace
} // namespace velloran
