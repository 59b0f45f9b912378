// The "Diagram" page: a scroll area (the scroll view) holding one drawing surface on
// which the background, shadows, connectors, document links and every visible element
// are painted. Only what meets the exposed region is drawn, so a diagram of a hundred
// thousand items scrolls as lightly as a small one.
#pragma once

#include "diagram/diagram.h"

#include <QPixmap>
#include <QScrollArea>

#include <functional>
#include <optional>

class QPainter;

namespace velloran {

class TQuorTreeNodes;
class DiagramSurface;

/// What a paint of the diagram is for. The screen may add what only it shows (frames of
/// selection or focus, zoom); printing draws the diagram itself, at its own size, and
/// nothing else.
struct DiagramPaintOptions {
  bool printing = false;
};

/// The diagram on screen: the controller `TDiagram`, its scroll view and drawing surface.
///
/// The main window makes one on the "Diagram" page, gives it `ItemPixmap` as icon
/// provider, calls rebuild() with its tree every time the page is shown (a failure is an
/// ordinary command error) and takes the current item from selectedElement(). Printing
/// scrolls it to the top-left corner and calls paintDiagram() for each page's part of
/// diagramExtent(): connectors first, then every element's own painting.
class DiagramView : public QScrollArea {
  Q_OBJECT
public:
  /// Gives the kind icon for an image index of the tree's image list, drawn for a device
  /// of the given pixel ratio (a printed page's bitmap has more pixels than the screen).
  using IconProvider = std::function<QPixmap(int index, qreal devicePixelRatio)>;

  explicit DiagramView(QWidget *parent = nullptr);
  ~DiagramView() override;

  /// Where kind icons come from; the main window passes ItemPixmap. Without one no icon
  /// is drawn.
  void setIconProvider(IconProvider provider);
  /// The same for a provider that knows one pixel ratio only.
  void setIconProvider(std::function<QPixmap(int)> provider);

  /// Builds the diagram anew from the tree, keeping the scroll position and the selection
  /// of the items that are still drawn. Call it every time the page is shown. A
  /// non-numeric layout value throws Error after the view has been brought back to a
  /// consistent state.
  void rebuild(const TQuorTreeNodes &tree);

  TDiagram &diagram() { return diagram_; }
  const TDiagram &diagram() const { return diagram_; }
  /// `SelectedElement`: index of the first selected element, or -1.
  int selectedIndex() const { return diagram_.SelectedElement(); }
  /// `SelectedElement`: the first selected element, or null. The pointer lives until the
  /// next rebuild.
  const TPX *selectedElement() const;
  /// Every selected element, in creation order.
  std::vector<int> selectedIndexes() const;
  /// Selects element index alone (-1: none), scrolls it into view and repaints; emits
  /// selectionChanged when the selection changed.
  void setSelectedIndex(int index);
  /// The element made for the item with this record, or -1.
  int indexOfRecord(const TPt *record) const;

  /// The drawing surface: the whole scrollable area, at least the visible area.
  QWidget *surface() const;
  /// Size of the drawing surface at 100% (what printing renders, whatever the zoom).
  QSize surfaceSize() const;
  /// Bounding rectangle of everything the diagram draws.
  QRect diagramExtent() const;
  /// An element's box in diagram coordinates (the surface's at 100%).
  QRect elementRect(int index) const;

  /// Scrolls the view so that element index is visible, at the present zoom.
  void scrollToElement(int index);

  /// The drawing's scale on screen: 1 is the diagram's own size. Zooming scales the
  /// painting and the mapping of presses; the layout and the geometry never change.
  double zoom() const { return zoom_; }
  /// Sets the scale (bounded to kMinZoom..kMaxZoom), keeping the diagram point under
  /// `anchor` (viewport coordinates; the viewport's centre when not given) in place.
  void setZoom(double factor, std::optional<QPoint> anchor = std::nullopt);
  void zoomIn();
  void zoomOut();
  /// The scale that shows the whole diagram in the viewport.
  void fitToWindow();
  static constexpr double kMinZoom = 0.1;
  static constexpr double kMaxZoom = 4.0;

  /// A point of the drawing surface (widget pixels) in diagram coordinates.
  QPoint toDiagram(QPoint surfacePoint) const;
  /// A rectangle of the drawing surface as the diagram rectangle that covers it.
  QRect toDiagram(const QRect &surfaceRect) const;
  /// A diagram rectangle on the drawing surface.
  QRect toSurface(const QRect &diagramRect) const;

  /// Paints the part of the diagram inside region (surface coordinates) on any painter:
  /// the shadows, connectors and links, then the elements above them. The background is
  /// not cleared. Lines are one diagram pixel wide at any scale of the painter.
  void paintDiagram(QPainter &painter, const QRect &region,
                    const DiagramPaintOptions &options = {});
  /// `DrawConnectors`: shadows, parent connectors and document links meeting region.
  void drawConnectors(QPainter &painter, const QRect &region);
  /// The element's own `Paint`, at its place on the surface.
  void paintElement(QPainter &painter, int index) const;

  /// The frame that marks a selected element on screen (not in print), in the palette's
  /// highlight colour, this many pixels outside its box.
  static constexpr int kSelectionFrame = 3;

signals:
  /// Some element's selection may have changed (after any press on the diagram).
  void selectionChanged();
  /// A press landed on element index.
  void elementPressed(int index);
  /// Enter or Return with an element selected: open its document.
  void enterPressed();
  /// The context menu is asked for over element index (selected by then), by the mouse
  /// or the keyboard; globalPos is where it should open.
  void elementMenuRequested(int index, const QPoint &globalPos);
  /// The scale changed.
  void zoomChanged(double factor);

protected:
  void resizeEvent(QResizeEvent *event) override;
  /// The page takes the keyboard whenever it is shown, so the scrolling keys work at once.
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;

private:
  friend class DiagramSurface;
  void fitSurface();
  void applyPendingScroll();
  // Scrolls there now, or once the surface's new size has reached the scroll bars.
  void scrollWhenReady(QPoint scroll);
  void surfacePressed(QMouseEvent *event);
  void surfaceMenu(QContextMenuEvent *event);
  // The frames, in surface coordinates: they stay as wide whatever the zoom.
  void paintSelectionFrames(QPainter &painter, const QRect &surfaceRegion);
  QString tipAt(QPoint surfacePos) const;

  TDiagram diagram_;
  DiagramSurface *surface_;
  IconProvider icons_;
  std::vector<QString> captions_;
  std::vector<int> scratch_;
  std::optional<QPoint> pendingScroll_;
  double zoom_ = 1.0;
};

} // namespace velloran
