/*
 * Splits RTF bytes into tokens one at a time, with the read position pos_ over in_ as the only
 * state. Next skips line breaks and NULs, returns group braces, passes a backslash to ControlWord,
 * and otherwise returns the run of plain text up to the next special byte. ControlWord reads a hex
 * escape, a one-character symbol, or a letter word with an optional signed number. It turns \bin
 * with a count into one Binary token of raw bytes.
 */
#include "support/rtf/tokenizer.h"

#include <algorithm>

namespace velloran::rtf {
namespace {

Token Of(Token::Kind kind) {
  Token token;
  token.kind = kind;
  return token;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

// Returns -1 for a character that is not a hex digit, which is what stops the digit loop of a hex
// escape.
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Token Tokenizer::Next() {
  while (pos_ < in_.size()) {
    const char c = in_[pos_];
    switch (c) {
    case '{':
      ++pos_;
      return Of(Token::Kind::GroupStart);
    case '}':
      ++pos_;
      return Of(Token::Kind::GroupEnd);
    case '\\':
      ++pos_;
      return ControlWord();
    case '\r':
    case '\n':
    case '\0':
      ++pos_; // line breaks only wrap the file; NULs are padding
      continue;
    default:
      break;
    }
    const size_t start = pos_;
    while (pos_ < in_.size()) {
      const char t = in_[pos_];
      if (t == '{' || t == '}' || t == '\\' || t == '\r' || t == '\n' || t == '\0') break;
      ++pos_;
    }
    Token token = Of(Token::Kind::Text);
    token.text = in_.substr(start, pos_ - start);
    return token;
  }
  // End of input gives a default-constructed Token.
  return Token();
}

Token Tokenizer::ControlWord() {
  if (pos_ >= in_.size()) return Token();
  const char c = in_[pos_];
  if (!IsLetter(c)) {
    ++pos_;
    if (c == '\'') {
      // Two hex digits; a damaged escape gives what digits there are.
      int value = 0, digits = 0;
      while (digits < 2 && pos_ < in_.size() && HexValue(in_[pos_]) >= 0) {
        value = value * 16 + HexValue(in_[pos_++]);
        ++digits;
      }
      // An escape with no hex digit gives no token: reading goes on from the byte after the quote,
      // so "\'zz" yields the text "zz".
      if (digits == 0) return Next();
      Token token = Of(Token::Kind::Hex);
      token.byte = static_cast<unsigned char>(value);
      return token;
    }
    Token token = Of(Token::Kind::Symbol);
    token.byte = static_cast<unsigned char>(c);
    return token;
  }
  const size_t start = pos_;
  while (pos_ < in_.size() && IsLetter(in_[pos_]))
    ++pos_;
  Token token = Of(Token::Kind::Word);
  // Only the kept text is cut to kMaxWordLength; pos_ has already passed every letter, so the rest
  // is not read again as text.
  token.text = in_.substr(start, std::min(pos_ - start, kMaxWordLength));
  bool negative = false;
  // A minus counts only when a digit follows, so in "\li-x" the "-x" stays text.
  if (pos_ + 1 < in_.size() && in_[pos_] == '-' && IsDigit(in_[pos_ + 1])) {
    negative = true;
    ++pos_;
  }
  long long value = 0;
  while (pos_ < in_.size() && IsDigit(in_[pos_])) {
    token.hasParam = true;
    // Digits beyond ten billion are still consumed but no longer change the value, so it cannot
    // overflow; it is then capped, e.g. "\fs99999999999" gives 2147483647.
    if (value < 10'000'000'000LL) value = value * 10 + (in_[pos_] - '0');
    ++pos_;
  }
  value = std::min(value, 2147483647LL);
  token.param = static_cast<int>(negative ? -value : value);
  if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_; // the delimiter belongs to the word
  if (token.text == "bin" && token.hasParam) {
    // Raw bytes follow: braces and backslashes among them are data.
    const size_t count =
        std::min<size_t>(static_cast<size_t>(std::max(token.param, 0)), in_.size() - pos_);
    Token data = Of(Token::Kind::Binary);
    data.text = in_.substr(pos_, count);
    pos_ += count;
    return data;
  }
  return token;
}

} // namespace velloran::rtf
