// Writes procedure export files (.iep, versions 3 to 8) from a description, for tests,
// benchmarks and the bundled sample. Texts in the description are Windows-1250 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace velloran::fixture {

/// One line of the item tree and, optionally, its blob entry.
struct Item {
  int depth = 0;
  std::string link;                    ///< written before "~" when not empty
  std::array<std::string, 41> rec;     ///< elements 1..40 are written (element 0 is not)
  std::string text;                    ///< display text
  std::optional<std::string> comment;  ///< RTF or plain text; an entry is written when set
  std::optional<std::string> document; ///< plain bytes, compressed by the writer
  /// An already compressed document shared by many items (big benchmark files).
  std::shared_ptr<const std::string> documentZlib;

  Item &Kind(std::string kind) {
    rec[2] = std::move(kind);
    return *this;
  }
  Item &Set(int n, std::string value) {
    rec[static_cast<size_t>(n)] = std::move(value);
    return *this;
  }
  /// Not placed on the diagram yet: the diagram lays it out with the default width and
  /// a row height (elements 27 to 31).
  Item &Unplaced() {
    rec[27] = rec[28] = rec[29] = "-1";
    rec[30] = "27";
    rec[31] = "SB";
    return *this;
  }
  bool HasEntry() const { return comment || document || documentZlib; }
};

/// A blob entry written as given (for entries naming no item, repeated entries and such).
struct RawEntry {
  int32_t index = 0;
  std::string comment;
  std::string document; ///< written as is (not compressed)
};

/// The whole file. Fields of versions the file does not have are not written.
struct Description {
  int32_t version = 8;
  /// Header as a property list (binary form) when set; else `plainName` is the header.
  std::optional<std::vector<std::pair<std::string, std::string>>> headerProps;
  std::string plainName;
  std::string password; ///< empty = not protected
  std::vector<Item> items;
  /// Replaces the tree text made from `items` (for malformed trees).
  std::optional<std::string> rawTreeText;
  /// Replaces the whole tree block (already compressed, or not zlib at all): huge or
  /// corrupt streams.
  std::optional<std::string> treeBlock;
  /// Replaces the password block the same way (versions 4 and later).
  std::optional<std::string> passwordBlock;
  std::vector<RawEntry> extraEntries; ///< after the entries of `items`

  std::string notes;
  std::string procedureType, project, identifier, externalNumber, groupName, assignment;
  std::string editDate, reminderDate, dueDate, recurrence;
  int32_t permissions = 0;
  double editTime = 0;
  std::string creationDate, parentProcedure, initiatingProcedure, cancelled, cancellationReason;

  /// Header of NAZWAPROCEDURY (and dokWTokuBezTerminu "T" when flag is set).
  Description &Named(std::string name, bool flag = false);
  /// A new last item: its depth, kind and display text.
  Item &Add(int depth, std::string kind, std::string text);
};

/// The tree text of the items (CR LF after every line).
std::string TreeText(const std::vector<Item> &items);
/// The binary property list form: count, then length-prefixed names and values.
std::string PropsBinary(const std::vector<std::pair<std::string, std::string>> &pairs);
/// A zlib stream of the bytes.
std::string Zlib(const std::string &bytes, int level = 6);
/// A zlib stream of `head`, then `count` times `unit`, then `tail`, deflated piece by
/// piece: a stream that inflates to gigabytes costs only its compressed size to make.
std::string ZlibRepeated(const std::string &head, const std::string &unit, std::uint64_t count,
                         const std::string &tail);
/// The stream with its Adler-32 checksum spoilt: every byte but the last four inflates as
/// before, then the stream fails.
std::string WithBadChecksum(std::string zlib);

/// Writes the file to a stream; documents are written one at a time, so shared
/// pre-compressed documents let a file of any size be written in little memory.
void WriteIep(const Description &d, std::ostream &out);
/// The file as bytes.
std::string IepBytes(const Description &d);
/// Writes the file; throws std::runtime_error on failure.
void WriteIepFile(const Description &d, const std::string &path);

/// A self-contained viewer: `exe` bytes, the procedure bytes and the 41-byte trailer.
std::string WithPayload(const std::string &exe, const std::string &iep);

/// Layout positions of the written file, for tests that check recorded offsets.
struct Layout {
  std::vector<std::pair<int32_t, uint64_t>> commentPos;  ///< item index, offset of count
  std::vector<std::pair<int32_t, uint64_t>> documentPos; ///< item index, offset of count
};
/// As IepBytes, also returning where the comment and document blocks were put.
std::string IepBytes(const Description &d, Layout &layout);

/// The realistic Polish sample procedure (examples/sample.iep).
Description SampleProcedure();

/// A header property list of `names` distinct names (with the procedure name among them).
Description ManyNamesHeader(int names);

/// A tree text of one root whose display text is `bytes` long: one line in a small file.
Description LongLineTree(std::uint64_t bytes);

/// A tree text of `lines` lines, each `length` characters of display text.
Description ManyLinesTree(std::uint64_t lines, std::size_t length);

/// A protected procedure whose password inflates to `bytes` bytes.
Description LongPassword(std::uint64_t bytes);

/// One case whose attached text document is `bytes` long. The document is deflated piece
/// by piece, so neither it nor the writer ever holds it whole.
Description OneDocumentProcedure(std::uint64_t bytes);
/// One case for each (name, stored text) pair carrying the text as its comment; the notes
/// are the first text.
Description CommentsProcedure(const std::vector<std::pair<std::string, std::string>> &comments);

/// A big procedure of `items` items with mixed depths and kinds, made from `seed`.
/// `flat` puts every item in one group. When `documentZlib` is set, every
/// `documentEvery`-th item carries it as its document.
Description BigProcedure(int items, bool flat, uint32_t seed,
                         std::shared_ptr<const std::string> documentZlib = nullptr,
                         int documentEvery = 0);

/// Hostile shapes for printing: a chain of items `depth` levels deep, or one item whose
/// display text is `textBytes` long, each laid out by the diagram.
Description DeepProcedure(int depth);
Description LongTextProcedure(std::size_t textBytes);
/// `items` items, each with a document link naming `linksPerItem` identifiers of other
/// items; identifiers come in many lengths, so a lookup by substring length would be slow.
Description LinkedProcedure(int items, int linksPerItem);

} // namespace velloran::fixture
