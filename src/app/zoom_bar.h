// The diagram's zoom, above the drawing: smaller, the scale, larger, the real size and
// "fit to window". Its actions carry the keys (Ctrl+-, Ctrl++, Ctrl+0); the window owns
// them so they work wherever the focus is while the "Diagram" page is shown.
#pragma once

#include <QToolBar>

class QAction;
class QLabel;

namespace velloran {

class DiagramView;

class ZoomBar : public QToolBar {
  Q_OBJECT
public:
  ZoomBar(DiagramView *view, QWidget *parent = nullptr);

  QAction *zoomInAction() const { return in_; }
  QAction *zoomOutAction() const { return out_; }
  QAction *actualSizeAction() const { return actual_; }
  QAction *fitAction() const { return fit_; }
  /// The actions that carry keys.
  QList<QAction *> keyActions() const { return {in_, out_, actual_}; }

private:
  void showZoom(double factor);

  DiagramView *view_;
  QAction *out_;
  QAction *in_;
  QAction *actual_;
  QAction *fit_;
  QLabel *scale_;
};

} // namespace velloran
