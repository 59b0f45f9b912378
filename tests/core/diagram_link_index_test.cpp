// The document-link lookup: the earliest key occurring in a text, checked against the
// plain search it replaces on keys that overlap, nest and repeat.
#include "diagram/link_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace velloran {
namespace {

int Plain(const std::vector<std::string> &keys, const std::string &text) {
  for (size_t i = 0; i < keys.size(); ++i)
    if (!keys[i].empty() && text.find(keys[i]) != std::string::npos) return static_cast<int>(i);
  return -1;
}

std::string Random(std::mt19937 &rng, size_t maxLength) {
  // Three letters make keys that share prefixes and suffixes and hide inside each other.
  std::string s(std::uniform_int_distribution<size_t>(0, maxLength)(rng), 'a');
  for (char &c : s)
    c = static_cast<char>('a' + std::uniform_int_distribution<int>(0, 2)(rng));
  return s;
}

TEST(FirstKeyMatcher, AgreesWithThePlainSearch) {
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> keys;
    FirstKeyMatcher matcher;
    const int count = std::uniform_int_distribution<int>(0, 12)(rng);
    for (int i = 0; i < count; ++i) {
      keys.push_back(Random(rng, 5));
      matcher.Add(keys.back(), i);
    }
    for (int t = 0; t < 20; ++t) {
      const std::string text = Random(rng, 24);
      ASSERT_EQ(matcher.Earliest(text), Plain(keys, text)) << "text " << text;
    }
  }
}

TEST(FirstKeyMatcher, BytesAboveSevenBitsAndARepeatedKey) {
  FirstKeyMatcher m;
  m.Add("\xb9\xe6", 4); // Windows-1250 letters
  m.Add("zz", 2);
  m.Add("zz", 9); // the same key again keeps its lower rank
  EXPECT_EQ(m.Earliest("DOK:.a\xb9\xe6"), 4);
  EXPECT_EQ(m.Earliest("\xb9\xe6zz"), 2);
  EXPECT_EQ(m.Earliest("\xb9z\xe6"), -1);
  EXPECT_EQ(FirstKeyMatcher().Earliest("anything"), -1);
}

} // namespace
} // namespace velloran
