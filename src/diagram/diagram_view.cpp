#include "diagram/diagram_view.h"

#include "support/cp1250.h"
#include "tree/node_tree.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <unordered_set>

namespace velloran {
namespace {

const QColor kWhite(255, 255, 255);
const QColor kSilver(192, 192, 192);
const QColor kBlack(0, 0, 0);
const QColor kGray(128, 128, 128);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kBlue(0, 0, 255);
constexpr int kShadowOffset = 5;

QString FromCp1250(const std::string &text) {
  QString s;
  s.reserve(static_cast<qsizetype>(text.size()));
  for (char c : text)
    s.append(QChar(Cp1250ToUnicode(static_cast<unsigned char>(c))));
  return s;
}

QRect ToQRect(const DiagramRect &r) {
  return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

DiagramRect ToDiagramRect(const QRect &r) {
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// A rectangle with 2 x 2 corner ellipses: at this size the rounding takes just the
// corner pixel away.
void FillRoundRect(QPainter &p, const QRect &r, const QColor &c) {
  if (r.width() <= 0 || r.height() <= 0) return;
  p.fillRect(r.left() + 1, r.top(), r.width() - 2, r.height(), c);
  p.fillRect(r.left(), r.top() + 1, r.width(), r.height() - 2, c);
}

// The outline of FillRoundRect's shape, one diagram pixel wide at any scale; dotted
// outlines run 3 pixels on, 3 off from each side's start, as a dotted pen drew them.
void OutlineRoundRect(QPainter &p, const QRect &r, const QColor &c, bool dotted) {
  if (r.width() <= 0 || r.height() <= 0) return;
  const int x0 = r.left(), y0 = r.top(), x1 = r.left() + r.width() - 1,
            y1 = r.top() + r.height() - 1;
  const auto side = [&](int ax, int ay, int bx, int by) {
    const int dx = bx > ax ? 1 : bx < ax ? -1 : 0, dy = by > ay ? 1 : by < ay ? -1 : 0;
    const int length = std::max(std::abs(bx - ax), std::abs(by - ay)) + 1;
    for (int k = 0; k < length; k += dotted ? 6 : length) {
      const int run = std::min(dotted ? 3 : length, length - k) - 1;
      const int sx = ax + dx * k, sy = ay + dy * k;
      p.fillRect(QRect(QPoint(std::min(sx, sx + dx * run), std::min(sy, sy + dy * run)),
                       QPoint(std::max(sx, sx + dx * run), std::max(sy, sy + dy * run))),
                 c);
    }
  };
  side(x0 + 1, y0, x1 - 1, y0);
  side(x1, y0 + 1, x1, y1 - 1);
  side(x1 - 1, y1, x0 + 1, y1);
  side(x0, y1 - 1, x0, y0 + 1);
}

// Draws the connectors and arrowheads of one paint, clipped to the painted region.
// Long connectors reach far beyond a viewport (in a flat group every child's line runs up
// to the group), so each leg is cut to the region before it is drawn, and a leg that
// repeats one already drawn in the same colour, with nothing painted since, is skipped:
// the pixels would be the same.
class ConnectorPainter {
public:
  ConnectorPainter(QPainter &p, const QRect &region)
      : p_(p), left_(region.left() - 1), top_(region.top() - 1), right_(region.right() + 1),
        bottom_(region.bottom() + 1) {}

  void Route(const std::vector<DiagramPoint> &route, const QColor &colour) {
    if (colour != colour_) {
      drawn_.clear();
      colour_ = colour;
      p_.setPen(QPen(colour, 1));
    }
    for (size_t k = 1; k < route.size(); ++k)
      Leg(route[k - 1], route[k]);
  }

  void Fill(const QRect &r, const QColor &colour) {
    if (r.right() < left_ || r.left() > right_ || r.bottom() < top_ || r.top() > bottom_) return;
    p_.fillRect(r, colour);
    drawn_.clear();
  }

  void Block(const PixelBlock &b, const QColor &colour) {
    Fill(QRect(QPoint(b.left, b.top), QPoint(b.right, b.bottom)), colour);
  }

private:
  void Leg(DiagramPoint a, DiagramPoint b) {
    if (a.x != b.x && a.y != b.y) { // routes are orthogonal; draw anything else whole
      p_.drawLine(a.x, a.y, b.x, b.y);
      drawn_.clear();
      return;
    }
    int x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    int y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    if (x1 < left_ || x0 > right_ || y1 < top_ || y0 > bottom_) return;
    x0 = std::max(x0, left_);
    x1 = std::min(x1, right_);
    y0 = std::max(y0, top_);
    y1 = std::min(y1, bottom_);
    if (!drawn_.insert({x0, y0, x1, y1}).second) return;
    // Filled, not stroked: a pen's line thins to one device pixel on a sharper bitmap.
    p_.fillRect(QRect(QPoint(x0, y0), QPoint(x1, y1)), colour_);
  }

  struct LegHash {
    size_t operator()(const std::array<int, 4> &k) const {
      size_t h = 0;
      for (int v : k)
        h = h * 1000003u ^ static_cast<size_t>(static_cast<unsigned>(v));
      return h;
    }
  };

  QPainter &p_;
  int left_, top_, right_, bottom_;
  QColor colour_;
  std::unordered_set<std::array<int, 4>, LegHash> drawn_;
};

// Green when the pair's finished marker is set, red when only the begun one is.
QColor StageColour(const TPt &rec, int begun, int finished) {
  if (rec.IsSet(finished)) return kGreen;
  if (rec.IsSet(begun)) return kRed;
  return kGray;
}

} // namespace

/// The drawing surface (`PaintBox1`): white, filling the scroll view's whole range.
class DiagramSurface : public QWidget {
public:
  explicit DiagramSurface(DiagramView *view) : QWidget(view), view_(view) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
  }

protected:
  void paintEvent(QPaintEvent *event) override {
    QPainter p(this);
    // The surface is white up to one pixel short of its right and bottom edges, as the
    // original filled it; that last row and column stay the scroll view's white too.
    p.fillRect(event->rect(), kWhite);
    const double zoom = view_->zoom();
    if (zoom != 1.0) {
      p.save();
      p.scale(zoom, zoom);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    view_->paintDiagram(p, view_->toDiagram(event->rect()));
    if (zoom != 1.0) p.restore();
    view_->paintSelectionFrames(p, event->rect());
  }
  void mousePressEvent(QMouseEvent *event) override { view_->surfacePressed(event); }
  void contextMenuEvent(QContextMenuEvent *event) override { view_->surfaceMenu(event); }
  // Moving and releasing would drag elements or a rubber band; the diagram is read-only.
  void mouseMoveEvent(QMouseEvent *event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
  bool event(QEvent *event) override {
    if (event->type() == QEvent::ToolTip) {
      auto *help = static_cast<QHelpEvent *>(event);
      const QString tip = view_->tipAt(help->pos());
      if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
      } else {
        QToolTip::showText(help->globalPos(), tip, this);
      }
      return true;
    }
    return QWidget::event(event);
  }
  void resizeEvent(QResizeEvent *event) override {
    QWidget::resizeEvent(event);
    view_->applyPendingScroll();
  }

private:
  DiagramView *view_;
};

DiagramView::DiagramView(QWidget *parent) : QScrollArea(parent), surface_(nullptr) {
  // The main window's font; elements take it over, bold while selected.
  QFont f(QStringLiteral("MS Sans Serif"));
  f.setPixelSize(11);
  setFont(f);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kWhite);
  setPalette(pal);
  setBackgroundRole(QPalette::Window);
  setWidgetResizable(false);
  setFocusPolicy(Qt::StrongFocus);
  surface_ = new DiagramSurface(this);
  setWidget(surface_);
  diagram_.Init(36, 0, 12, 18);
  diagram_.SetReadOnly(true);
  fitSurface();
}

DiagramView::~DiagramView() = default;

void DiagramView::setIconProvider(IconProvider provider) {
  icons_ = std::move(provider);
  surface_->update();
}

void DiagramView::setIconProvider(std::function<QPixmap(int)> provider) {
  setIconProvider(provider ? IconProvider([provider](int index, qreal) { return provider(index); })
                           : IconProvider());
}

QWidget *DiagramView::surface() const { return surface_; }

void DiagramView::rebuild(const TQuorTreeNodes &tree) {
  const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
  // Elements share their item's record, so the record finds an item's new element.
  std::vector<const TPt *> selected;
  for (int i : selectedIndexes())
    selected.push_back(diagram_.Element(i).record.get());
  auto finish = [&] {
    for (int i = 0; i < diagram_.Count(); ++i) {
      TPX &e = diagram_.Element(i);
      e.bold = std::find(selected.begin(), selected.end(), e.record.get()) != selected.end();
    }
    captions_.clear();
    captions_.reserve(static_cast<size_t>(diagram_.Count()));
    for (const TPX &e : diagram_.Elements())
      captions_.push_back(FromCp1250(e.caption));
    // The old position is restored once the scroll range has followed the new surface:
    // at once when the surface keeps its size or is on screen (its resize reaches the
    // scroll area before it returns), else when it is next resized.
    pendingScroll_ = scroll;
    const QSize before = surface_->size();
    fitSurface();
    if (surface_->size() == before || surface_->isVisible()) applyPendingScroll();
    surface_->update();
  };
  try {
    diagram_.Rebuild(tree);
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

const TPX *DiagramView::selectedElement() const {
  const int i = diagram_.SelectedElement();
  return i < 0 ? nullptr : &diagram_.Element(i);
}

std::vector<int> DiagramView::selectedIndexes() const {
  std::vector<int> out;
  for (int i = 0; i < diagram_.Count(); ++i)
    if (diagram_.Element(i).bold) out.push_back(i);
  return out;
}

void DiagramView::setSelectedIndex(int index) {
  const std::vector<int> before = selectedIndexes();
  diagram_.SelectOnly(index);
  if (index >= 0 && index < diagram_.Count()) scrollToElement(index);
  if (selectedIndexes() == before) return;
  surface_->update();
  emit selectionChanged();
}

int DiagramView::indexOfRecord(const TPt *record) const {
  for (int i = 0; i < diagram_.Count(); ++i)
    if (diagram_.Element(i).record.get() == record) return i;
  return -1;
}

QSize DiagramView::surfaceSize() const {
  const DiagramRect ext = diagram_.Extent();
  const QSize visible = viewport()->size();
  return {std::max(ext.right, visible.width()), std::max(ext.bottom, visible.height())};
}

QRect DiagramView::diagramExtent() const { return ToQRect(diagram_.Extent()); }

QRect DiagramView::elementRect(int index) const {
  const TPX &e = diagram_.Element(index);
  return QRect(e.left, e.top, e.width, e.height);
}

void DiagramView::fitSurface() {
  const DiagramRect ext = diagram_.Extent();
  const QSize visible = viewport()->size();
  const QRect drawn = toSurface(QRect(0, 0, ext.right, ext.bottom));
  surface_->resize(std::max(drawn.width(), visible.width()),
                   std::max(drawn.height(), visible.height()));
}

QPoint DiagramView::toDiagram(QPoint p) const {
  return {static_cast<int>(std::floor(p.x() / zoom_)), static_cast<int>(std::floor(p.y() / zoom_))};
}

QRect DiagramView::toDiagram(const QRect &r) const {
  if (zoom_ == 1.0) return r;
  // Every diagram pixel that shows, even in part, inside the rectangle.
  const int left = static_cast<int>(std::floor(r.left() / zoom_));
  const int top = static_cast<int>(std::floor(r.top() / zoom_));
  const int right = static_cast<int>(std::ceil((r.right() + 1) / zoom_));
  const int bottom = static_cast<int>(std::ceil((r.bottom() + 1) / zoom_));
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect DiagramView::toSurface(const QRect &r) const {
  if (zoom_ == 1.0) return r;
  const int left = static_cast<int>(std::floor(r.left() * zoom_));
  const int top = static_cast<int>(std::floor(r.top() * zoom_));
  const int right = static_cast<int>(std::ceil((r.right() + 1) * zoom_));
  const int bottom = static_cast<int>(std::ceil((r.bottom() + 1) * zoom_));
  return QRect(left, top, right - left, bottom - top);
}

void DiagramView::scrollWhenReady(QPoint scroll) {
  pendingScroll_ = scroll;
  // A hidden surface gets its new size, and the scroll bars their range, only when shown.
  if (!surface_->testAttribute(Qt::WA_PendingResizeEvent)) applyPendingScroll();
}

void DiagramView::setZoom(double factor, std::optional<QPoint> anchor) {
  factor = std::clamp(factor, kMinZoom, kMaxZoom);
  if (factor == zoom_) return;
  const QPoint at = anchor.value_or(viewport()->rect().center());
  const QPoint scroll =
      pendingScroll_.value_or(QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()));
  const QPointF under = QPointF(scroll + at) / zoom_;
  zoom_ = factor;
  fitSurface();
  scrollWhenReady((under * zoom_).toPoint() - at);
  surface_->update();
  emit zoomChanged(zoom_);
}

namespace {
// The steps of zooming in and out, as in most viewers.
constexpr double kZoomSteps[] = {0.1, 0.25, 0.33, 0.5,  0.67, 0.75, 0.9, 1.0,
                                 1.1, 1.25, 1.5,  1.75, 2.0,  2.5,  3.0, 4.0};
} // namespace

void DiagramView::zoomIn() {
  for (double step : kZoomSteps)
    if (step > zoom_ + 1e-6) {
      setZoom(step);
      return;
    }
}

void DiagramView::zoomOut() {
  for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
    if (*it < zoom_ - 1e-6) {
      setZoom(*it);
      return;
    }
}

void DiagramView::fitToWindow() {
  const DiagramRect ext = diagram_.Extent();
  if (ext.right <= 0 || ext.bottom <= 0) {
    setZoom(1.0);
    return;
  }
  // The space the viewport has once the scroll bars are gone, and the diagram's own
  // margin on the far sides too.
  const QSize room = maximumViewportSize();
  const double fit = std::min(static_cast<double>(room.width()) / (ext.right + 12),
                              static_cast<double>(room.height()) / (ext.bottom + 12));
  setZoom(fit);
  scrollWhenReady(QPoint(0, 0));
}

void DiagramView::wheelEvent(QWheelEvent *event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    QScrollArea::wheelEvent(event);
    return;
  }
  const int delta = event->angleDelta().y();
  if (delta != 0) {
    // The scroll area hands its viewport's wheel events here, in viewport coordinates.
    const QPoint at = event->position().toPoint();
    const double step = std::pow(1.1, delta / 120.0);
    setZoom(zoom_ * step, at);
  }
  event->accept();
}

void DiagramView::scrollToElement(int index) {
  if (index < 0 || index >= diagram_.Count()) return;
  const QRect box = toSurface(elementRect(index)).adjusted(-20, -20, 20, 20);
  const QSize room = viewport()->size();
  QPoint scroll =
      pendingScroll_.value_or(QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()));
  // As little as will do; a box bigger than the view shows its top-left corner.
  const auto axis = [](int at, int low, int high, int extent) {
    if (low < at || high - low > extent) return low;
    if (high > at + extent) return high - extent;
    return at;
  };
  scroll.setX(axis(scroll.x(), box.left(), box.left() + box.width(), room.width()));
  scroll.setY(axis(scroll.y(), box.top(), box.top() + box.height(), room.height()));
  scrollWhenReady(scroll);
}

void DiagramView::applyPendingScroll() {
  if (!pendingScroll_) return;
  horizontalScrollBar()->setValue(pendingScroll_->x());
  verticalScrollBar()->setValue(pendingScroll_->y());
  pendingScroll_.reset();
}

void DiagramView::resizeEvent(QResizeEvent *event) {
  QScrollArea::resizeEvent(event);
  fitSurface();
}

void DiagramView::showEvent(QShowEvent *event) {
  QScrollArea::showEvent(event);
  fitSurface();
  setFocus(Qt::OtherFocusReason);
}

void DiagramView::keyPressEvent(QKeyEvent *event) {
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  switch (event->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    if (mods == Qt::NoModifier && selectedIndex() >= 0) {
      emit enterPressed();
      return;
    }
    break;
  case Qt::Key_Home:
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
    return;
  case Qt::Key_End:
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    return;
  default:
    break;
  }
  // Arrows and Page Up/Down scroll, as in every scroll view.
  QScrollArea::keyPressEvent(event);
}

void DiagramView::contextMenuEvent(QContextMenuEvent *event) {
  // Only the keyboard's request reaches the view itself; the mouse's goes to the surface.
  const int index = selectedIndex();
  if (index < 0) return;
  scrollToElement(index);
  const QRect box = toSurface(elementRect(index));
  emit elementMenuRequested(index, surface_->mapToGlobal(box.bottomLeft()));
  event->accept();
}

void DiagramView::surfaceMenu(QContextMenuEvent *event) {
  const QPoint pos = toDiagram(event->pos());
  int index = diagram_.ElementAt(pos.x(), pos.y());
  if (index < 0) return;
  // The press that came before has selected the element, or kept it in a selection;
  // the menu's commands act on the selected element.
  if (!diagram_.Element(index).bold) setSelectedIndex(index);
  event->accept();
  emit elementMenuRequested(index, event->globalPos());
}

void DiagramView::paintSelectionFrames(QPainter &p, const QRect &surfaceRegion) {
  const int m = kSelectionFrame;
  diagram_.ElementsIn(ToDiagramRect(toDiagram(surfaceRegion.adjusted(-m, -m, m, m))), scratch_);
  const QColor colour = palette().color(QPalette::Active, QPalette::Highlight);
  for (int i : scratch_) {
    if (!diagram_.Element(i).bold) continue;
    const QRect r = toSurface(elementRect(i)).adjusted(-m, -m, m, m);
    // Two pixels wide, with a pixel of the background between it and the box.
    p.fillRect(r.left(), r.top(), r.width(), 2, colour);
    p.fillRect(r.left(), r.bottom() - 1, r.width(), 2, colour);
    p.fillRect(r.left(), r.top(), 2, r.height(), colour);
    p.fillRect(r.right() - 1, r.top(), 2, r.height(), colour);
  }
}

void DiagramView::paintDiagram(QPainter &painter, const QRect &region,
                               const DiagramPaintOptions &options) {
  (void)options; // the screen adds nothing of its own yet
  drawConnectors(painter, region);
  diagram_.ElementsIn(ToDiagramRect(region), scratch_);
  for (int i : scratch_)
    paintElement(painter, i);
}

void DiagramView::drawConnectors(QPainter &p, const QRect &region) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  std::vector<int> hits;
  diagram_.ConnectorsIn(ToDiagramRect(region), hits);
  ConnectorPainter cp(p, region);
  for (int i : hits) {
    const TPX &e = diagram_.Element(i);
    if (e.dragging) continue;
    const DiagramBox box = e.Box();
    const QRect shadow(e.left + kShadowOffset, e.top + kShadowOffset, e.width, e.height);
    if (diagram_.Shadows() && shadow.intersects(region) && e.record->Get(10) != "0") {
      {
        // A rounded rectangle with 2 x 2 corners, as two overlapping bars.
        cp.Fill(shadow.adjusted(1, 0, -1, 0), kSilver);
        cp.Fill(shadow.adjusted(0, 1, 0, -1), kSilver);
      }
    }
    const int parent = diagram_.ResolveParent(i);
    if (parent >= 0) {
      const DiagramBox pbox = diagram_.Element(parent).Box();
      const auto route = ConnectorRoute(box, pbox, e.connection);
      if (!route.empty()) {
        cp.Route(route, kBlack);
        const Arrowhead a = ChooseArrowhead(box, pbox, e.connection);
        if (a.side != ArrowSide::None)
          for (const PixelBlock &b : ArrowheadBlocks(box, a.side, a.at))
            cp.Block(b, kBlack);
      }
    }
    const int target = diagram_.DocumentLinkTarget(i);
    if (target >= 0) {
      const DiagramBox tbox = diagram_.Element(target).Box();
      cp.Route(DocumentLinkRoute(box, tbox), kBlue);
      for (const PixelBlock &b : DocumentLinkArrowhead(box, tbox))
        cp.Block(b, kBlue);
    }
  }
  p.restore();
}

void DiagramView::paintElement(QPainter &p, int index) const {
  const TPX &e = diagram_.Element(index);
  const int W = e.width, H = e.height;
  if (W <= 0 || H <= 0) return;
  const TPt &rec = *e.record;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.translate(e.left, e.top);
  p.setClipRect(QRect(0, 0, W, H), Qt::IntersectClip);
  p.fillRect(0, 0, W, H, kWhite);

  // 1. Shape.
  if (rec.Get(10) == "0") {
    // Pens one diagram pixel wide, so a sharper bitmap does not thin the outlines.
    p.setPen(QPen(kSilver, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(
        QPolygon({QPoint(0, H / 2), QPoint(W / 2, 0), QPoint(W, H / 2), QPoint(W / 2, H)}));
    p.setPen(QPen(kBlack, 1));
    p.setBrush(kSilver);
    p.drawPolygon(
        QPolygon({QPoint(1, H / 2), QPoint(W / 2, 1), QPoint(W - 1, H / 2), QPoint(W / 2, H - 1)}));
    p.setBrush(Qt::NoBrush);
  } else {
    FillRoundRect(p, QRect(0, 0, W, H), kSilver);
    // The gaps of a dotted outline show the silver fill, as the opaque dotted pen did.
    OutlineRoundRect(p, QRect(0, 0, W, H), kBlack, rec.CharAt(3, 1) == 'T');
  }

  // 2. Caption, bold while selected, cut off at the right end of its box.
  QFont f = font();
  f.setBold(e.bold);
  p.setFont(f);
  const int h = QFontMetrics(f).height();
  const QRect captionBox(22, (H - h) / 2, W - 11 - 22, h);
  if (captionBox.width() > 0 && static_cast<size_t>(index) < captions_.size()) {
    p.save();
    p.setClipRect(captionBox, Qt::IntersectClip);
    p.setPen(kBlack);
    // Only what can reach the box is laid out: no glyph is narrower than half a pixel,
    // and a caption of many megabytes would otherwise be shaped whole on every paint.
    const QString &caption = captions_[static_cast<size_t>(index)];
    p.drawText(captionBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs,
               caption.left(2 * static_cast<qsizetype>(captionBox.width()) + 16));
    p.restore();
  }

  // 3. Kind icon.
  int icon = -1;
  switch (rec.CharAt(2, 0)) {
  case 'A':
    icon = e.iconA;
    break;
  case 'D':
    icon = e.iconD;
    break;
  case 'G':
    icon = e.iconG;
    break;
  case 'S':
    icon = e.iconS;
    break;
  default:
    break;
  }
  if (icon >= 0 && icons_) {
    const QPixmap pm = icons_(icon, p.device() ? p.device()->devicePixelRatioF() : 1.0);
    if (!pm.isNull()) p.drawPixmap(3, 3, pm);
  }

  // 4. Status boxes: white edges of all three first, then the black ones, then fills.
  static constexpr int kTops[3] = {2, 10, 18};
  static constexpr int kPairs[3][2] = {{18, 19}, {12, 13}, {15, 16}};
  for (int t : kTops) {
    p.fillRect(QRect(QPoint(W - 9, t), QPoint(W - 3, t)), kWhite);
    p.fillRect(QRect(QPoint(W - 9, t + 1), QPoint(W - 9, t + 5)), kWhite);
  }
  for (int t : kTops) {
    p.fillRect(QRect(QPoint(W - 9, t + 6), QPoint(W - 3, t + 6)), kBlack);
    p.fillRect(QRect(QPoint(W - 3, t + 1), QPoint(W - 3, t + 5)), kBlack);
  }
  for (int k = 0; k < 3; ++k)
    p.fillRect(QRect(QPoint(W - 8, kTops[k] + 1), QPoint(W - 4, kTops[k] + 5)),
               StageColour(rec, kPairs[k][0], kPairs[k][1]));
  p.restore();
}

void DiagramView::surfacePressed(QMouseEvent *event) {
  setFocus(Qt::MouseFocusReason);
  const QPoint pos = toDiagram(event->position().toPoint());
  const int i = diagram_.ElementAt(pos.x(), pos.y());
  if (i >= 0) {
    const TPX &e = diagram_.Element(i);
    DiagramButton button = DiagramButton::Left;
    if (event->button() == Qt::RightButton)
      button = DiagramButton::Right;
    else if (event->button() != Qt::LeftButton)
      button = DiagramButton::Middle;
    diagram_.ElementPress(i, button, event->modifiers() & Qt::ShiftModifier, pos.x() - e.left,
                          pos.y() - e.top);
  } else {
    // The rubber band starts at a single point, which leaves no mark.
    diagram_.SurfacePress(pos.x(), pos.y());
  }
  surface_->update();
  if (i >= 0) emit elementPressed(i);
  emit selectionChanged();
}

QString DiagramView::tipAt(QPoint surfacePos) const {
  const QPoint pos = toDiagram(surfacePos);
  const int i = diagram_.ElementAt(pos.x(), pos.y());
  return i < 0 || static_cast<size_t>(i) >= captions_.size() ? QString()
                                                             : captions_[static_cast<size_t>(i)];
}

} // namespace velloran
