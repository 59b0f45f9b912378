// Finds, for a text, the earliest of many keys that occurs in it: the document-link
// lookup of the diagram. One pass over the keys builds a matching automaton, and each
// text is then read once, so a rebuild costs the length of the keys plus the length of
// the link texts however many keys and links there are.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace velloran {

/// A set of keys, each with a rank; Earliest() gives the lowest rank among the keys that
/// occur in a text (a case-sensitive substring test).
class FirstKeyMatcher {
public:
  /// Adds a key with its rank. Empty keys are ignored; a key added again keeps its lowest
  /// rank. Keys cannot be added after the first Earliest().
  void Add(std::string_view key, int rank);

  /// The lowest rank of the keys occurring anywhere in text, or -1 when none does.
  int Earliest(std::string_view text);

  bool Empty() const { return nodes_.size() <= 1; }

private:
  struct Node {
    int fail = 0;
    int rank = -1; ///< own key's rank, -1 when no key ends here
    int best = -1; ///< lowest rank among keys ending here or at any suffix of it
    // Most nodes of a trie of identifiers have one child: it is kept here, so following
    // a key needs no table look-up.
    int children = 0;
    int onlyChild = -1;
    unsigned char onlyByte = 0;
  };

  int Child(int node, unsigned char c) const;
  int AddChild(int node, unsigned char c);
  void Grow();
  void Finish();

  // Edges in one open-addressed table keyed by (node, byte); nodes_[0] is the root.
  std::vector<Node> nodes_ = std::vector<Node>(1);
  std::vector<std::uint64_t> keys_;
  std::vector<int> targets_;
  std::vector<int> rootChildren_; // the root's children by byte, once finished
  size_t edges_ = 0;
  bool finished_ = false;
};

} // namespace velloran
