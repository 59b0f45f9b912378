// Reader for the rich text (RTF) of comments and notes. It turns RTF bytes into the
// toolkit-free document model of document.h, which the Qt layer turns into a
// QTextDocument.
//
// The reader never fails: unknown control words and destinations are skipped, damaged or
// truncated input gives whatever was read up to the damage, and nesting, numbers and
// table sizes are capped so that hostile input costs time and memory linear in its size.
// Nothing the author wrote is dropped without a sign: where a limit stops the reading,
// the document ends with a notice paragraph that says so.
#pragma once

#include "support/rtf/document.h"
#include "support/rtf/stored_text.h"

#include <string>
#include <string_view>

namespace velloran::rtf {

/// Limits that keep hostile input cheap. Groups nested deeper than kMaxGroupDepth share
/// the formatting of the deepest one; their text is still read.
inline constexpr int kMaxGroupDepth = 1000;
inline constexpr int kMaxTableColumns = 63;
inline constexpr int kMaxRunsPerParagraph = 1000;
/// Past these the reader stops and ends the document with a notice.
inline constexpr size_t kMaxParagraphs = 4'000'000;
inline constexpr size_t kMaxTextBytes = size_t{256} << 20;

/// The notice paragraph's text where a limit stopped the reading.
inline constexpr std::string_view kLimitNotice =
    "[Dalsza część tekstu nie jest wyświetlana: tekst przekracza limit przeglądarki.]";

/// Where the reader stops.
struct ReadLimits {
  size_t paragraphs = kMaxParagraphs;
  size_t textBytes = kMaxTextBytes;
};

/// Reads RTF bytes. Never throws on bad input.
Document ReadRtf(std::string_view bytes, const ReadLimits &limits = {});

} // namespace velloran::rtf
