/*
 * Builds the diagram's elements from the item tree and keeps the lookups that painting and
 * hit-testing use. Rebuild skips the left-out kinds along with their subtrees. It gives ids to
 * items that lack one, fills missing positions by stacking items downward and indenting children
 * from their parent, and writes these values back into the shared records. It then makes one
 * element per kept node. Index runs through a guard even when a layout value throws, and rebuilds
 * the node, id and link lookups, each element's box and painted bounds, and the overall extent.
 * The press handlers change the bold selection flags, the press point and the rubber band.
 */
#include "diagram/diagram.h"

#include "diagram/link_index.h"

#include "support/error.h"
#include "tree/node_tree.h"

#include <algorithm>
#include <climits>
#include <string_view>

namespace velloran {
namespace {

constexpr int kDefaultWidth = 126;
constexpr int kShadowOffset = 5;

// Keeps only the low 32 bits, so a sum past INT_MAX comes out negative instead of overflowing int;
// for example INT_MAX + 1 becomes INT_MIN.
int Wrap(long long v) { return static_cast<int>(static_cast<unsigned int>(v)); }

// The layout values are decimal integers; anything else stops the build with the
// platform's conversion message, as the viewer always reported it.
int StrToInt(std::string_view text) {
  // Leading spaces and a single sign are accepted, but trailing spaces are not. The loop stops
  // once the value passes INT_MAX + 1, so a long run of digits cannot overflow long long; that
  // break leaves i short of the end, which throws.
  size_t i = 0;
  while (i < text.size() && text[i] == ' ')
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  const size_t digits = i;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  // For example "-2147483648" gives INT_MIN, while "2147483648", "", "-" and "12a" all throw.
  if (i == digits || i != text.size() || (negative ? -value < INT_MIN : value > INT_MAX))
    throw Error("'" + std::string(text) + "' is not a valid integer value");
  return static_cast<int>(negative ? -value : value);
}

bool IsLeftOut(std::string_view kind) { return kind == "Termin" || kind == "OI" || kind == "WI"; }

} // namespace

void TDiagram::Init(int iconG, int iconD, int iconS, int iconA) {
  iconG_ = iconG;
  iconD_ = iconD;
  iconS_ = iconS;
  iconA_ = iconA;
  // Leaves shadows on, the diagram editable and unmodified, and clears the press state.
  Reset();
  shadows_ = true;
  readOnly_ = false;
  modified_ = false;
}

void TDiagram::Reset() {
  pressX_ = 0;
  pressY_ = 0;
  highestId_ = -1;
  pressedElement_ = -1;
  rubberBandActive_ = false;
}

void TDiagram::Rebuild(const TQuorTreeNodes &tree) {
  Reset();
  elements_.clear();
  elementOfNode_.clear();
  firstById_.clear();
  linkTarget_.clear();
  boxes_.clear();
  paintBounds_.clear();
  extent_ = {};
  // An empty tree returns before the guard exists, with every lookup and the extent already
  // cleared.
  if (tree.Count() == 0) return;

  // Whatever happens below, the lookups must describe the elements that exist.
  struct IndexGuard {
    TDiagram *d;
    // Runs when Rebuild returns or throws, so the lookups always match the elements made up to
    // that point.
    ~IndexGuard() { d->Index(); }
  } guard{this};

  // The items of the left-out kinds and their sub-items are skipped rather than deleted:
  // the tree tab must keep them, with their comments and documents. What remains is
  // numbered and laid out exactly as if they had been removed.
  std::vector<const TQuorTreeNode *> kept;
  kept.reserve(static_cast<size_t>(tree.Count()));
  for (const TQuorTreeNode *n = tree.FirstRoot(); n;) {
    if (IsLeftOut(n->Record().Get(2))) {
      // Skips from the left-out item to whatever follows its last descendant in GetNext order, so
      // its whole subtree is passed over.
      n = n->LastDescendant()->GetNext();
      continue;
    }
    kept.push_back(n);
    n = n->GetNext();
  }

  // Only kept nodes count toward the highest id. An id of "-1" never raises it, and a non-numeric
  // id throws here before any element is made.
  highestId_ = -1;
  for (const TQuorTreeNode *n : kept) {
    std::string_view id = n->Record().Get(32);
    if (!id.empty()) highestId_ = std::max(highestId_, StrToInt(id));
  }
  // An empty or "-1" id gets the next number; for example, with ids 3 and 7 present, the new ones
  // become 8 and then 9. Because the ids are stored in the shared records, the next build keeps
  // them.
  for (const TQuorTreeNode *n : kept) {
    std::string_view id = n->Record().Get(32);
    if (id.empty() || id == "-1") {
      highestId_ = Wrap(static_cast<long long>(highestId_) + 1);
      n->Record().Set(32, std::to_string(highestId_));
    }
  }

  elements_.reserve(kept.size());
  std::vector<int> elementAtDepth; // element of the nearest kept ancestor at each depth
  // y is the next free top, starting at 12. Only a node whose top is "-1" is placed at y. Any node
  // whose bottom (top + height + 10) lies lower moves y down to Snap6 of that bottom. For example,
  // top "-1" with y 12 and height 40 gives top 12 and bottom 62.
  int y = 12;
  for (const TQuorTreeNode *n : kept) {
    TPt &rec = n->Record();
    if (rec.Get(28) == "-1") rec.Set(28, std::to_string(y));
    const long long bottom =
        static_cast<long long>(StrToInt(rec.Get(28))) + StrToInt(rec.Get(30)) + 10;
    if (bottom > y) y = Snap6(bottom);

    int parent = -1;
    const int depth = n->Depth();
    if (depth > 0) {
      // Because left-out items are skipped together with their subtrees, a kept node's parent is
      // always kept. In pre-order, that parent is the latest element recorded at depth - 1.
      parent = elementAtDepth[static_cast<size_t>(depth - 1)];
      const TPt &prec = *elements_[static_cast<size_t>(parent)].record;
      if (rec.Get(27) == "-1") {
        // A parent width of "-1" is taken as the number, so its children sit only 10
        // pixels in although the parent is drawn 126 wide.
        const long long x =
            static_cast<long long>(StrToInt(prec.Get(27))) + StrToInt(prec.Get(29)) / 2 + 10;
        rec.Set(27, std::to_string(Snap6(x)));
      }
      // Element 33 holds the parent's id and roots get "-1". Marks and ResolveParent look this
      // value up in firstById_.
      rec.Set(33, prec.Get(32));
    } else {
      rec.Set(33, "-1");
    }
    // Only a root can still be "-1" at this point, because a child's left was filled above.
    if (rec.Get(27) == "-1") rec.Set(27, "12");

    // parentElement is set after CreateElement because CreateElement sets it to -1. The resize
    // drops the entries that deeper nodes of an earlier branch left behind.
    CreateElement(*n).parentElement = parent;
    elementAtDepth.resize(static_cast<size_t>(depth) + 1);
    elementAtDepth[static_cast<size_t>(depth)] = Count() - 1;
  }
}

TPX &TDiagram::CreateElement(const TQuorTreeNode &node) {
  const TPt &rec = node.Record();
  TPX e;
  e.iconG = iconG_;
  e.iconD = iconD_;
  e.iconS = iconS_;
  e.iconA = iconA_;
  e.left = StrToInt(rec.Get(27));
  e.top = StrToInt(rec.Get(28));
  e.height = StrToInt(rec.Get(30));
  // Only the first two characters of element 31 are kept.
  e.connection = std::string(rec.Get(31).substr(0, 2));
  e.tag = StrToInt(rec.Get(32));
  e.parentId = StrToInt(rec.Get(33));
  e.parentElement = -1;
  e.record = node.ItemRecord();
  e.linkText = node.LinkText();
  e.caption = node.DisplayText();
  e.identifier = std::string(rec.Get(39));
  // Only width has the 126 default; a height of "-1" is taken as the number.
  e.width = rec.Get(29) == "-1" ? kDefaultWidth : StrToInt(rec.Get(29));
  e.dragging = false;
  e.node = node.AbsoluteIndex();
  elements_.push_back(std::move(e));
  return elements_.back();
}

void TDiagram::Index() {
  const size_t n = elements_.size();
  elementOfNode_.clear();
  for (size_t i = 0; i < n; ++i) {
    const int node = elements_[i].node;
    if (node < 0) continue;
    if (static_cast<size_t>(node) >= elementOfNode_.size())
      elementOfNode_.resize(static_cast<size_t>(node) + 1, -1);
    elementOfNode_[static_cast<size_t>(node)] = static_cast<int>(i);
  }
  firstById_.clear();
  firstById_.reserve(n);
  // emplace keeps the first element for a repeated id, so lookups resolve to the earliest element
  // in creation order.
  for (size_t i = 0; i < n; ++i)
    firstById_.emplace(elements_[i].tag, static_cast<int>(i));

  // Document link targets: the first element whose identifier occurs in the link text.
  linkTarget_.assign(n, -1);
  // The identifier matcher is built only when some element has a document link.
  bool anyLink = false;
  for (const TPX &e : elements_)
    anyLink = anyLink || IsDocumentLink(e.linkText);
  if (anyLink) {
    FirstKeyMatcher identifiers;
    for (size_t i = 0; i < n; ++i)
      identifiers.Add(elements_[i].identifier, static_cast<int>(i));
    for (size_t i = 0; i < n; ++i)
      if (IsDocumentLink(elements_[i].linkText))
        linkTarget_[i] = identifiers.Earliest(elements_[i].linkText);
  }

  boxes_.resize(n);
  paintBounds_.resize(n);
  extent_ = {};
  // marks is reused for every element, so it is not allocated again per element.
  std::vector<DiagramRect> marks; // one for all elements: there may be a hundred thousand
  for (size_t i = 0; i < n; ++i) {
    boxes_[i] = BoxRect(elements_[i].Box());
    paintBounds_[i] = PaintBounds(static_cast<int>(i), marks);
    extent_ = UnionRect(extent_, UnionRect(boxes_[i], paintBounds_[i]));
  }
}

DiagramRect TDiagram::PaintBounds(int i, std::vector<DiagramRect> &marks) const {
  Marks(i, marks);
  DiagramRect r{};
  // Skipping index 0 leaves only the shadow, connector and link rectangles; an element without any
  // of these gets the zero rectangle.
  for (size_t k = 1; k < marks.size(); ++k) // all but the box itself
    r = UnionRect(r, marks[k]);
  return r;
}

void TDiagram::Marks(int i, std::vector<DiagramRect> &out) const {
  out.clear();
  const TPX &e = Element(i);
  const DiagramBox box = e.Box();
  out.push_back(BoxRect(box));
  // Any value of element 10 other than "0" adds a shadow copy of the box, 5 pixels right and down.
  if (e.record->Get(10) != "0")
    out.push_back(BoxRect({Wrap(box.left + 0LL + kShadowOffset),
                           Wrap(box.top + 0LL + kShadowOffset), box.width, box.height}));
  if (e.parentId >= 0) {
    // An unmatched parent id draws no connector here, and it is left unchanged, unlike in
    // ResolveParent.
    auto it = firstById_.find(e.parentId);
    if (it != firstById_.end()) {
      const DiagramBox pbox = Element(it->second).Box();
      AddRouteRects(ConnectorRoute(box, pbox, e.connection), out);
      const Arrowhead a = ChooseArrowhead(box, pbox, e.connection);
      if (a.side != ArrowSide::None) AddBlockRects(ArrowheadBlocks(box, a.side, a.at), out);
    }
  }
  const int target = DocumentLinkTarget(i);
  if (target >= 0) {
    const DiagramBox tbox = Element(target).Box();
    AddRouteRects(DocumentLinkRoute(box, tbox), out);
    AddBlockRects(DocumentLinkArrowhead(box, tbox), out);
  }
}

int TDiagram::SelectedElement() const {
  for (size_t i = 0; i < elements_.size(); ++i)
    if (elements_[i].bold) return static_cast<int>(i);
  return -1;
}

void TDiagram::SelectOnly(int i) {
  for (size_t k = 0; k < elements_.size(); ++k)
    elements_[k].bold = static_cast<int>(k) == i;
}

int TDiagram::ElementForNode(int absoluteIndex) const {
  if (absoluteIndex < 0 || static_cast<size_t>(absoluteIndex) >= elementOfNode_.size()) return -1;
  return elementOfNode_[static_cast<size_t>(absoluteIndex)];
}

int TDiagram::ResolveParent(int i) {
  TPX &e = Element(i);
  if (e.parentId < 0) return -1;
  auto it = firstById_.find(e.parentId);
  if (it != firstById_.end()) return it->second;
  // Clearing the id makes later calls return -1 at once.
  e.parentId = -1;
  return -1;
}

int TDiagram::DocumentLinkTarget(int i) const {
  return i >= 0 && static_cast<size_t>(i) < linkTarget_.size() ? linkTarget_[static_cast<size_t>(i)]
                                                               : -1;
}

void TDiagram::ElementPress(int i, DiagramButton button, bool shift, int x, int y) {
  TPX &e = Element(i);
  pressedElement_ = i;
  // For example, with width 126 the third is 42: x 30 and x 90 give 'B', while x 60 gives 'S'.
  const int third = e.width / 3;
  pressSide_ = (x < third || x > 2 * third) ? 'B' : 'S';
  // Only a left press records the press point; any button sets the pressed element and the side.
  if (button == DiagramButton::Left) {
    pressX_ = x;
    pressY_ = y;
  }
  if (shift) {
    e.bold = !e.bold;
    return;
  }
  // A press on a member of a multi-selection keeps the whole selection.
  if (e.bold) return;
  for (TPX &other : elements_)
    other.bold = false;
  e.bold = true;
}

void TDiagram::SurfacePress(int x, int y) {
  for (TPX &e : elements_)
    e.bold = false;
  // The band starts as an empty rectangle at the press point.
  rubberBandActive_ = true;
  rubberBand_ = {x, y, x, y};
}

void TDiagram::ElementsIn(const DiagramRect &r, std::vector<int> &out) const {
  out.clear();
  for (size_t i = 0; i < boxes_.size(); ++i)
    if (boxes_[i].Intersects(r)) out.push_back(static_cast<int>(i));
}

void TDiagram::ConnectorsIn(const DiagramRect &r, std::vector<int> &out) const {
  out.clear();
  for (size_t i = 0; i < paintBounds_.size(); ++i)
    if (paintBounds_[i].Intersects(r)) out.push_back(static_cast<int>(i));
}

int TDiagram::ElementAt(int x, int y) const {
  // The search runs from the last element backwards, so where boxes overlap the latest element
  // wins.
  for (size_t i = boxes_.size(); i-- > 0;)
    if (boxes_[i].Contains(x, y)) return static_cast<int>(i);
  return -1;
}

} // namespace velloran
