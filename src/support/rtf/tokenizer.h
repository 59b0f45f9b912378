// The lexical layer of RTF: braces, control words with their numbers, control symbols,
// hex-escaped bytes, runs of literal text and the raw data of \binN.
#pragma once

#include <cstddef>
#include <string_view>

namespace velloran::rtf {

struct Token {
  enum class Kind {
    End,        ///< no more input
    GroupStart, ///< {
    GroupEnd,   ///< }
    Word,       ///< \name or \nameN; `text` is the name (at most kMaxWordLength letters)
    Symbol,     ///< \ followed by one character other than a letter or '; `byte` holds it
    Hex,        ///< \'xx; `byte` holds the value
    Text,       ///< literal bytes, without line breaks (which RTF ignores) and NULs
    Binary,     ///< the N bytes after \binN, read as data whatever they hold
  };
  Kind kind = Kind::End;
  std::string_view text; ///< Word: the name; Text and Binary: the bytes
  bool hasParam = false;
  int param = 0; ///< clamped to the range of int
  unsigned char byte = 0;
};

/// The value of a hexadecimal digit of either case, or -1 for any other character.
int HexValue(char c);

class Tokenizer {
public:
  static constexpr size_t kMaxWordLength = 32;

  explicit Tokenizer(std::string_view input) : in_(input) {}

  Token Next();
  /// How far the input has been read, in bytes.
  size_t Position() const { return pos_; }

private:
  Token ControlWord();

  std::string_view in_;
  size_t pos_ = 0;
};

} // namespace velloran::rtf
