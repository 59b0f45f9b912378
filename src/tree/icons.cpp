// Every picture is painted in logical 16 x 16 (or 8 x 16) coordinates on a pixmap whose
// device pixel ratio is the screen's, so a 200 % screen gets real 32 x 32 drawings instead
// of a blown-up bitmap. Outlines sit on half-pixel positions to stay crisp at 1x and 2x.
#include "tree/icons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <functional>

namespace velloran {
namespace {

using Painter = std::function<void(QPainter &)>;

// Colours shared by several painters below: the dark outline is reused by the arrow box and the
// state note, and the pale rule colour by the sheet lines and the printer's paper line.
const QColor kOutline(70, 60, 30);
const QColor kSheetYellow(255, 240, 150);
const QColor kSheetWhite(255, 255, 255);
const QColor kLine(150, 140, 110);

// Sizes are logical units; the pixmap gets the ceiling of size times ratio in device pixels, so 16
// at 1.5 gives 24 and 8 at 1.25 gives 10. A ratio of zero or less is drawn as 1x, and the
// transparent fill lets the tree background show around the picture.
QPixmap Render(int width, int height, qreal dpr, const Painter &paint) {
  if (dpr <= 0) dpr = 1;
  QPixmap pm(QSize(qCeil(width * dpr), qCeil(height * dpr)));
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);
  paint(p);
  return pm;
}

// A sheet of paper with a folded top-right corner, at the left part of the icon so that
// the status overlay in the bottom-right corner does not hide it.
void Sheet(QPainter &p, const QColor &fill, bool lines = true) {
  // The top edge stops at x 9.5 and joins the right edge at (13.5, 4.5); that cut is the fold, and
  // the corner triangle over it is drawn in the fill darkened by 15 %.
  QPolygonF outline;
  outline << QPointF(2.5, 0.5) << QPointF(9.5, 0.5) << QPointF(13.5, 4.5) << QPointF(13.5, 15.5)
          << QPointF(2.5, 15.5);
  p.setPen(QPen(kOutline, 1));
  p.setBrush(fill);
  p.drawPolygon(outline);
  QPolygonF corner;
  corner << QPointF(9.5, 0.5) << QPointF(9.5, 4.5) << QPointF(13.5, 4.5);
  p.setBrush(fill.darker(115));
  p.drawPolygon(corner);
  if (lines) {
    p.setPen(QPen(kLine, 1));
    // The first rule, at y 6.5, stops at x 8.5 and the other three reach 11.5.
    for (qreal y : {6.5, 8.5, 10.5, 12.5})
      p.drawLine(QPointF(4.5, y), QPointF(y < 7 ? 8.5 : 11.5, y));
  }
}

// The small curved "shortcut" arrow in the bottom-left corner.
void SmallArrow(QPainter &p) {
  p.setPen(QPen(kOutline, 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(0.5, 9.5, 6, 6));
  QPainterPath path;
  // The stroke curves from the bottom of the white box up and to the right; the filled head at (6,
  // 11.5) points right.
  path.moveTo(2, 14.5);
  path.quadTo(2, 11.5, 5, 11.5);
  p.setPen(QPen(QColor(0, 90, 200), 1.4, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  QPolygonF head;
  head << QPointF(6, 11.5) << QPointF(4, 9.8) << QPointF(4, 13.2);
  // No pen here, so the head is a solid fill without the outline that the box got.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 90, 200));
  p.drawPolygon(head);
}

void ApplicationWindow(QPainter &p) {
  p.setPen(QPen(QColor(40, 40, 90), 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(0.5, 1.5, 14, 12));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 60, 170));
  p.drawRect(QRectF(1, 2, 13, 3));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(11, 2.8, 2, 1.4));
  p.setBrush(QColor(200, 210, 230));
  p.drawRect(QRectF(2, 6, 4, 6.5));
}

void Folder(QPainter &p) {
  const QColor brown(190, 130, 60);
  p.setPen(QPen(QColor(100, 60, 20), 1));
  p.setBrush(brown.darker(115));
  QPolygonF back;
  back << QPointF(0.5, 3.5) << QPointF(5.5, 3.5) << QPointF(7, 5) << QPointF(14.5, 5)
       << QPointF(14.5, 13.5) << QPointF(0.5, 13.5);
  // The back is drawn before the front flap, so the flap covers the lower part of it.
  p.drawPolygon(back);
  p.setBrush(brown);
  QPolygonF front;
  front << QPointF(0.5, 13.5) << QPointF(2.5, 7.5) << QPointF(15.5, 7.5) << QPointF(14.5, 13.5);
  p.drawPolygon(front);
}

void Diamond(QPainter &p) {
  QPolygonF d;
  d << QPointF(7.5, 0.5) << QPointF(14.5, 7.5) << QPointF(7.5, 14.5) << QPointF(0.5, 7.5);
  p.setPen(QPen(QColor(130, 100, 0), 1));
  p.setBrush(QColor(255, 215, 0));
  p.drawPolygon(d);
  // When this family is not installed, Qt's font matching picks a substitute; the pixel size keeps
  // the glyph fitting the diamond either way.
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(10);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(QRectF(0, 1, 15, 14), Qt::AlignCenter, QStringLiteral("?"));
}

void EmptyPicture(QPainter &p) {
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(0.5, 1.5, 14, 12));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(235, 190, 0));
  for (QPointF c :
       {QPointF(4, 5), QPointF(8, 5), QPointF(12, 5), QPointF(4, 9), QPointF(8, 9), QPointF(12, 9)})
    p.drawEllipse(c, 1.1, 1.1);
}

// Status overlays: a 7 x 7 mark in the bottom-right corner, on a white halo so that it
// reads on any base picture.
void Dot(QPainter &p, const QColor &c) {
  // The white pen around the coloured disc is the halo; the second, translucent disc above and
  // left of centre is a highlight.
  p.setPen(QPen(Qt::white, 1));
  p.setBrush(c);
  p.drawEllipse(QPointF(12, 12), 3.6, 3.6);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 110));
  p.drawEllipse(QPointF(11, 11), 1.2, 1.2);
}

void Ring(QPainter &p) {
  // The same ellipse is stroked twice, white at 3.4 then red at 1.8, leaving 0.8 of white border
  // on each side of the red ring.
  p.setPen(QPen(Qt::white, 3.4));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(12, 12), 2.8, 2.8);
  p.setPen(QPen(QColor(220, 0, 0), 1.8));
  p.drawEllipse(QPointF(12, 12), 2.8, 2.8);
}

// With the default origin the tick runs through (8.5, 12.5), (10.5, 15) and (15, 9.5), inside the
// bottom-right overlay corner; the wide white stroke drawn first is its halo.
void RedTick(QPainter &p, QPointF origin = QPointF(8, 9)) {
  QPainterPath tick;
  tick.moveTo(origin + QPointF(0.5, 3.5));
  tick.lineTo(origin + QPointF(2.5, 6));
  tick.lineTo(origin + QPointF(7, 0.5));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(tick);
  p.setPen(QPen(QColor(220, 0, 0), 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(tick);
}

void TickWithPencil(QPainter &p) {
  // The pencil lies diagonally behind the tick.
  p.save();
  p.translate(11.5, 11);
  p.rotate(-45);
  p.setPen(QPen(QColor(60, 60, 60), 0.8));
  p.setBrush(QColor(240, 190, 40));
  p.drawRect(QRectF(-1.2, -5, 2.4, 7));
  QPolygonF tip;
  tip << QPointF(-1.2, 2) << QPointF(1.2, 2) << QPointF(0, 4.2);
  p.setBrush(QColor(240, 210, 170));
  p.drawPolygon(tip);
  p.restore();
  RedTick(p, QPointF(7.5, 9));
}

void Padlock(QPainter &p) {
  const QColor green(0, 150, 40);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::white, 3));
  // Qt arc angles are in sixteenths of a degree, so 0 to 180 * 16 is the upper half of the
  // ellipse, the shackle; the body drawn after it covers the arc's lower ends.
  p.drawArc(QRectF(9.5, 7.5, 5, 6), 0, 180 * 16);
  p.setPen(QPen(green.darker(130), 1.4));
  p.drawArc(QRectF(9.5, 7.5, 5, 6), 0, 180 * 16);
  p.setPen(QPen(Qt::white, 1));
  p.setBrush(green);
  p.drawRect(QRectF(8.5, 10.5, 8, 5.5));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 60, 20));
  p.drawRect(QRectF(12, 12, 1, 2.5));
}

// The overlay code is the remainder of the item image by 7, matching the appearance offsets: 1 for
// letter K, 2 for N, 3 for M, 4 for P, 5 for T and 6 for a finished item. Code 0 and anything else
// draw no overlay.
void StatusOverlay(QPainter &p, int code) {
  switch (code) {
  case 1:
    Dot(p, QColor(150, 150, 150));
    break;
  case 2:
    Dot(p, QColor(225, 0, 0));
    break;
  case 3:
    Ring(p);
    break;
  case 4:
    Dot(p, QColor(0, 180, 40));
    break;
  case 5:
    TickWithPencil(p);
    break;
  case 6:
    Padlock(p);
    break;
  default:
    break;
  }
}

void Flash(QPainter &p) {
  QPolygonF bolt;
  bolt << QPointF(9, 1) << QPointF(5, 8) << QPointF(8, 8) << QPointF(6, 14) << QPointF(12, 6)
       << QPointF(9, 6) << QPointF(11, 1);
  p.setPen(QPen(QColor(120, 80, 0), 0.8));
  p.setBrush(QColor(255, 200, 0));
  p.drawPolygon(bolt);
}

void RoundArrow(QPainter &p, const QRectF &box, const QColor &c, int startDeg, int spanDeg) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::FlatCap));
  // Degrees are converted to Qt's sixteenths; positive spans run counter-clockwise.
  p.drawArc(box, startDeg * 16, spanDeg * 16);
  // Arrow head at the end of the arc.
  const double end = (startDeg + spanDeg) * M_PI / 180.0;
  const QPointF centre = box.center();
  const double rx = box.width() / 2, ry = box.height() / 2;
  // The sine is subtracted because screen y grows downward; for start 90 and span 250 the end
  // angle is 340 degrees, just below the right-hand side of the box.
  const QPointF tip(centre.x() + rx * std::cos(end), centre.y() - ry * std::sin(end));
  // Tangent direction of a counter-clockwise arc (screen y grows downward).
  const double sign = spanDeg >= 0 ? 1 : -1;
  // The derivative of (cos t, minus sin t) gives this tangent; the sign flips it for clockwise
  // spans so the head always points along the drawing direction.
  const QPointF dir(-std::sin(end) * sign, -std::cos(end) * sign);
  const QPointF normal(-dir.y(), dir.x());
  QPolygonF head;
  // The head is a triangle whose point lies 2.6 past the arc's end along the tangent and whose
  // base is 4.4 wide across it.
  head << tip + dir * 2.6 << tip + normal * 2.2 << tip - normal * 2.2;
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPolygon(head);
}

void SheetWithFlash(QPainter &p) {
  // The sheet is drawn without rules so the bolt stays readable; the blue arrow sits in the
  // bottom-left corner like the shortcut arrow of the case icons.
  Sheet(p, kSheetWhite, false);
  Flash(p);
  RoundArrow(p, QRectF(1, 8.5, 6, 6), QColor(0, 110, 200), 90, 250);
}

void Calendar(QPainter &p) {
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(0.5, 2.5, 14, 12));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 30, 30));
  p.drawRect(QRectF(1, 3, 13, 3));
  p.setBrush(QColor(60, 60, 60));
  p.drawRect(QRectF(3.5, 1, 1, 3));
  p.drawRect(QRectF(10.5, 1, 1, 3));
  p.setBrush(QColor(110, 110, 110));
  // Three rows of four day cells, at x 2, 5, 8 and 11 and y 7.5, 9.7 and 11.9.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col)
      p.drawRect(QRectF(2 + col * 3, 7.5 + row * 2.2, 1.6, 1.3));
}

void Figure(QPainter &p) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 20, 20));
  p.drawEllipse(QPointF(7.5, 3.2), 2.6, 2.6);
  QPainterPath body;
  body.moveTo(2.5, 15.5);
  body.cubicTo(2.5, 8, 4, 6.5, 7.5, 6.5);
  body.cubicTo(11, 6.5, 12.5, 8, 12.5, 15.5);
  body.closeSubpath();
  p.drawPath(body);
}

void GreenCircularArrows(QPainter &p) {
  const QColor green(0, 150, 40);
  // Two arcs of 150 degrees on the same circle, one from 20 and one from 200, leave two 30 degree
  // gaps where each arrow head points at the start of the other arc.
  RoundArrow(p, QRectF(2, 2, 11, 11), green, 20, 150);
  RoundArrow(p, QRectF(2, 2, 11, 11), green, 200, 150);
}

void PaintItem(QPainter &p, int index) {
  // Images below 49 are seven families of seven: the quotient by 7 picks the base picture and the
  // remainder the status overlay. Image 23, for example, is family 3, the application window, with
  // overlay 2, the red dot, which is the application base 21 plus the offset of letter N.
  if (index < 49) {
    switch (index / 7) {
    case 0:
      Sheet(p, kSheetYellow);
      break;
    case 1:
      Sheet(p, kSheetYellow);
      SmallArrow(p);
      break;
    case 2:
      Sheet(p, kSheetWhite);
      SmallArrow(p);
      break;
    case 3:
      ApplicationWindow(p);
      break;
    case 4:
      Folder(p);
      break;
    case 5:
      Diamond(p);
      break;
    case 6:
      EmptyPicture(p);
      break;
    }
    StatusOverlay(p, index % 7);
    return;
  }
  // The single pictures follow the appearance constants: 49 the OI sheet, 51 and 52 the Termin
  // calendar, 53 and 54 the WI figure, where the second of each pair adds the red tick for a done
  // entry.
  switch (index) {
  case 49:
    SheetWithFlash(p);
    break;
  case 50:
    SheetWithFlash(p);
    RedTick(p);
    break;
  case 51:
    Calendar(p);
    break;
  case 52:
    Calendar(p);
    RedTick(p);
    break;
  case 53:
    Figure(p);
    break;
  case 54:
    Figure(p);
    RedTick(p);
    break;
  case 55:
    GreenCircularArrows(p);
    break;
  }
}

// The state image is the node's status value: 0 draws nothing, 1 a light note for a flagged
// unfinished item, 2 a dark note for a flagged finished one.
void PaintState(QPainter &p, int index) {
  if (index <= 0) return;
  const bool dark = index == 2;
  QPolygonF outline;
  outline << QPointF(0.5, 3.5) << QPointF(5, 3.5) << QPointF(7.5, 6) << QPointF(7.5, 14.5)
          << QPointF(0.5, 14.5);
  p.setPen(QPen(dark ? QColor(20, 20, 20) : kOutline, 1));
  p.setBrush(dark ? QColor(120, 105, 40) : QColor(255, 235, 90));
  p.drawPolygon(outline);
  p.setPen(QPen(dark ? QColor(230, 220, 170) : QColor(120, 100, 30), 1));
  for (qreal y : {7.5, 9.5, 11.5})
    p.drawLine(QPointF(2, y), QPointF(6, y));
}

// Toolbar pictures.
void PaintToolbar(QPainter &p, ToolbarImage image) {
  switch (image) {
  case ToolbarImage::Open: {
    Folder(p);
    QPolygonF arrow;
    arrow << QPointF(11, 0.5) << QPointF(15, 3.5) << QPointF(11, 6.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 140, 40));
    p.drawPolygon(arrow);
    p.drawRect(QRectF(7, 2.7, 4.5, 1.6));
    break;
  }
  case ToolbarImage::Document:
    Sheet(p, kSheetWhite);
    SmallArrow(p);
    break;
  case ToolbarImage::ProcedureProps:
  case ToolbarImage::ItemProps: {
    if (image == ToolbarImage::ProcedureProps)
      Folder(p);
    else
      Sheet(p, kSheetYellow);
    // A small table of name/value rows in front.
    p.setPen(QPen(QColor(40, 40, 120), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 7.5, 9, 8));
    p.drawLine(QPointF(10.5, 7.5), QPointF(10.5, 15.5));
    for (qreal y : {10.5, 12.5})
      p.drawLine(QPointF(6.5, y), QPointF(15.5, y));
    break;
  }
  case ToolbarImage::Expand:
  case ToolbarImage::Collapse: {
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(3.5, 5), QPointF(3.5, 12.5));
    p.drawLine(QPointF(3.5, 8.5), QPointF(7, 8.5));
    p.drawLine(QPointF(3.5, 12.5), QPointF(7, 12.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(0.5, 0.5, 6, 6));
    p.drawLine(QPointF(2, 3.5), QPointF(5, 3.5));
    // The expand picture adds a vertical bar to make a plus in the box and shows two branch rows;
    // collapse keeps a minus and shows one.
    if (image == ToolbarImage::Expand) p.drawLine(QPointF(3.5, 2), QPointF(3.5, 5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 220, 80));
    if (image == ToolbarImage::Expand) {
      p.drawRect(QRectF(8, 7, 7, 3));
      p.drawRect(QRectF(8, 11, 7, 3));
    } else {
      p.drawRect(QRectF(8, 7, 7, 3));
    }
    break;
  }
  case ToolbarImage::Print: {
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 0.5, 9, 6));
    p.setBrush(QColor(170, 170, 170));
    p.drawRoundedRect(QRectF(0.5, 5.5, 15, 7), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 10.5, 9, 5));
    p.setPen(QPen(kLine, 1));
    p.drawLine(QPointF(5, 12.5), QPointF(11, 12.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 180, 40));
    p.drawEllipse(QPointF(13, 8), 0.9, 0.9);
    break;
  }
  case ToolbarImage::Info: {
    p.setPen(QPen(QColor(0, 60, 160), 1));
    p.setBrush(QColor(40, 110, 220));
    p.drawEllipse(QPointF(8, 8), 7, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 4.5), 1.2, 1.2);
    p.drawRect(QRectF(7, 6.8, 2, 5.7));
    break;
  }
  case ToolbarImage::Documents: {
    // Two sheets, one behind the other, and an arrow down: saving them all.
    p.save();
    // Each sheet is shifted first and then scaled to 85 % about the shifted origin, so the yellow
    // sheet sits behind and left of the white one.
    p.translate(-2, 0);
    p.scale(0.85, 0.85);
    Sheet(p, kSheetYellow, false);
    p.restore();
    p.save();
    p.translate(1.5, 2);
    p.scale(0.85, 0.85);
    Sheet(p, kSheetWhite);
    p.restore();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 140, 40));
    QPolygonF arrow;
    arrow << QPointF(10, 9) << QPointF(13, 9) << QPointF(13, 12) << QPointF(15, 12)
          << QPointF(11.5, 15.5) << QPointF(8, 12) << QPointF(10, 12);
    p.drawPolygon(arrow);
    break;
  }
  case ToolbarImage::ItemsTable: {
    // A table with a header row and a numbered first column.
    p.setPen(QPen(QColor(40, 40, 120), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(0.5, 1.5, 15, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 160, 220));
    p.drawRect(QRectF(1, 2, 14, 3));
    p.setPen(QPen(QColor(40, 40, 120), 1));
    p.drawLine(QPointF(4.5, 1.5), QPointF(4.5, 14.5));
    p.drawLine(QPointF(10.5, 1.5), QPointF(10.5, 14.5));
    for (qreal y : {5.5, 8.5, 11.5})
      p.drawLine(QPointF(0.5, y), QPointF(15.5, y));
    break;
  }
  }
}

QString ThemeName(ToolbarImage image) {
  // Names from the freedesktop icon naming scheme; both property buttons ask the theme for the
  // same name, so a theme that has it shows one icon for both.
  switch (image) {
  case ToolbarImage::Open:
    return QStringLiteral("document-open");
  case ToolbarImage::Document:
    return QStringLiteral("document-open-folder");
  case ToolbarImage::ProcedureProps:
    return QStringLiteral("document-properties");
  case ToolbarImage::ItemProps:
    return QStringLiteral("document-properties");
  case ToolbarImage::Expand:
    return QStringLiteral("view-list-tree");
  case ToolbarImage::Collapse:
    return QStringLiteral("view-list-text");
  case ToolbarImage::Print:
    return QStringLiteral("document-print");
  case ToolbarImage::Info:
    return QStringLiteral("help-about");
  case ToolbarImage::Documents:
    return QStringLiteral("document-save-all");
  case ToolbarImage::ItemsTable:
    return QStringLiteral("x-office-spreadsheet");
  }
  return {};
}

// Pixmaps are cached per picture and device pixel ratio; the cache lives as long as the
// application and is only touched from the GUI thread.
QPixmap Cached(int kind, int index, qreal dpr, const std::function<QPixmap()> &make) {
  // A function-local static, so it is built on first use and keeps every pixmap ever made for the
  // rest of the run.
  static QHash<quint64, QPixmap> cache;
  // The picture set goes in the top bits, the low 16 bits of the index above the ratio, and the
  // ratio times 1000 rounded in the low 32 bits; item 23 at ratio 1.5 gives the key 23 shifted by
  // 32, plus 1500. Ratios closer than 0.0005 share an entry.
  const quint64 key =
      (quint64(kind) << 48) | (quint64(index & 0xffff) << 32) | quint64(qRound(dpr * 1000));
  auto it = cache.constFind(key);
  if (it != cache.constEnd()) return *it;
  QPixmap pm = make();
  cache.insert(key, pm);
  return pm;
}

QIcon MultiScaleIcon(int width, int height, const Painter &paint) {
  // Four renderings, at 1x, 1.5x, 2x and 3x, let the icon pick the nearest one on any screen
  // instead of scaling a single bitmap.
  QIcon icon;
  for (qreal dpr : {1.0, 1.5, 2.0, 3.0})
    icon.addPixmap(Render(width, height, dpr, paint));
  return icon;
}

} // namespace

QPixmap ItemPixmap(int index, qreal devicePixelRatio) {
  // An index outside the image list gives a null pixmap and nothing is cached for it.
  if (index < 0 || index >= kItemIconCount) return {};
  // The reference capture holds because the maker runs inside Cached, before this call returns.
  return Cached(0, index, devicePixelRatio, [&] {
    return Render(16, 16, devicePixelRatio, [index](QPainter &p) { PaintItem(p, index); });
  });
}

QPixmap StatePixmap(int index, qreal devicePixelRatio) {
  if (index < 0 || index >= kStateImageCount) return {};
  return Cached(1, index, devicePixelRatio, [&] {
    return Render(8, 16, devicePixelRatio, [index](QPainter &p) { PaintState(p, index); });
  });
}

QIcon BundledToolbarIcon(ToolbarImage image) {
  // Rebuilt at all four ratios on each call; the toolbar pictures are not cached.
  return MultiScaleIcon(16, 16, [image](QPainter &p) { PaintToolbar(p, image); });
}

QIcon ToolbarIcon(ToolbarImage image) {
  // The theme icon is used when the current theme has one by that name, otherwise the bundled
  // drawing; the bundled icon is painted either way, since it is the argument.
  return QIcon::fromTheme(ThemeName(image), BundledToolbarIcon(image));
}

QIcon ApplicationIcon() {
  QIcon icon;
  // Each size is painted at ratio 1 with the 16-unit drawing scaled up by size over 16, so the 48
  // pixel icon uses a factor of 3.
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const qreal s = size / 16.0;
    icon.addPixmap(Render(size, size, 1.0, [s](QPainter &p) {
      p.scale(s, s);
      Folder(p);
      // In 16-unit terms the sheet, moved by (5, 4) and scaled to 70 %, covers about x 6.75 to
      // 14.45 and y 4.35 to 14.85, lying over the folder's front flap.
      p.translate(5, 4);
      p.scale(0.7, 0.7);
      Sheet(p, kSheetYellow);
    }));
  }
  return icon;
}

} // namespace velloran
