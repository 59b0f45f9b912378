// The keys form a trie with failure links (an Aho-Corasick automaton); every node also
// keeps the lowest rank of the keys that end at it or at any of its suffixes, so reading a
// text needs one step per byte and no list of matches.
#include "diagram/link_index.h"

#include <algorithm>

namespace velloran {
namespace {

// Zero marks a free slot. EdgeKey adds 1 to the node, so even node 0 with byte 0 gives key 256,
// and no real edge key is 0.
constexpr std::uint64_t kEmpty = 0;

// The node goes in the upper bits and the byte in the low 8: node 2 with byte 0x61 gives (3 << 8)
// | 0x61 = 0x361.
std::uint64_t EdgeKey(int node, unsigned char c) {
  return (static_cast<std::uint64_t>(node) + 1) << 8 | c;
}

// Multiplies by a fixed constant and takes bits from above the lowest 20. Masking with size - 1
// needs a power-of-two table, which Grow keeps: 64 slots, then doubling.
size_t Slot(std::uint64_t key, size_t mask) {
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
}

// A minimum in which any negative value counts as "no rank": Lower(-1, 5) = 5 and Lower(3, 5) = 3.
int Lower(int a, int b) { return a < 0 ? b : b < 0 ? a : std::min(a, b); }

} // namespace

// Tries the cheapest source first: nodes with zero or one child answer from the node itself, and
// the root uses its 256-entry array once finished. Anything else probes the table linearly until
// the key or a free slot appears; a free slot always exists because the table is kept at most half
// full.
int FirstKeyMatcher::Child(int node, unsigned char c) const {
  const Node &n = nodes_[static_cast<size_t>(node)];
  if (n.children == 0) return -1;
  if (n.children == 1) return n.onlyByte == c ? n.onlyChild : -1;
  // rootChildren_ stays empty until Finish, so before then a root with two or more children is
  // looked up in the table.
  if (node == 0 && !rootChildren_.empty()) return rootChildren_[c];
  const std::uint64_t key = EdgeKey(node, c);
  const size_t mask = keys_.size() - 1;
  for (size_t i = Slot(key, mask);; i = (i + 1) & mask) {
    if (keys_[i] == key) return targets_[i];
    if (keys_[i] == kEmpty) return -1;
  }
}

// The swaps leave keys_ and targets_ as the new, larger, empty tables and the old contents in the
// locals, which are then reinserted by linear probing.
void FirstKeyMatcher::Grow() {
  std::vector<std::uint64_t> oldKeys(keys_.empty() ? 64 : keys_.size() * 2, kEmpty);
  std::vector<int> oldTargets(oldKeys.size(), -1);
  oldKeys.swap(keys_);
  oldTargets.swap(targets_);
  const size_t mask = keys_.size() - 1;
  for (size_t k = 0; k < oldKeys.size(); ++k) {
    if (oldKeys[k] == kEmpty) continue;
    size_t i = Slot(oldKeys[k], mask);
    while (keys_[i] != kEmpty)
      i = (i + 1) & mask;
    keys_[i] = oldKeys[k];
    targets_[i] = oldTargets[k];
  }
}

int FirstKeyMatcher::AddChild(int node, unsigned char c) {
  if (const int existing = Child(node, c); existing >= 0) return existing;
  // Grows when the edge count after this insert would exceed half the slots. With 64 slots and 32
  // edges, adding the 33rd gives 66 > 64, so the table doubles to 128.
  if ((edges_ + 1) * 2 > keys_.size()) Grow();
  const std::uint64_t key = EdgeKey(node, c);
  const size_t mask = keys_.size() - 1;
  size_t i = Slot(key, mask);
  while (keys_[i] != kEmpty)
    i = (i + 1) & mask;
  keys_[i] = key;
  // The new node's index is nodes_.size() before the push_back, so every child's index is greater
  // than its parent's; Finish relies on this for depths.
  const int child = static_cast<int>(nodes_.size());
  targets_[i] = child;
  ++edges_;
  // The reference is taken after Grow, and push_back comes only after the reference's last use,
  // because push_back may reallocate nodes_.
  Node &parent = nodes_[static_cast<size_t>(node)];
  // Only the first child is cached. Later children are just counted, and Child uses the cache only
  // while children is 1.
  if (parent.children++ == 0) {
    parent.onlyChild = child;
    parent.onlyByte = c;
  }
  nodes_.push_back(Node{});
  return child;
}

// Keys are dropped silently once finished. Lower keeps the smaller rank for a repeated key: "ab"
// added with 4, then with 2, ends at 2.
void FirstKeyMatcher::Add(std::string_view key, int rank) {
  if (key.empty() || finished_) return;
  int node = 0;
  for (unsigned char c : key)
    node = AddChild(node, c);
  nodes_[static_cast<size_t>(node)].rank = Lower(nodes_[static_cast<size_t>(node)].rank, rank);
}

void FirstKeyMatcher::Finish() {
  finished_ = true;
  // Captures the root's edges before the walk, so each Child(0, c) in failure-link search and in
  // matching is one array read.
  std::vector<int> rootChildren(256);
  for (int c = 0; c < 256; ++c)
    rootChildren[static_cast<size_t>(c)] = Child(0, static_cast<unsigned char>(c));
  rootChildren_ = std::move(rootChildren);
  const size_t n = nodes_.size();
  // Each node's parent and edge byte, then the nodes in order of depth, so a node's
  // failure link is known before its children need it.
  std::vector<int> parent(n, -1);
  std::vector<unsigned char> byte(n, 0);
  // Rebuilds each child's parent and byte from the edge keys; (key >> 8) - 1 undoes EdgeKey's node
  // + 1.
  for (size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i] == kEmpty) continue;
    const auto child = static_cast<size_t>(targets_[i]);
    parent[child] = static_cast<int>((keys_[i] >> 8) - 1);
    byte[child] = static_cast<unsigned char>(keys_[i] & 0xFF);
  }
  // A child is always made after its parent, so depths follow in index order.
  std::vector<int> depth(n, 0);
  int deepest = 0;
  for (size_t v = 1; v < n; ++v) {
    depth[v] = depth[static_cast<size_t>(parent[v])] + 1;
    deepest = std::max(deepest, depth[v]);
  }
  // Counting sort by depth: start[d + 1] first counts the nodes at depth d, and prefix sums make
  // start[d] the first slot of that depth. Depths {0, 1, 1, 2} give counts [0, 1, 2, 1], then [0,
  // 1, 3, 4].
  std::vector<int> start(static_cast<size_t>(deepest) + 2, 0);
  for (size_t v = 0; v < n; ++v)
    ++start[static_cast<size_t>(depth[v]) + 1];
  for (size_t d = 1; d < start.size(); ++d)
    start[d] += start[d - 1];
  std::vector<int> order(n);
  for (size_t v = 0; v < n; ++v)
    order[static_cast<size_t>(start[static_cast<size_t>(depth[v])]++)] = static_cast<int>(v);

  // Visiting by depth means a node's fail target, which is always shallower, already has its final
  // best when the node folds it in.
  nodes_[0].best = nodes_[0].rank;
  for (int v : order) {
    if (v == 0) continue;
    Node &node = nodes_[static_cast<size_t>(v)];
    const int p = parent[static_cast<size_t>(v)];
    const unsigned char c = byte[static_cast<size_t>(v)];
    int fail = 0;
    // Children of the root fail to the root. Deeper nodes follow the parent's failure chain to the
    // first node with an edge on the same byte, else to the root.
    if (p != 0) {
      int f = nodes_[static_cast<size_t>(p)].fail;
      int next;
      while ((next = Child(f, c)) < 0 && f != 0)
        f = nodes_[static_cast<size_t>(f)].fail;
      fail = next >= 0 ? next : 0;
    }
    node.fail = fail;
    node.best = Lower(node.rank, nodes_[static_cast<size_t>(fail)].best);
  }
}

// Finishes on the first call, so later Add calls are ignored; a matcher holding only the root
// returns -1 without reading. Example: with "b" ranked 1 and "ab" ranked 0, the text "xab" reaches
// node ab. Its best is Lower(0, best of "b" = 1) = 0, so the loop stops there.
int FirstKeyMatcher::Earliest(std::string_view text) {
  if (!finished_) Finish();
  if (Empty()) return -1;
  int state = 0;
  int result = -1;
  for (unsigned char c : text) {
    int next;
    while ((next = Child(state, c)) < 0 && state != 0)
      state = nodes_[static_cast<size_t>(state)].fail;
    state = next >= 0 ? next : 0;
    result = Lower(result, nodes_[static_cast<size_t>(state)].best);
    if (result == 0) break; // nothing ranks lower
  }
  return result;
}

} // namespace velloran
