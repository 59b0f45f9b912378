// The diagram's model: one element per procedure item, built from the item tree with
// ids, positions and parent ids, plus the selection and press state the mouse handlers
// keep. No Qt here; the canvas in diagram_view.h paints it and forwards the mouse.
#pragma once

#include "diagram/geometry.h"
#include "document/item_record.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace velloran {

class TQuorTreeNode;
class TQuorTreeNodes;

/// One diagram element. Its position is kept in diagram coordinates (the drawing
/// surface's own coordinates), so scrolling never changes it.
struct TPX {
  int iconG = 36;
  int iconD = 0;
  int iconS = 12;
  int iconA = 18;
  /// Item record element 39, the key that document links look for.
  std::string identifier;
  /// Index of the element made for the parent tree node, -1 for a root.
  int parentElement = -1;
  /// Id of the parent element; negative means none.
  int parentId = -1;
  /// "SB", "SS", "BB" or "BS"; anything else draws no connector.
  std::string connection;
  /// The tree node's own record, shared: writes through either holder are seen by both.
  TPtRef record;
  std::string linkText;
  /// Caption and hint: the tree node's display text.
  std::string caption;
  bool dragging = false;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  /// The element id (item record element 32).
  int tag = -1;
  /// Font style exactly bold: the element is selected.
  bool bold = false;
  /// Absolute index of the tree node it was made for.
  int node = -1;

  DiagramBox Box() const { return {left, top, width, height}; }
  const std::string &Hint() const { return caption; }
};

enum class DiagramButton { Left, Right, Middle };

/// The diagram controller: the elements in creation order and the interaction state.
class TDiagram {
public:
  /// Image list indices of the kind icons for "G", "D", "S" and "A".
  void Init(int iconG = 36, int iconD = 0, int iconS = 12, int iconA = 18);

  /// Discards all elements and builds them anew from the tree. Items of kind "Termin",
  /// "OI" and "WI" and everything below them are left out of the diagram, but stay in
  /// the tree. Ids and positions are written into the shared item records, so a second
  /// build gives the same diagram. A non-numeric layout value throws Error; the elements
  /// made until then stay.
  void Rebuild(const TQuorTreeNodes &tree);
  /// Makes the element for one node and appends it; used by Rebuild.
  TPX &CreateElement(const TQuorTreeNode &node);

  int Count() const { return static_cast<int>(elements_.size()); }
  const std::vector<TPX> &Elements() const { return elements_; }
  TPX &Element(int i) { return elements_[static_cast<size_t>(i)]; }
  const TPX &Element(int i) const { return elements_[static_cast<size_t>(i)]; }

  /// Index of the first selected element in creation order, or -1.
  int SelectedElement() const;
  /// Selects element i alone, as a plain press on it would; -1 selects nothing.
  void SelectOnly(int i);
  /// The element made for the tree node at this absolute index, or -1 (the node's kind
  /// is left out of the diagram, or the diagram was built before the node existed).
  int ElementForNode(int absoluteIndex) const;
  /// The element a connector of element i goes to: the first whose id equals i's parent
  /// id. When there is none, i's parent id is cleared to -1 for the rest of this build.
  int ResolveParent(int i);
  /// The first element whose non-empty identifier occurs in i's link text, when that
  /// text is a document link; -1 otherwise.
  int DocumentLinkTarget(int i) const;

  /// A mouse press inside element i at (x, y) in element coordinates.
  void ElementPress(int i, DiagramButton button, bool shift, int x, int y);
  /// A mouse press on the background at (x, y).
  void SurfacePress(int x, int y);

  /// Bounding rectangle of everything drawn: elements, shadows, connectors, links.
  DiagramRect Extent() const { return extent_; }
  /// Elements whose boxes meet the rectangle, in creation order.
  void ElementsIn(const DiagramRect &r, std::vector<int> &out) const;
  /// Elements whose shadow, connector or document link may reach into the rectangle,
  /// in creation order.
  void ConnectorsIn(const DiagramRect &r, std::vector<int> &out) const;
  /// The rectangles element i draws: its box first, then its shadow and every leg and
  /// arrowhead block of its connector and of its document link.
  void Marks(int i, std::vector<DiagramRect> &out) const;
  /// The topmost element (the latest made) whose box holds the point, or -1.
  int ElementAt(int x, int y) const;

  int PressX() const { return pressX_; }
  int PressY() const { return pressY_; }
  int HighestId() const { return highestId_; }
  char PressSide() const { return pressSide_; }
  DiagramRect RubberBand() const { return rubberBand_; }
  bool RubberBandActive() const { return rubberBandActive_; }
  bool Shadows() const { return shadows_; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }
  bool Modified() const { return modified_; }
  int PressedElement() const { return pressedElement_; }
  int IconG() const { return iconG_; }
  int IconD() const { return iconD_; }
  int IconS() const { return iconS_; }
  int IconA() const { return iconA_; }

private:
  void Reset();
  void Index();
  // What element i paints besides its box; `marks` is room to work in.
  DiagramRect PaintBounds(int i, std::vector<DiagramRect> &marks) const;

  std::vector<TPX> elements_;
  int pressX_ = 0;
  int pressY_ = 0;
  int highestId_ = -1;
  char pressSide_ = 'S';
  DiagramRect rubberBand_{};
  bool rubberBandActive_ = false;
  bool shadows_ = true;
  bool readOnly_ = false;
  bool modified_ = false;
  int pressedElement_ = -1;
  int iconG_ = 36;
  int iconD_ = 0;
  int iconS_ = 12;
  int iconA_ = 18;

  // Lookups made once per build so that painting a viewport of a large diagram does not
  // search the whole element list per element.
  std::unordered_map<int, int> firstById_;
  std::vector<int> elementOfNode_;
  std::vector<int> linkTarget_;
  std::vector<DiagramRect> boxes_;
  std::vector<DiagramRect> paintBounds_;
  DiagramRect extent_{};
};

} // namespace velloran
