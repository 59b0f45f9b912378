// The tree's filter as toggle buttons: the seven status overlays of the item icons and
// "z dokumentem", "z komentarzem", "z notatką". Buttons of overlays widen the choice,
// the three marks narrow it; with none pressed the tree shows everything.
#pragma once

#include "search/tree_filter.h"

#include <QToolBar>

#include <array>

class QAction;

namespace velloran {

class FilterBar : public QToolBar {
  Q_OBJECT
public:
  explicit FilterBar(QWidget *parent = nullptr);

  TreeFilter filter() const;
  /// Presses the buttons of `filter`; emits filterChanged once when it differs.
  void setFilter(const TreeFilter &filter);

  QAction *overlayAction(int overlay) const { return overlays_[static_cast<size_t>(overlay)]; }
  QAction *documentAction() const { return document_; }
  QAction *commentAction() const { return comment_; }
  QAction *noteAction() const { return note_; }

signals:
  void filterChanged(const TreeFilter &filter);

private:
  QAction *toggle(const QIcon &icon, const QString &text, const QString &tip, const char *name);

  std::array<QAction *, kStatusOverlayCount> overlays_{};
  QAction *document_ = nullptr;
  QAction *comment_ = nullptr;
  QAction *note_ = nullptr;
  QAction *clear_ = nullptr;
  bool setting_ = false;
};

} // namespace velloran
