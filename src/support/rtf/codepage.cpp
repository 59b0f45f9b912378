// Single-byte code pages are decoded through a 256-entry table that iconv fills once per
// code page (Windows-1250 takes the program's own); multi-byte ones through iconv itself, a
// run of text at a time.
#include "support/rtf/codepage.h"

#include "support/cp1250.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace velloran::rtf {
namespace {

// Stands in for any byte or byte run that decodes to no character, in both the single-byte tables
// and the multi-byte path.
constexpr char32_t kReplacement = 0xFFFD;

// Turns a Windows code page number into a name for iconv_open: the listed pages by name, the
// 28591–28606 range as ISO-8859-n, and every other number as "CP" plus the number, so 1252 gives
// "CP1252".
std::string IconvName(int codePage) {
  switch (codePage) {
  case 10000:
    return "MACINTOSH";
  case 10007:
    return "MAC-CYRILLIC";
  case 10029:
    return "MAC-CENTRALEUROPE";
  case 10079:
    return "MAC-IS";
  case 20866:
    return "KOI8-R";
  case 21866:
    return "KOI8-U";
  case 65001:
    return "UTF-8";
  case 1361:
    return "JOHAB";
  default:
    break;
  }
  // The part number is the code page minus 28590, so 28592 gives "ISO-8859-2".
  if (codePage >= 28591 && codePage <= 28606) return "ISO-8859-" + std::to_string(codePage - 28590);
  return "CP" + std::to_string(codePage);
}

// One code page: a table for single bytes, and for multi-byte code pages an open converter.
struct CodePageInfo {
  // Indexed by the byte value; Load fills all 256 entries, including those below 0x80, although
  // DecodeCodePage copies ASCII bytes without reading them.
  std::array<char32_t, 256> single{}; // kReplacement where the byte alone is no character
  // True for a byte that iconv, given that byte alone, reports as an incomplete sequence (EINVAL),
  // that is, one that needs a following byte.
  std::array<bool, 256> lead{};
  // Set when at least one lead byte was found; it chooses the iconv path in DecodeCodePage and
  // keeps the converter open.
  bool multiByte = false;
  // (iconv_t)-1 is the value iconv_open returns on failure, used here as "no converter"; only
  // multi-byte code pages keep a real one.
  iconv_t converter = reinterpret_cast<iconv_t>(-1);
  std::mutex lock; // one iconv_t must not be used by two threads at once
  // The struct owns the converter, so it closes it when the entry is destroyed, together with the
  // static map in Info.
  ~CodePageInfo() {
    if (converter != reinterpret_cast<iconv_t>(-1)) iconv_close(converter);
  }
};

// Converts as much of `in` as forms characters; returns the count of bytes consumed and
// leaves in `error` why it stopped short (EILSEQ, EINVAL) or 0.
size_t Convert(iconv_t cd, std::string_view in, std::u32string &out, int &error) {
  error = 0;
  // iconv takes a non-const char** for its input, but it only reads from it, so the cast does not
  // change `in`.
  char *src = const_cast<char *>(in.data());
  size_t left = in.size();
  char32_t buffer[256];
  while (left > 0) {
    char *dst = reinterpret_cast<char *>(buffer);
    // The 256-slot buffer gives 1024 bytes of room per call; a longer input fills it, iconv
    // returns E2BIG, and the loop starts again with an empty buffer.
    size_t room = sizeof buffer;
    const size_t result = iconv(cd, &src, &left, &dst, &room);
    // Characters iconv wrote before stopping are kept even when the call failed, so a failure
    // loses none of the converted text.
    out.append(buffer, static_cast<size_t>(reinterpret_cast<char32_t *>(dst) - buffer));
    // errno is read only when iconv returned -1; E2BIG just means the buffer was full, so the loop
    // goes on.
    if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
    error = errno; // EILSEQ or EINVAL: the caller decides about the byte at `src`
    break;
  }
  // Code pages with combining marks (1255, 1258) hold the last letter back until they see
  // what follows it.
  char *dst = reinterpret_cast<char *>(buffer);
  size_t room = sizeof buffer;
  // A null input flushes held-back output and resets the shift state, so the next call, or the
  // next byte probed by Load, starts clean.
  iconv(cd, nullptr, nullptr, &dst, &room);
  out.append(buffer, static_cast<size_t>(reinterpret_cast<char32_t *>(dst) - buffer));
  // Bytes consumed. For example, two ASCII bytes followed by a lone lead byte give 2, with `error`
  // set to EINVAL.
  return in.size() - left;
}

// Returns null only when iconv_open rejects the name; Info then falls back to 1252.
std::unique_ptr<CodePageInfo> Load(int codePage) {
  if (codePage == 1250) {
    // The program's own code page reads as everywhere else in it: through its one table,
    // where every byte has a character, so that rich and plain text agree.
    auto info = std::make_unique<CodePageInfo>();
    for (int b = 0; b < 256; ++b)
      info->single[static_cast<size_t>(b)] = Cp1250ToUnicode(static_cast<unsigned char>(b));
    return info;
  }
  iconv_t cd = iconv_open("UTF-32LE", IconvName(codePage).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  auto info = std::make_unique<CodePageInfo>();
  std::u32string decoded;
  int error = 0;
  // Probes each byte alone. One byte consumed with one character out fills the table; anything
  // else gets kReplacement.
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    decoded.clear();
    if (Convert(cd, std::string_view(&byte, 1), decoded, error) == 1 && decoded.size() == 1) {
      info->single[static_cast<size_t>(b)] = decoded[0];
    } else {
      info->single[static_cast<size_t>(b)] = kReplacement;
      // Only EINVAL marks a lead byte. A byte with EILSEQ, or one that yields no single character,
      // just reads as kReplacement.
      if (error == EINVAL) info->multiByte = info->lead[static_cast<size_t>(b)] = true;
    }
  }
  // A single-byte page needs only the table, so its converter is closed here.
  if (info->multiByte)
    info->converter = cd;
  else
    iconv_close(cd);
  return info;
}

// Loads each code page once into a static map and returns a reference that stays valid, because
// map nodes and the objects the unique_ptrs own never move.
CodePageInfo &Info(int codePage) {
  static std::mutex mutex;
  static std::map<int, std::unique_ptr<CodePageInfo>> loaded;
  // The map lock is released on return; DecodeCodePage then guards the shared converter with the
  // entry's own lock.
  const std::lock_guard guard(mutex);
  auto it = loaded.find(codePage);
  if (it == loaded.end()) {
    std::unique_ptr<CodePageInfo> info = Load(codePage);
    if (!info) {
      // Unknown code pages read as the most common one; every ANSI reader does the same.
      it = loaded.find(1252);
      if (it != loaded.end()) return *it->second;
      info = Load(1252);
      codePage = 1252;
    }
    it = loaded.emplace(codePage, std::move(info)).first;
  }
  return *it->second;
}

// Adobe's Symbol encoding from 0x20; 0 marks a position without a character.
constexpr char16_t kSymbol[224] = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, 0x0028, 0x0029, 0x2217, 0x002B,
    0x002C, 0x2212, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x2245, 0x0391, 0x0392, 0x03A7,
    0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396, 0x005B,
    0x2234, 0x005D, 0x22A5, 0x005F, 0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3,
    0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0,
    0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,
    0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,
    0,      0,      0,      0,      0,      0,      0,      0,      0x20AC, 0x03D2, 0x2032, 0x2264,
    0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260, 0x2261, 0x2248,
    0x2026, 0x23D0, 0x23AF, 0x21B5, 0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209, 0x2220, 0x2207, 0x00AE, 0x00A9,
    0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3,
    0x23A7, 0x23A8, 0x23A9, 0x23AA, 0,      0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F,
    0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0};

// The Wingdings positions that documents use: bullets, check boxes, hands, arrows, digits.
char32_t Wingdings(unsigned char b) {
  // Range arithmetic, e.g. 0x83 gives 0x2460 + 2 = 0x2462. Bytes not covered here return 0, and
  // SymbolChar then maps them to 0xF000 + byte.
  if (b >= 0x81 && b <= 0x8A) return 0x2460 + (b - 0x81); // circled digits 1-10
  if (b >= 0x8C && b <= 0x95) return 0x2776 + (b - 0x8C); // negative circled digits
  if (b >= 0x5E && b <= 0x69) return 0x2648 + (b - 0x5E); // zodiac
  switch (b) {
  case 0x20:
    return 0x0020;
  case 0x22:
    return 0x2702;
  case 0x23:
    return 0x2701;
  case 0x28:
    return 0x260E;
  case 0x29:
    return 0x2706;
  case 0x2A:
    return 0x2709;
  case 0x36:
    return 0x231B;
  case 0x37:
    return 0x2328;
  case 0x3E:
    return 0x2707;
  case 0x3F:
    return 0x270D;
  case 0x41:
    return 0x270C;
  case 0x45:
    return 0x261C;
  case 0x46:
    return 0x261E;
  case 0x47:
    return 0x261D;
  case 0x48:
    return 0x261F;
  case 0x4A:
    return 0x263A;
  case 0x4C:
    return 0x2639;
  case 0x4E:
    return 0x2620;
  case 0x51:
    return 0x2708;
  case 0x52:
    return 0x263C;
  case 0x54:
    return 0x2744;
  case 0x56:
    return 0x271E;
  case 0x58:
    return 0x2720;
  case 0x59:
    return 0x2721;
  case 0x5A:
    return 0x262A;
  case 0x5B:
    return 0x262F;
  case 0x5D:
    return 0x2638;
  case 0x6C:
    return 0x25CF;
  case 0x6D:
    return 0x274D;
  case 0x6E:
    return 0x25A0;
  case 0x6F:
    return 0x25A1;
  case 0x71:
    return 0x2751;
  case 0x72:
    return 0x2752;
  case 0x73:
    return 0x2B27;
  case 0x74:
    return 0x29EB;
  case 0x75:
    return 0x25C6;
  case 0x76:
    return 0x2756;
  case 0x77:
    return 0x2B25;
  case 0x78:
    return 0x2327;
  case 0x7A:
    return 0x2318;
  case 0x7B:
    return 0x2740;
  case 0x7C:
    return 0x273F;
  case 0x7D:
    return 0x275D;
  case 0x7E:
    return 0x275E;
  case 0x80:
    return 0x24EA;
  case 0x9F:
    return 0x2022;
  case 0xA1:
    return 0x25CB;
  case 0xA7:
    return 0x25AA;
  case 0xA8:
    return 0x25FB;
  case 0xAB:
    return 0x2605;
  case 0xD5:
    return 0x232B;
  case 0xD6:
    return 0x2326;
  case 0xD8:
    return 0x27A2;
  case 0xE7:
    return 0x21E6;
  case 0xE8:
    return 0x21E8;
  case 0xE9:
    return 0x21E7;
  case 0xEA:
    return 0x21E9;
  case 0xFB:
    return 0x2717;
  case 0xFC:
    return 0x2713;
  case 0xFD:
    return 0x2612;
  case 0xFE:
    return 0x2611;
  default:
    return 0;
  }
}

// ITC Zapf Dingbats, which Unicode's Dingbats block follows nearly position for position.
char32_t ZapfDingbats(unsigned char b) {
  // Runs are offset arithmetic, e.g. 0x2E gives 0x270C + 2 = 0x270E; bytes 0x80–0xA0, 0xF0 and
  // 0xFF return 0.
  if (b == 0x20) return 0x0020;
  if (b >= 0x21 && b <= 0x29) {
    static constexpr char16_t kFirst[] = {0x2701, 0x2702, 0x2703, 0x2704, 0x260E,
                                          0x2706, 0x2707, 0x2708, 0x2709};
    return kFirst[b - 0x21];
  }
  if (b == 0x2A) return 0x261B;
  if (b == 0x2B) return 0x261E;
  if (b >= 0x2C && b <= 0x47) return 0x270C + (b - 0x2C);
  if (b == 0x48) return 0x2605;
  if (b >= 0x49 && b <= 0x6B) return 0x2729 + (b - 0x49);
  static constexpr char16_t kMiddle[] = {0x25CF, 0x274D, 0x25A0, 0x274F, 0x2750, 0x2751, 0x2752,
                                         0x25B2, 0x25BC, 0x25C6, 0x2756, 0x25D7, 0x2758, 0x2759,
                                         0x275A, 0x275B, 0x275C, 0x275D, 0x275E};
  if (b >= 0x6C && b <= 0x7E) return kMiddle[b - 0x6C];
  if (b >= 0xA1 && b <= 0xA7) return 0x2761 + (b - 0xA1);
  static constexpr char16_t kSuits[] = {0x2663, 0x2666, 0x2665, 0x2660};
  if (b >= 0xA8 && b <= 0xAB) return kSuits[b - 0xA8];
  if (b >= 0xAC && b <= 0xB5) return 0x2460 + (b - 0xAC);
  if (b >= 0xB6 && b <= 0xD3) return 0x2776 + (b - 0xB6);
  static constexpr char16_t kArrows[] = {0x2794, 0x2192, 0x2194, 0x2195};
  if (b >= 0xD4 && b <= 0xD7) return kArrows[b - 0xD4];
  if (b >= 0xD8 && b <= 0xEF) return 0x2798 + (b - 0xD8);
  if (b >= 0xF1 && b <= 0xFE) return 0x27B1 + (b - 0xF1);
  return 0;
}

// Case-insensitive prefix test; substr clamps to the name's length, so a name shorter than the
// prefix is compared whole.
bool StartsWith(std::string_view name, std::string_view prefix) {
  return SameTextCi(name.substr(0, prefix.size()), prefix);
}

} // namespace

// Maps an RTF \fcharset number to a code page. Charset 2 gives 0 instead of a page, and any
// charset not listed takes the document's code page.
int CharsetCodePage(int charset, int documentCodePage) {
  switch (charset) {
  case 0:
    return 1252;
  case 2:
    return 0;
  case 77:
    return 10000;
  case 78:
    return 10001;
  case 79:
    return 10003;
  case 80:
    return 10008;
  case 81:
    return 10002;
  case 87:
    return 10021;
  case 89:
    return 10007;
  case 128:
    return 932;
  case 129:
    return 949;
  case 130:
    return 1361;
  case 134:
    return 936;
  case 136:
    return 950;
  case 161:
    return 1253;
  case 162:
    return 1254;
  case 163:
    return 1258;
  case 177:
    return 1255;
  case 178:
    return 1256;
  case 186:
    return 1257;
  case 204:
    return 1251;
  case 222:
    return 874;
  case 238:
    return 1250;
  case 254:
    return 437;
  case 255:
    return 850;
  default:
    return documentCodePage; // 1 (default), 3 (Mac default) and unknown sets
  }
}

SymbolFont SymbolFontOf(std::string_view name, int charset) {
  // Wingdings is tested first, so "Wingdings 2" or "Wingdings 3" also counts as Wingdings.
  if (StartsWith(name, "wingdings")) return SymbolFont::Wingdings;
  if (StartsWith(name, "zapf dingbats") || StartsWith(name, "zapfdingbats") ||
      StartsWith(name, "itc zapf dingbats") || StartsWith(name, "dingbats"))
    return SymbolFont::ZapfDingbats;
  // "symbol" counts only when the name is exactly that word or the charset is 2. For example,
  // "Symbol MT" with charset 0 gives None, but with charset 2 gives Symbol.
  if (StartsWith(name, "symbol") && (name.size() == 6 || charset == 2)) return SymbolFont::Symbol;
  // Any other font with charset 2 is Other: only its space has a known character.
  return charset == 2 ? SymbolFont::Other : SymbolFont::None;
}

char32_t SymbolChar(SymbolFont font, unsigned char byte) {
  char32_t c = 0;
  switch (font) {
  case SymbolFont::Symbol:
    // The table starts at 0x20, so byte 0x41 reads kSymbol[0x21]; bytes below 0x20 give 0.
    c = byte >= 0x20 ? kSymbol[byte - 0x20] : 0;
    break;
  case SymbolFont::Wingdings:
    c = Wingdings(byte);
    break;
  case SymbolFont::ZapfDingbats:
    c = ZapfDingbats(byte);
    break;
  case SymbolFont::Other:
    c = byte == 0x20 ? 0x20 : 0;
    break;
  case SymbolFont::None:
    // Ordinary fonts return the byte unchanged and skip the 0xF000 fallback below.
    return byte;
  }
  // A byte with no known character maps into the Private Use Area, e.g. 0x10 in Symbol gives
  // 0xF010, so it is not lost.
  return c != 0 ? c : 0xF000 + byte;
}

// Looking up a page loads it on first use, so the first query for a page pays for iconv_open and
// the 256-byte probe.
bool IsMultiByteCodePage(int codePage) { return Info(codePage).multiByte; }

bool IsLeadByte(int codePage, unsigned char byte) { return Info(codePage).lead[byte]; }

void DecodeCodePage(int codePage, std::string_view bytes, std::string &out) {
  CodePageInfo &info = Info(codePage);
  // Single-byte pages: ASCII bytes are copied as they are, and higher bytes go through the table,
  // so no iconv call is made per run.
  if (!info.multiByte) {
    for (const char b : bytes) {
      const auto byte = static_cast<unsigned char>(b);
      if (byte < 0x80)
        out += b;
      else
        AppendUtf8(out, info.single[byte]);
    }
    return;
  }
  // The converter keeps shift state between calls, so one code page's converter is used by one
  // thread at a time.
  const std::lock_guard guard(info.lock);
  std::u32string decoded;
  int error = 0;
  while (!bytes.empty()) {
    decoded.clear();
    const size_t used = Convert(info.converter, bytes, decoded, error);
    for (const char32_t c : decoded)
      AppendUtf8(out, c);
    bytes.remove_prefix(used);
    // Input consumed in full means no error byte is left to replace.
    if (bytes.empty()) break;
    // A byte that starts no character, or a character cut short: one replacement.
    AppendUtf8(out, kReplacement);
    bytes.remove_prefix(1);
  }
}

} // namespace velloran::rtf
