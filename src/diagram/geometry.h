// Diagram geometry as pure functions of element boxes: the 6-pixel grid, connector
// routes, the arrowhead at the child's end and document links. Painting, printing and
// the tests share these, so a connector looks the same on screen and on paper.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace velloran {

/// A point in diagram coordinates.
struct DiagramPoint {
  int x = 0;
  int y = 0;
  bool operator==(const DiagramPoint &) const = default;
};

/// A rectangle given by its edges; right and bottom lie one past the last pixel, as in
/// the platform's rectangles. A pixel block (below) uses inclusive edges instead.
struct DiagramRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const DiagramRect &) const = default;
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Intersects(const DiagramRect &o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

/// A rectangle of whole pixels, every edge inclusive.
struct PixelBlock {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const PixelBlock &) const = default;
};

/// An element's box: position and size in diagram coordinates. Sums that leave the
/// 32-bit range wrap around, as the original integer arithmetic did.
struct DiagramBox {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int Right() const;
  int Bottom() const;
  int CentreX() const;
  int CentreY() const;
};

/// The rectangle with its edges put in order (a negative width or height flips them).
DiagramRect NormaliseRect(const DiagramRect &r);
/// The smallest rectangle holding both; an empty rectangle adds nothing.
DiagramRect UnionRect(const DiagramRect &a, const DiagramRect &b);
DiagramRect BoxRect(const DiagramBox &box);

/// Nearest multiple of 6 (halves round up, division truncates toward zero).
int Snap6(long long v);

enum class ArrowSide { None, Left, Right, Top, Bottom };

/// Where the arrowhead of a connector goes: the side of the child it points into and the
/// row (left, right) or column (top, bottom) of its tip. rule is the number of the rule
/// that chose it, 0 when no rule held.
struct Arrowhead {
  ArrowSide side = ArrowSide::None;
  int at = 0;
  int rule = 0;
  bool operator==(const Arrowhead &) const = default;
};

/// Route from the child's centre to the parent's centre for connection kind "SB", "SS",
/// "BB" or "BS" (first letter: side at the parent, second: side at the child); empty for
/// any other kind.
std::vector<DiagramPoint> ConnectorRoute(const DiagramBox &child, const DiagramBox &parent,
                                         std::string_view kind);

/// The arrowhead of a parent connector, by the first of the twelve placement rules that
/// holds.
Arrowhead ChooseArrowhead(const DiagramBox &child, const DiagramBox &parent, std::string_view kind);

/// The two solid blocks of an arrowhead pointing into the given side of box: the outer
/// block (5 pixels long) first, then the inner one (3 long).
std::array<PixelBlock, 2> ArrowheadBlocks(const DiagramBox &box, ArrowSide side, int at);

/// Link text that points at a document item: it begins with "DOK:." in any letter case.
bool IsDocumentLink(std::string_view linkText);

/// Route of a document link: out of the linking element to the right, 20 pixels past the
/// further right edge of the two, and into the target's centre.
std::vector<DiagramPoint> DocumentLinkRoute(const DiagramBox &child, const DiagramBox &target);
/// The arrowhead of a document link, on the target's right edge at its centre row.
std::array<PixelBlock, 2> DocumentLinkArrowhead(const DiagramBox &child, const DiagramBox &target);

/// Appends the pixels of each 1-pixel leg of a route, end pixels included, one rectangle a
/// leg.
void AddRouteRects(const std::vector<DiagramPoint> &route, std::vector<DiagramRect> &out);
/// Appends the rectangle of each arrowhead block.
void AddBlockRects(const std::array<PixelBlock, 2> &blocks, std::vector<DiagramRect> &out);

} // namespace velloran
