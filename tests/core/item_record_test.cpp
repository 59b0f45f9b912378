/*
 * TPt holds fields 1 to 40 as one comma text and keeps element 0 outside it. Reading drops surplus
 * fields and leaves missing ones empty, while Pad fills a field with blanks or cuts it to a width.
 */
#include "document/item_record.h"

#include <gtest/gtest.h>

namespace velloran {
namespace {

TEST(ItemRecord, EmptyRecordHas39CommasAndReadsBack) {
  TPt r;
  EXPECT_EQ(r.ToCommaText(), std::string(39, ','));
  TPt back;
  back.Set(5, "x");
  // Reading clears fields that the text leaves empty, such as field 5 set before.
  back.FromCommaText(std::string(39, ','));
  for (int n = 1; n <= 40; ++n)
    EXPECT_EQ(back.Get(n), "") << n;
}

TEST(ItemRecord, FieldsStartAtElementOneAndElementZeroStays) {
  TPt r;
  r.Set(0, "zero");
  r.FromCommaText("Sprawa");
  EXPECT_EQ(r.Get(0), "zero");
  EXPECT_EQ(r.Get(1), "Sprawa");
  EXPECT_EQ(r.Get(2), "");
  EXPECT_EQ(r.ToCommaText(), "Sprawa" + std::string(39, ','));
}

TEST(ItemRecord, SurplusFieldsAreDropped) {
  std::string text;
  for (int n = 1; n <= 42; ++n)
    text += (n > 1 ? "," : "") + std::to_string(n);
  TPt r;
  r.FromCommaText(text);
  EXPECT_EQ(r.Get(1), "1");
  EXPECT_EQ(r.Get(40), "40");
}

TEST(ItemRecord, PaddingFillsAndCuts) {
  TPt r;
  r.Set(3, "KT");
  r.Pad(3, 3);
  EXPECT_EQ(r.Get(3), "KT ");
  r.Set(5, "abcdefghijkl");
  r.Pad(5, 10);
  EXPECT_EQ(r.Get(5), "abcdefghij");
  r.Pad(10, 2);
  EXPECT_EQ(r.Get(10), "  ");
  // A position past a field's end reads as '\0', and SetCharAt counts positions from 0.
  EXPECT_EQ(r.CharAt(3, 5), '\0');
  r.SetCharAt(3, 0, 'N');
  EXPECT_EQ(r.Get(3), "NT ");
}

} // namespace
} // namespace velloran
