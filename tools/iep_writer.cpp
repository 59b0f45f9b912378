/*
 * Builds procedure files in a binary, little-endian layout for tests. A Description is written by
 * Write through Out, which emits 32-bit integers, doubles and length-prefixed blocks while
 * counting the bytes written. The item tree is rendered as tab-indented text and zlib-compressed,
 * the header fields follow in a fixed order gated by version, and one entry per item with a
 * comment or document comes last. The generator functions fill Descriptions, from a realistic
 * sample to huge or deeply nested ones, and ZlibRepeated compresses very large inputs without ever
 * holding them uncompressed. An optional Layout records where comment and document blocks start.
 */
#include "iep_writer.h"

#include "support/cp1250.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <zlib.h>

namespace velloran::fixture {
namespace {

// A stream that knows how many bytes it has written, for recorded positions.
struct Out {
  // Out does not own the stream; pos counts only bytes written through Out's own methods, so
  // anything written to os directly is left out of it.
  std::ostream &os;
  uint64_t pos = 0;

  void Bytes(const std::string &b) {
    os.write(b.data(), static_cast<std::streamsize>(b.size()));
    pos += b.size();
  }
  // Writes low byte first whatever the host's byte order; the cast to unsigned makes negatives
  // come out in two's complement, e.g. 258 gives 02 01 00 00 and -1 gives FF FF FF FF.
  void Int32(int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    char b[4];
    for (int i = 0; i < 4; ++i)
      b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    os.write(b, 4);
    pos += 4;
  }
  // The double's bit pattern is copied into an integer and written low byte first like Int32, so
  // on IEEE-754 hosts 2.5 (0x4004000000000000) is written as six zero bytes followed by 04 40.
  void Double(double d) {
    uint64_t v;
    static_assert(sizeof v == sizeof d);
    std::memcpy(&v, &d, sizeof v);
    char b[8];
    for (int i = 0; i < 8; ++i)
      b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    os.write(b, 8);
    pos += 8;
  }
  // A block is its byte count as Int32 followed by the raw bytes with no terminator, so an empty
  // string becomes four zero bytes.
  void Block(const std::string &b) {
    Int32(static_cast<int32_t>(b.size()));
    Bytes(b);
  }
};

std::string Cp(const char *utf8) { return Utf8ToCp1250(utf8); }

// RTF with the code page's letters above 127 escaped, as RTF writers store them.
std::string Rtf(const char *utf8Body) {
  // Bytes below 128 pass through unchanged, which lets the body carry RTF control words and
  // braces; every other byte becomes \'hh in lowercase hex, e.g. 0xB3 becomes \'b3.
  std::string body = Utf8ToCp1250(utf8Body), out;
  static const char *hex = "0123456789abcdef";
  for (unsigned char ch : body) {
    if (ch < 128) {
      out.push_back(static_cast<char>(ch));
    } else {
      out += "\\'";
      out.push_back(hex[ch >> 4]);
      out.push_back(hex[ch & 15]);
    }
  }
  // In the colour table the empty first entry is the default, so \cf1 is black and \cf2 is the red
  // (192,0,0) used in the sample notes.
  return "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
         "{\\colortbl;\\red0\\green0\\blue0;\\red192\\green0\\blue0;}\\f0\\fs20 " +
         out + "\\par}";
}

// Small deterministic generator so that big files are the same on every run.
struct Lcg {
  uint32_t s;
  // Returns the top 24 bits of the state, because an LCG's low bits repeat with short periods;
  // Below needs a positive n, since 0 would divide by zero.
  uint32_t Next() {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

} // namespace

// Replaces any earlier header properties with exactly these two pairs; once headerProps is set,
// Write emits a property block instead of plainName.
Description &Description::Named(std::string name, bool flag) {
  headerProps = std::vector<std::pair<std::string, std::string>>{
      {"NAZWAPROCEDURY", std::move(name)}, {"dokWTokuBezTerminu", flag ? "T" : "N"}};
  return *this;
}

// The returned reference points into items and is valid only until the next item is added.
Item &Description::Add(int depth, std::string kind, std::string text) {
  Item &it = items.emplace_back();
  it.depth = depth;
  it.Kind(std::move(kind));
  it.text = std::move(text);
  return it;
}

// Each item becomes one CRLF-terminated line: depth tabs, the link and '~' if there is a link,
// rec[1] to rec[40] joined by 39 commas, then '|' and the text; e.g. depth 2, empty fields and
// text B give two tabs, 39 commas, "|B" and CRLF.
std::string TreeText(const std::vector<Item> &items) {
  std::string out;
  for (const Item &it : items) {
    out.append(static_cast<size_t>(it.depth), '\t');
    if (!it.link.empty()) out += it.link + "~";
    for (int n = 1; n <= 40; ++n) {
      if (n > 1) out += ',';
      out += it.rec[static_cast<size_t>(n)];
    }
    out += '|';
    out += it.text;
    out += "\r\n";
  }
  return out;
}

// A count followed by name and value blocks in the given order; one pair ("a","T") takes 4 + 5 + 5
// = 14 bytes.
std::string PropsBinary(const std::vector<std::pair<std::string, std::string>> &pairs) {
  std::ostringstream os;
  Out o{os};
  o.Int32(static_cast<int32_t>(pairs.size()));
  for (const auto &[name, value] : pairs) {
    o.Block(name);
    o.Block(value);
  }
  return os.str();
}

std::string Zlib(const std::string &bytes, int level) {
  // compressBound gives the worst-case output size, so a single compress2 call always has room;
  // the string is then trimmed to the size actually produced.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                reinterpret_cast<const Bytef *>(bytes.data()), static_cast<uLong>(bytes.size()),
                level) != Z_OK)
    throw std::runtime_error("zlib compression failed");
  out.resize(size);
  return out;
}

// Head, count copies of unit and tail go through one level-9 deflate stream, so only the
// compressed output is kept in memory; e.g. unit "x" and count 3,000,000 with perChunk 1,048,576
// are fed as 1,048,576, 1,048,576 and 902,848 bytes.
std::string ZlibRepeated(const std::string &head, const std::string &unit, std::uint64_t count,
                         const std::string &tail) {
  z_stream zs{};
  if (deflateInit(&zs, 9) != Z_OK) throw std::runtime_error("zlib compression failed");
  std::string out;
  // About a mebibyte of whole units at a time.
  const std::uint64_t perChunk =
      std::max<std::uint64_t>(1, (1 << 20) / std::max<size_t>(1, unit.size()));
  std::string chunk;
  // The chunk holds at most perChunk units and is built once; every feed takes a prefix of it,
  // which is why n never exceeds perChunk.
  for (std::uint64_t i = 0; i < std::min(perChunk, count); ++i)
    chunk += unit;
  std::vector<char> buf(1 << 16);
  auto feed = [&](const char *data, size_t n, int flush) {
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    zs.avail_in = static_cast<uInt>(n);
    // deflate is called again while it fills the whole 64 KiB buffer, since a full buffer means
    // more output may be pending; for Z_FINISH the loop ends only once a call leaves room, that
    // is, when the stream is finished.
    do {
      zs.next_out = reinterpret_cast<Bytef *>(buf.data());
      zs.avail_out = static_cast<uInt>(buf.size());
      if (deflate(&zs, flush) == Z_STREAM_ERROR) throw std::runtime_error("zlib failed");
      out.append(buf.data(), buf.size() - zs.avail_out);
    } while (zs.avail_out == 0);
  };
  feed(head.data(), head.size(), Z_NO_FLUSH);
  for (std::uint64_t left = count; left > 0;) {
    const std::uint64_t n = std::min(left, perChunk);
    feed(chunk.data(), static_cast<size_t>(n * unit.size()), Z_NO_FLUSH);
    left -= n;
  }
  feed(tail.data(), tail.size(), Z_FINISH);
  // Frees zlib's internal state; the compressed bytes are already in out.
  deflateEnd(&zs);
  return out;
}

// In a zlib stream the final byte belongs to the Adler-32 trailer, so flipping bits there leaves
// the data inflatable but makes the check fail; inputs shorter than 4 bytes come back unchanged.
std::string WithBadChecksum(std::string zlib) {
  if (zlib.size() >= 4) zlib.back() = static_cast<char>(zlib.back() ^ 0x5A);
  return zlib;
}

// Field order is fixed: the password block exists only from version 4, three more fields from 6
// and two more from 7. treeBlock and passwordBlock are written as given, uncompressed, so tests
// can put in bytes the normal path would never produce.
static void Write(const Description &d, std::ostream &os, Layout *layout) {
  Out o{os};
  o.Int32(d.version);
  if (d.headerProps) {
    // The marker travels as a pair of its own; the reader finds it among the bytes.
    auto pairs = *d.headerProps;
    // The marker is placed before the caller's pairs in a copy, so the Description itself is left
    // unchanged.
    pairs.insert(pairs.begin(), {"1TErMQptRGuG", "T"});
    o.Block(PropsBinary(pairs));
  } else {
    o.Block(d.plainName);
  }
  if (d.treeBlock)
    o.Block(*d.treeBlock);
  else
    o.Block(Zlib(d.rawTreeText ? *d.rawTreeText : TreeText(d.items)));
  if (d.version >= 4) {
    if (d.passwordBlock)
      o.Block(*d.passwordBlock);
    else
      o.Block(d.password.empty() ? std::string() : Zlib(d.password));
  }
  o.Block(d.notes);
  o.Block(d.procedureType);
  o.Block(d.project);
  o.Block("unused 8");
  o.Block(d.identifier);
  o.Block(d.externalNumber);
  for (int i = 11; i <= 14; ++i)
    o.Block("unused " + std::to_string(i));
  o.Block(d.groupName);
  o.Block(d.assignment);
  o.Block(d.editDate);
  o.Block(d.reminderDate);
  o.Block(d.dueDate);
  o.Block(d.recurrence);
  // These two fields are written as bare values, with no length prefix.
  o.Int32(d.permissions);
  o.Double(d.editTime);
  o.Block("unused 23");
  if (d.version >= 6) {
    o.Block(d.creationDate);
    o.Block(d.parentProcedure);
    o.Block(d.initiatingProcedure);
  }
  if (d.version >= 7) {
    o.Block(d.cancelled);
    o.Block(d.cancellationReason);
  }
  // Each entry holds an index, the comment, three fixed blocks ("", "x", "") and the document; the
  // Layout positions point at the Int32 length prefix of the comment and document blocks, because
  // pos is taken just before each Block call.
  auto entry = [&](int32_t index, const std::string &comment, const std::string *doc) {
    o.Int32(index);
    if (layout) layout->commentPos.emplace_back(index, o.pos);
    o.Block(comment);
    o.Block("");
    o.Block("x");
    o.Block("");
    if (layout) layout->documentPos.emplace_back(index, o.pos);
    o.Block(doc ? *doc : std::string());
  };
  // The index is the item's position in items, counting items without an entry, so indices can
  // have gaps; a precompressed documentZlib wins over document, and an item with neither gets an
  // empty document block.
  for (size_t i = 0; i < d.items.size(); ++i) {
    const Item &it = d.items[i];
    if (!it.HasEntry()) continue;
    std::string doc;
    if (it.document) doc = Zlib(*it.document);
    const std::string *docPtr = it.documentZlib ? it.documentZlib.get() : &doc;
    entry(static_cast<int32_t>(i), it.comment.value_or(""), docPtr);
  }
  // Extra entries come after the item entries and use whatever index the caller chose, without any
  // check against items.
  for (const RawEntry &e : d.extraEntries)
    entry(e.index, e.comment, &e.document);
}

void WriteIep(const Description &d, std::ostream &out) { Write(d, out, nullptr); }

std::string IepBytes(const Description &d) {
  std::ostringstream os;
  Write(d, os, nullptr);
  return os.str();
}

std::string IepBytes(const Description &d, Layout &layout) {
  std::ostringstream os;
  Write(d, os, &layout);
  return os.str();
}

// Both opening and closing are checked, since the close flushes buffered bytes; when writing fails
// a partial file can remain.
void WriteIepFile(const Description &d, const std::string &path) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) throw std::runtime_error("cannot create " + path);
  Write(d, f, nullptr);
  f.close();
  if (!f) throw std::runtime_error("cannot write " + path);
}

// The result is the executable, then the file, then a 41-byte trailer: a space byte, a
// 32-character marker, and the two sizes as Int32, so a reader can locate both parts by reading
// from the end.
std::string WithPayload(const std::string &exe, const std::string &iep) {
  std::string out = exe + iep;
  std::ostringstream os;
  Out o{os};
  os.put(32);
  os << "A0513C9B3C444BF5A30F3618F37EFB04";
  o.Int32(static_cast<int32_t>(exe.size()));
  o.Int32(static_cast<int32_t>(iep.size()));
  return out + os.str();
}

// Version 8 makes Write emit every version-gated field; text with Polish letters goes through Cp
// or Rtf so it is stored in code page 1250.
Description SampleProcedure() {
  Description d;
  d.version = 8;
  d.Named(Cp("Obsługa reklamacji klienta"), true);
  d.notes = Rtf("{\\b Notatki do procedury}\\par "
                "Reklamacje rozpatrujemy w ciągu 14 dni od zgłoszenia.\\par "
                "{\\cf2 Uwaga:} przy reklamacji gwarancyjnej wymagana jest karta gwarancyjna.");
  d.procedureType = Cp("Reklamacje");
  d.project = Cp("Jakość obsługi 2024");
  d.identifier = "PR-2024-0042";
  d.externalNumber = "ZEW/17/2024";
  d.groupName = Cp("Dział obsługi klienta");
  d.assignment = "Anna Kowalska";
  d.editDate = "2024-03-02";
  d.reminderDate = "2024-03-10";
  d.dueDate = "2024-03-31";
  d.recurrence = Cp("jednorazowa");
  d.permissions = 7;
  d.editTime = 2.5;
  d.creationDate = "2024-02-28";
  d.parentProcedure = Cp("Obsługa klienta");
  d.initiatingProcedure = Cp("Sprzedaż detaliczna");
  d.cancelled = "N";
  d.cancellationReason = "";

  // rec[39] is numbered from the count of items before the push, so the first item is S-1000 and
  // the second S-1001, the target of the later DOK:.S-1001 link. The returned reference into
  // d.items is invalidated by the next call, so each block below finishes its item before another
  // one is made.
  auto item = [&](int depth, const char *kind, const char *text) -> Item & {
    Item it;
    it.depth = depth;
    it.Kind(Cp(kind));
    it.text = Cp(text);
    it.rec[3] = "  N";
    it.rec[5] = "NNNNNNNNNN";
    it.rec[10] = "1 ";
    it.Unplaced();
    it.rec[32] = "-1";
    it.rec[33] = "-1";
    it.rec[39] = "S-" + std::to_string(1000 + d.items.size());
    d.items.push_back(std::move(it));
    return d.items.back();
  };
  // Sets fields 27 and 28 to the given pair and fields 29 and 30 to the fixed values 126 and 40.
  auto place = [](Item &it, int left, int top) {
    it.Set(27, std::to_string(left)).Set(28, std::to_string(top)).Set(29, "126").Set(30, "40");
  };

  item(0, "Grupa", "Przyjęcie reklamacji");
  {
    Item &it = item(1, "Sprawa", "Rejestracja zgłoszenia");
    it.Set(18, "T").Set(19, "T").Set(20, "2024-03-01").Set(21, "2024-03-04").Set(22, "2024-03-02");
    it.Set(24, "DO-2024/0113").Set(34, "Anna Kowalska").Set(36, "2").Set(37, "150.00");
    it.Set(38, "REK/2024/017").Set(40, ".txt");
    // Overrides the default rec[5] that the item helper set.
    it.rec[5] = "NTNNNNNNNN";
    place(it, 84, 48);
    it.comment = Rtf("Zgłoszenie przyjęto {\\b telefonicznie}; klient przesłał zdjęcia wady.");
    it.document = Cp("Protokół przyjęcia reklamacji\r\n"
                     "Klient: Jan Wiśniewski\r\n"
                     "Produkt: ekspres do kawy, nr seryjny 4411-ŻÓŁW\r\n"
                     "Opis wady: przecieka zbiornik na wodę.\r\n");
  }
  {
    Item &it = item(1, "Termin", "Termin odpowiedzi (14 dni)");
    it.rec[3] = "N  ";
    it.Set(21, "2024-03-15");
  }
  {
    Item &it = item(1, "Sprawa", "Weryfikacja gwarancji");
    it.link = Cp("Karta gwarancyjna");
    it.Set(18, "T").Set(21, "2024-03-08").Set(34, Cp("Piotr Zieliński")).Set(36, "1");
    place(it, 240, 48);
    it.comment = Cp("Sprawdzić datę zakupu na paragonie.\r\nGwarancja: 24 miesiące.");
  }
  {
    Item &it = item(1, "Grupa", "Analiza techniczna");
    it.rec[10] = "0 ";
    place(it, 84, 120);
  }
  {
    Item &it = item(2, "Aplikacja", "Raport serwisowy");
    it.Set(12, "T").Set(18, "T").Set(19, "T").Set(34, Cp("Tomasz Wójcik"));
    it.comment = Rtf("Raport generowany w systemie serwisowym.");
  }
  {
    Item &it = item(2, "OI", "Opinia działu jakości");
    it.rec[5] = "NTNNNNNNNN";
  }
  {
    Item &it = item(2, "WI", "Wizyta technika u klienta");
    it.rec[3] = "N  ";
  }
  {
    Item &it = item(2, "Sprawa", "Ekspertyza zewnętrzna");
    it.rec[3] = " T ";
    it.rec[5] = "NTNNNNNNNN";
    it.Set(24, "DO-2024/0120").Set(22, "2024-03-05").Set(40, ".txt");
    it.Set(8, "dGFqbmU="); // the document password "tajne", as the producing system stores it
    it.document = Cp("Ekspertyza: wada fabryczna uszczelki.\r\n");
  }
  item(0, "Grupa", "Rozpatrzenie");
  {
    Item &it = item(1, "Sprawa", "Decyzja o uznaniu reklamacji");
    it.link = "DOK:.S-1001";
    it.Set(18, "T").Set(34, "Anna Kowalska").Set(37, "300");
    it.rec[5] = "NNNNNNNNNN";
    place(it, 240, 276);
    it.comment = Rtf("Decyzja wymaga podpisu {\\i kierownika działu}.");
  }
  {
    Item &it = item(1, "Sprawa", "Korespondencja z klientem");
    it.comment = Cp("Pismo wysłano pocztą elektroniczną.");
  }
  {
    Item &it = item(1, "Archiwum", "Archiwizacja dokumentów");
    it.Set(21, "2024-04-30");
  }
  return d;
}

// Named supplies the two pairs the loop appends to, and Write adds the marker, so the header block
// holds names + 3 pairs.
Description ManyNamesHeader(int names) {
  Description d;
  d.Named("Wiele nazw");
  for (int i = 0; i < names; ++i)
    d.headerProps->emplace_back("Cecha" + std::to_string(i), std::to_string(i));
  d.items.push_back(Item().Kind("Grupa"));
  d.items.back().text = "G";
  return d;
}

Description LongLineTree(std::uint64_t bytes) {
  Description d;
  d.Named("Dluga linia");
  // The tree is one line of bytes + 8 characters, compressed as a stream; with no items there are
  // no entries.
  d.treeBlock = ZlibRepeated("Grupa|", "x", bytes, "\r\n");
  return d;
}

Description ManyLinesTree(std::uint64_t lines, std::size_t length) {
  Description d;
  d.Named("Wiele linii");
  // Decompresses to lines × (length + 2) bytes of lines with no tabs and no '|'.
  d.treeBlock = ZlibRepeated("", std::string(length, 'x') + "\r\n", lines, "");
  return d;
}

Description LongPassword(std::uint64_t bytes) {
  Description d;
  d.Named("Dlugie haslo");
  d.items.push_back(Item().Kind("Grupa"));
  // The block is written only if the Description's default version is at least 4, as Write checks.
  d.passwordBlock = ZlibRepeated("", "h", bytes, "");
  return d;
}

// The same arguments always give the same file: the order of the Below calls below decides every
// item, so adding or moving one changes all later items for a given seed.
Description BigProcedure(int count, bool flat, uint32_t seed,
                         std::shared_ptr<const std::string> documentZlib, int documentEvery) {
  static const char *kinds[] = {"Grupa", "Sprawa", "Sprawa",    "Sprawa", "Termin",
                                "OI",    "WI",     "Aplikacja", "Sprawa", "Inne"};
  static const char *people[] = {"Anna Kowalska", "Piotr Zielinski", "Tomasz Wojcik",
                                 "Maria Nowak"};
  Description d;
  d.version = 8;
  d.Named("Procedura testowa", seed % 2 == 0);
  d.notes = "Notatki";
  d.items.reserve(static_cast<size_t>(count));
  Lcg rng{seed};
  int depth = 0;
  for (int i = 0; i < count; ++i) {
    Item it;
    std::string kind;
    // Flat trees have a single Grupa at depth 0 and every other item at depth 1 with a kind from
    // kinds[1..9], none of which is Grupa.
    if (flat) {
      depth = i == 0 ? 0 : 1;
      kind = i == 0 ? "Grupa" : kinds[1 + rng.Below(9)];
    } else {
      // Mostly stay, sometimes go one deeper or climb a few levels.
      int r = rng.Below(10);
      // Depth grows by at most one per item (r 0 to 2), r 3 or 4 jumps to any level from 0 to the
      // current one, and r 5 to 9 keeps the level.
      if (i == 0)
        depth = 0;
      else if (r < 3)
        depth = depth + 1;
      else if (r < 5)
        depth = rng.Below(depth + 1);
      kind = kinds[rng.Below(10)];
    }
    it.depth = depth;
    it.Kind(kind);
    it.text = "Składnik procedury numer " + std::to_string(i);
    it.text = Utf8ToCp1250(it.text);
    it.rec[1] = "P";
    it.rec[3] = rng.Below(4) == 0 ? " T " : "  N";
    it.rec[4] = "G" + std::to_string(rng.Below(100));
    it.rec[5] = rng.Below(3) == 0 ? "NTNNNNNNNN" : "NNNNNNNNNN";
    it.rec[10] = rng.Below(5) == 0 ? "0 " : "1 ";
    if (rng.Below(3) == 0) it.rec[12] = "T";
    if (rng.Below(4) == 0) it.rec[15] = "T";
    if (rng.Below(2) == 0) it.rec[18] = "T";
    if (rng.Below(3) == 0) it.rec[19] = "T";
    it.rec[20] = "2024-03-01";
    if (rng.Below(2) == 0) it.rec[21] = "2024-04-15";
    if (rng.Below(4) == 0) it.rec[24] = "DO-" + std::to_string(i);
    it.Unplaced();
    it.rec[34] = people[rng.Below(4)];
    it.rec[36] = std::to_string(rng.Below(10));
    it.rec[37] = std::to_string(rng.Below(1000)) + ".00";
    it.rec[39] = "S-" + std::to_string(100000 + i);
    if (rng.Below(5) == 0) it.comment = "Komentarz do skladnika " + std::to_string(i);
    // Items 0, documentEvery, 2×documentEvery and so on share one compressed document through the
    // pointer; a documentEvery of zero or less gives no documents.
    if (documentZlib && documentEvery > 0 && i % documentEvery == 0) it.documentZlib = documentZlib;
    d.items.push_back(std::move(it));
  }
  return d;
}

} // namespace velloran::fixture

namespace velloran::fixture {

Description OneDocumentProcedure(std::uint64_t bytes) {
  std::string chunk;
  while (chunk.size() < (1u << 16))
    chunk += "Wiersz dokumentu testowego, powtarzany do zadanej wielkości.\r\n";
  // The chunk is exactly 65,536 bytes, so the document inflates to exactly bytes, e.g. 100,000
  // gives one whole chunk and a 34,464-byte tail.
  chunk.resize(1u << 16);
  std::string out =
      ZlibRepeated("", chunk, bytes / chunk.size(), chunk.substr(0, bytes % chunk.size()));

  Description d;
  // plainName with no headerProps makes Write take the plain-name header branch.
  d.plainName = Utf8ToCp1250("Procedura z dużym dokumentem");
  Item it;
  it.depth = 0;
  it.Kind("Sprawa");
  it.text = Utf8ToCp1250("Duży dokument");
  it.rec[40] = ".txt";
  it.documentZlib = std::make_shared<const std::string>(std::move(out));
  d.items.push_back(std::move(it));
  return d;
}

// One group followed by a depth-1 item per pair, whose name and comment are stored without
// conversion; the notes copy the first comment, and an empty list leaves only the group and empty
// notes.
Description CommentsProcedure(const std::vector<std::pair<std::string, std::string>> &comments) {
  Description d;
  d.plainName = Utf8ToCp1250("Komentarze");
  Item group;
  group.Kind("Grupa");
  group.text = Utf8ToCp1250("Komentarze");
  d.items.push_back(std::move(group));
  for (const auto &[name, text] : comments) {
    Item it;
    it.depth = 1;
    it.Kind("Sprawa");
    it.text = name;
    it.comment = text;
    d.items.push_back(std::move(it));
  }
  if (!comments.empty()) d.notes = comments.front().second;
  return d;
}

} // namespace velloran::fixture

namespace velloran::fixture {
namespace {

Item DiagramItem(int depth, std::string text) {
  Item it;
  it.depth = depth;
  it.Kind("Sprawa");
  it.text = std::move(text);
  it.rec[1] = "P";
  it.rec[3] = "  N";
  it.rec[10] = "1 ";
  it.Unplaced();
  return it;
}

} // namespace

// Item i is at depth i, each nested in the one before, so the tree has as many levels as items.
Description DeepProcedure(int depth) {
  Description d;
  d.Named("Procedura gleboka");
  d.items.reserve(static_cast<size_t>(depth));
  for (int i = 0; i < depth; ++i) {
    Item it = DiagramItem(i, "Poziom " + std::to_string(i));
    it.rec[29] = "126";
    d.items.push_back(std::move(it));
  }
  return d;
}

Description LongTextProcedure(std::size_t textBytes) {
  Description d;
  d.Named("Procedura z dlugim tekstem");
  d.items.push_back(DiagramItem(0, "Grupa"));
  std::string text;
  text.reserve(textBytes);
  static const char word[] = "tekst skladnika ";
  // The 16-byte word is repeated and then cut, so the text is exactly textBytes long, e.g. 20
  // gives the word once followed by "teks"; the item after it checks that reading continues past
  // the long line.
  while (text.size() < textBytes)
    text += word;
  text.resize(textBytes);
  d.items.push_back(DiagramItem(1, std::move(text)));
  d.items.push_back(DiagramItem(1, "Po dlugim"));
  return d;
}

Description LinkedProcedure(int items, int linksPerItem) {
  Description d;
  d.Named("Procedura z odnosnikami");
  d.items.reserve(static_cast<size_t>(items));
  // Each identifier gets i % 97 extra 'z's so the lengths vary, e.g. i = 100 gives "ID100zzz".
  const auto identifier = [](int i) {
    return "ID" + std::to_string(i) + std::string(static_cast<size_t>(i % 97), 'z');
  };
  for (int i = 0; i < items; ++i) {
    Item it = DiagramItem(i == 0 ? 0 : 1, "Dokument " + std::to_string(i));
    it.rec[39] = identifier(i);
    std::string link = "DOK:.";
    // Targets are (i + k × 7919) % items, each followed by a space; e.g. with 10 items, item 0
    // links first to item 9, and a target is the item itself whenever k × 7919 is a multiple of
    // items.
    for (int k = 1; k <= linksPerItem; ++k)
      link += identifier((i + k * 7919) % items) + " ";
    it.link = link;
    d.items.push_back(std::move(it));
  }
  return d;
}

} // namespace velloran::fixture
