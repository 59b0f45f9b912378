/*
 * Provides a toolbar of four actions that call the diagram view's zoom operations, and a label
 * showing the current factor. The view's zoomChanged signal drives showZoom, which updates the
 * label and enables or disables the zoom-out and zoom-in actions.
 */
#include "app/zoom_bar.h"

#include "diagram/diagram_view.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

namespace velloran {

ZoomBar::ZoomBar(DiagramView *view, QWidget *parent) : QToolBar(parent), view_(view) {
  setObjectName(QStringLiteral("ZoomBar"));
  setWindowTitle(QStringLiteral("Powiększenie"));
  setMovable(false);
  setFloatable(false);
  setContextMenuPolicy(Qt::PreventContextMenu);
  setToolButtonStyle(Qt::ToolButtonTextOnly);

  const auto action = [this](const QString &text, const QString &tip, const char *name) {
    QAction *a = addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(tip);
    return a;
  };
  out_ = action(QStringLiteral("−"), QStringLiteral("Pomniejsz (Ctrl+-)"), "ZoomOut");
  out_->setShortcuts(QKeySequence::ZoomOut);
  scale_ = new QLabel(this);
  scale_->setObjectName(QStringLiteral("ZoomScale"));
  scale_->setAlignment(Qt::AlignCenter);
  // Fixed to the width of "400%" plus padding, so the label does not change width as the
  // percentage changes.
  scale_->setMinimumWidth(scale_->fontMetrics().horizontalAdvance(QStringLiteral("400%")) + 12);
  addWidget(scale_);
  in_ = action(QStringLiteral("+"), QStringLiteral("Powiększ (Ctrl++)"), "ZoomIn");
  // Ctrl+= as well: on most keyboards "+" needs Shift.
  in_->setShortcuts({QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  addSeparator();
  actual_ =
      action(QStringLiteral("100%"), QStringLiteral("Rzeczywisty rozmiar (Ctrl+0)"), "ZoomActual");
  actual_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  fit_ =
      action(QStringLiteral("Dopasuj do okna"), QStringLiteral("Cały diagram w oknie"), "ZoomFit");
  // Window-wide shortcuts keep the zoom keys working while focus is in another widget of the
  // window.
  for (QAction *a : {out_, in_, actual_, fit_})
    a->setShortcutContext(Qt::WindowShortcut);

  connect(out_, &QAction::triggered, view_, &DiagramView::zoomOut);
  connect(in_, &QAction::triggered, view_, &DiagramView::zoomIn);
  connect(actual_, &QAction::triggered, view_, [this] { view_->setZoom(1.0); });
  connect(fit_, &QAction::triggered, view_, &DiagramView::fitToWindow);
  connect(view_, &DiagramView::zoomChanged, this, &ZoomBar::showZoom);
  // Called once here, because zoomChanged only reports later changes.
  showZoom(view_->zoom());
}

void ZoomBar::showZoom(double factor) {
  // The factor is shown rounded as a percentage: 1.234 shows "123%".
  scale_->setText(QString::number(qRound(factor * 100)) + QLatin1Char('%'));
  // The small margin disables a button once the zoom reaches a limit, even when floating-point
  // steps stop a hair away from it.
  out_->setEnabled(factor > DiagramView::kMinZoom + 1e-6);
  in_->setEnabled(factor < DiagramView::kMaxZoom - 1e-6);
}

} // namespace velloran
