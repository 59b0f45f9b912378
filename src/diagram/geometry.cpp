/*
 * Computes diagram geometry from element boxes. Sums are done in 64 bits and wrapped back to 32,
 * so values near the int limits wrap around instead of overflowing. ConnectorRoute gives the
 * right-angled polyline between two centres. ChooseArrowhead picks the side and tip coordinate for
 * that connector, and ArrowheadBlocks turns the choice into two inclusive pixel blocks. Document
 * links have their own route, and their arrowhead is always on the target's right. AddRouteRects
 * and AddBlockRects turn routes and blocks into half-open DiagramRects.
 */
#include "diagram/geometry.h"

#include <algorithm>

namespace velloran {
namespace {

// The original arithmetic is 32-bit and wraps; file values near the limits must not
// become undefined behaviour here.
int Wrap(long long v) { return static_cast<int>(static_cast<unsigned int>(v)); }

// Integer division truncating toward zero, on the widened value.
int Half(long long v) { return Wrap(v / 2); }

// Only the text's byte is upper-cased, and only for ASCII a to z, so the prefix must already be in
// upper case. For example, "dok:.x" matches "DOK:.", but a lower-case letter in the prefix could
// never match.
bool StartsWithCi(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    unsigned char a = static_cast<unsigned char>(text[i]);
    unsigned char b = static_cast<unsigned char>(prefix[i]);
    if (a >= 'a' && a <= 'z') a = static_cast<unsigned char>(a - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

} // namespace

// Adds in 64 bits, then wraps: left 2147483647 with width 1 gives -2147483648 instead of undefined
// behaviour.
int DiagramBox::Right() const { return Wrap(static_cast<long long>(left) + width); }
int DiagramBox::Bottom() const { return Wrap(static_cast<long long>(top) + height); }
// width / 2 truncates toward zero before the add. Left 10 with width 5 gives 12; with width -5 it
// gives 10 + (-2) = 8.
int DiagramBox::CentreX() const { return Wrap(static_cast<long long>(left) + width / 2); }
int DiagramBox::CentreY() const { return Wrap(static_cast<long long>(top) + height / 2); }

// Takes the min and max on each axis, so {10, 0, 4, 3} becomes {4, 0, 10, 3}.
DiagramRect NormaliseRect(const DiagramRect &r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}

// Emptiness is tested with IsEmpty, so a zero-width or zero-height rectangle adds nothing wherever
// it lies. When both are empty the result is b.
DiagramRect UnionRect(const DiagramRect &a, const DiagramRect &b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// A negative size flips the edges: left 10 with width -4 gives Right() 6, hence left 6 and right
// 10.
DiagramRect BoxRect(const DiagramBox &box) {
  return NormaliseRect({box.left, box.top, box.Right(), box.Bottom()});
}

// Adds 3, then divides with truncation. 8 gives 11 / 6 = 1, so 6; 9 gives 12 / 6 = 2, so 12. For
// negatives, -4 gives -1 / 6 = 0, so 0; -10 gives -7 / 6 = -1, so -6.
int Snap6(long long v) { return Wrap((v + 3) / 6 * 6); }

std::vector<DiagramPoint> ConnectorRoute(const DiagramBox &child, const DiagramBox &parent,
                                         std::string_view kind) {
  // SB runs along the child's row to the parent's column and then to the parent's centre; BS goes
  // vertically first. SS and BB place their crossing leg halfway: child y 10 and parent y 40 give
  // my = 25.
  const int cx = child.CentreX(), cy = child.CentreY();
  const int px = parent.CentreX(), py = parent.CentreY();
  if (kind == "SB") return {{cx, cy}, {px, cy}, {px, py}};
  if (kind == "SS") {
    // Half widens before adding, so two centres near the int limits do not overflow before the
    // halving.
    const int my = Half(static_cast<long long>(py) + cy);
    return {{cx, cy}, {cx, my}, {px, my}, {px, py}};
  }
  if (kind == "BB") {
    const int mx = Half(static_cast<long long>(px) + cx);
    return {{cx, cy}, {mx, cy}, {mx, py}, {px, py}};
  }
  if (kind == "BS") return {{cx, cy}, {cx, py}, {px, py}};
  return {};
}

Arrowhead ChooseArrowhead(const DiagramBox &child, const DiagramBox &parent,
                          std::string_view kind) {
  // The rules are tried in order and the first that holds wins; its number is returned in rule.
  // Rules 1 to 4 apply when the child lies wholly past the parent's centre (SB, BS) or edge (BB,
  // SS); the head then sits at the child's centre line. Rules 5 to 12 decide by which centre is
  // lower or further right.
  const int L = child.left, T = child.top, R = child.Right(), B = child.Bottom();
  const int cx = child.CentreX(), cy = child.CentreY();
  const int PL = parent.left, PT = parent.top, PR = parent.Right(), PB = parent.Bottom();
  const int px = parent.CentreX(), py = parent.CentreY();
  const bool sb = kind == "SB", ss = kind == "SS", bb = kind == "BB", bs = kind == "BS";
  // Halfway between the two centres, for the kinds whose middle leg crosses over.
  const int midX = Wrap(px - (static_cast<long long>(px) - cx) / 2);
  // Both midpoints subtract half the difference from the parent's centre, so an odd gap rounds
  // toward the parent. py 10 and cy 5 give 10 - 2 = 8, while Half(15) in ConnectorRoute gives 7.
  const int midY = Wrap(py - (static_cast<long long>(py) - cy) / 2);

  if ((sb && L > px) || (bb && L > PR)) return {ArrowSide::Left, cy, 1};
  if ((sb && R < px) || (bb && R < PL)) return {ArrowSide::Right, cy, 2};
  if ((ss && B < PT) || (bs && B < py)) return {ArrowSide::Bottom, cx, 3};
  if ((ss && T > PB) || (bs && T > py)) return {ArrowSide::Top, cx, 4};
  if (sb && cy > py) return {ArrowSide::Top, px, 5};
  if (bb && cy > py) return {ArrowSide::Top, midX, 6};
  if (sb && cy < py) return {ArrowSide::Bottom, px, 7};
  if (bb && cy < py) return {ArrowSide::Bottom, midX, 8};
  if (bs && cx < px) return {ArrowSide::Right, py, 9};
  if (ss && cx < px) return {ArrowSide::Right, midY, 10};
  if (bs && cx > px) return {ArrowSide::Left, py, 11};
  if (ss && cx > px) return {ArrowSide::Left, midY, 12};
  // Reached for an unknown kind, or when the centres coincide on the deciding axis; the result is
  // side None, at 0 and rule 0.
  return {};
}

// Both blocks lie outside the box, with the outer one 5 pixels across and 2 thick and the inner
// one 3 across. On the left, columns run L-5..L-4 then L-3..L-2. On the right they run R+4..R+5
// then R+2..R+3. On the bottom they run B+3..B+4 then B+1..B+2.
std::array<PixelBlock, 2> ArrowheadBlocks(const DiagramBox &box, ArrowSide side, int at) {
  const long long L = box.left, T = box.top, R = box.Right(), B = box.Bottom(), a = at;
  auto block = [](long long l, long long t, long long r, long long b) {
    return PixelBlock{Wrap(l), Wrap(t), Wrap(r), Wrap(b)};
  };
  switch (side) {
  case ArrowSide::Left:
    return {block(L - 5, a - 2, L - 4, a + 2), block(L - 3, a - 1, L - 2, a + 1)};
  case ArrowSide::Right:
    return {block(R + 4, a - 2, R + 5, a + 2), block(R + 2, a - 1, R + 3, a + 1)};
  case ArrowSide::Top:
    return {block(a - 2, T - 5, a + 2, T - 4), block(a - 1, T - 3, a + 1, T - 2)};
  case ArrowSide::Bottom:
    return {block(a - 2, B + 3, a + 2, B + 4), block(a - 1, B + 1, a + 1, B + 2)};
  // None falls through to two all-zero blocks.
  case ArrowSide::None:
    break;
  }
  return {};
}

// The prefix is written in upper case, as StartsWithCi requires.
bool IsDocumentLink(std::string_view linkText) { return StartsWithCi(linkText, "DOK:."); }

// Only the child's centre is used. With child right 100 and target right 80, xr is 120; the route
// runs right to x 120, vertically to the target's row, then left into its centre.
std::vector<DiagramPoint> DocumentLinkRoute(const DiagramBox &child, const DiagramBox &target) {
  const int cy = child.CentreY();
  const int px = target.CentreX(), py = target.CentreY();
  const int xr = Wrap(static_cast<long long>(std::max(child.Right(), target.Right())) + 20);
  return {{child.CentreX(), cy}, {xr, cy}, {xr, py}, {px, py}};
}

// The child box is unused. The head's blocks lie at columns R+2..R+5 beside the target's right
// edge, centred on its middle row.
std::array<PixelBlock, 2> DocumentLinkArrowhead(const DiagramBox &, const DiagramBox &target) {
  return ArrowheadBlocks(target, ArrowSide::Right, target.CentreY());
}

// Each leg spans min to max + 1 on both axes. A leg from (5, 7) to (1, 7) becomes {1, 7, 6, 8}:
// one pixel high, with both end pixels included. Adjacent legs share their corner pixel, and a
// route of fewer than two points adds nothing.
void AddRouteRects(const std::vector<DiagramPoint> &route, std::vector<DiagramRect> &out) {
  for (size_t k = 1; k < route.size(); ++k) {
    const DiagramPoint a = route[k - 1], b = route[k];
    out.push_back(NormaliseRect({std::min(a.x, b.x), std::min(a.y, b.y),
                                 Wrap(std::max(a.x, b.x) + 1LL), Wrap(std::max(a.y, b.y) + 1LL)}));
  }
}

// Turns inclusive edges into half-open ones by adding 1 to right and bottom, so block {8, 3, 12,
// 4} becomes {8, 3, 13, 5}.
void AddBlockRects(const std::array<PixelBlock, 2> &blocks, std::vector<DiagramRect> &out) {
  for (const PixelBlock &b : blocks)
    out.push_back(NormaliseRect({b.left, b.top, Wrap(b.right + 1LL), Wrap(b.bottom + 1LL)}));
}

} // namespace velloran
