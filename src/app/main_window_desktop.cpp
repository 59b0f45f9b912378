// The main window as a Linux desktop expects it: a key for every toolbar command, named in
// its hint; the item commands in a context menu over tree nodes and diagram elements; a
// start geometry that fits the screen; and the place, size and splitter position kept in
// the settings file from one run to the next.
#include "app/main_window.h"

#include "app/window_placement.h"
#include "diagram/diagram_view.h"
#include "dialogs/dialog_kit.h"
#include "document/props.h"
#include "tree/tree_view.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSplitter>

#include <utility>
#include <vector>

namespace velloran {
namespace {

constexpr QSize kDesignSize(868, 596);

} // namespace

void TForm1::BuildCommandActions() {
  const std::vector<std::pair<QAction *, QList<QKeySequence>>> keys = {
      {TBOtworz, {QKeySequence(QKeySequence::Open)}},
      {TBOtworzDok,
       {QKeySequence(Qt::CTRL | Qt::Key_Return),
        QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter))}},
      {TBPropProc, {QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Return)}},
      {TBPropDok, {QKeySequence(Qt::ALT | Qt::Key_Return)}},
      {TBExpTV, {QKeySequence(Qt::CTRL | Qt::Key_E)}},
      {TBCollTV, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)}},
      {TBDrkTV, {QKeySequence(QKeySequence::Print)}},
      {TBInfo, {QKeySequence(Qt::Key_F1)}},
  };
  // The commands added after the program's own buttons are found by name, as they are
  // built elsewhere.
  const auto named = [this](const char *name) {
    return findChild<QAction *>(QString::fromLatin1(name));
  };
  std::vector<std::pair<QAction *, QList<QKeySequence>>> all = keys;
  for (const auto &[name, key] : {std::pair{"TBDokumenty", Qt::CTRL | Qt::Key_D},
                                  std::pair{"TBSkladniki", Qt::CTRL | Qt::Key_T}})
    if (QAction *action = named(name)) all.push_back({action, {QKeySequence(key)}});
  for (const auto &[action, shortcuts] : all) {
    action->setShortcuts(shortcuts);
    action->setToolTip(action->text() + QStringLiteral(" (") +
                       shortcuts.first().toString(QKeySequence::NativeText) + QLatin1Char(')'));
  }
  // The print preview waits in the print button's menu; its key works from the window.
  if (auto *preview = findChild<QAction *>(QStringLiteral("PrintPreview"))) {
    preview->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    addAction(preview);
  }

  // The commands act on the current item, which the right button has just selected.
  ItemMenu = new QMenu(this);
  ItemMenu->setObjectName(QStringLiteral("ItemMenu"));
  ItemMenu->addAction(TBOtworzDok);
  ItemMenu->addAction(TBPropDok);
  connect(TV, &TQuorTreeView::NodeMenuRequested, this,
          [this](const QPoint &at) { ItemMenu->popup(at); });
  connect(ScrollBox1, &DiagramView::elementMenuRequested, this,
          [this](int, const QPoint &at) { ItemMenu->popup(at); });
  connect(ScrollBox1, &DiagramView::enterPressed, this, &TForm1::TBOtworzDokClick);
  // Shift+F10 asks for the context menu as the Menu key does, as elsewhere on the desktop.
  auto *menuKey = new QAction(this);
  menuKey->setObjectName(QStringLiteral("ContextMenuKey"));
  menuKey->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
  addAction(menuKey);
  connect(menuKey, &QAction::triggered, this, [] {
    QWidget *focus = QApplication::focusWidget();
    if (!focus) return;
    const QPoint centre = focus->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, centre, focus->mapToGlobal(centre));
    QApplication::sendEvent(focus, &request);
  });
}

namespace {

WindowPlacement SavedPlacement(const TProps *settings) {
  return settings ? ReadWindowPlacement(*settings) : WindowPlacement();
}

} // namespace

QRect TForm1::StartGeometry(const QMargins &frame) {
  const WindowPlacement saved = SavedPlacement(options_.placementSettings);
  const QSize size = saved.size.isEmpty() ? kDesignSize : saved.size;
  std::optional<QPoint> position = saved.position;
  QScreen *screen = nullptr;
  // A place on a screen that is no longer there is forgotten: the window is centred.
  if (position) screen = QGuiApplication::screenAt(*position + QPoint(size.width() / 2, 0));
  if (!screen) {
    position.reset();
    screen = QGuiApplication::primaryScreen();
  }
  const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(), kDesignSize);
  return FitInto(position, size, available, frame);
}

void TForm1::ShowAtStartGeometry(QPropertyAnimation *grow) {
  const WindowPlacement saved = SavedPlacement(options_.placementSettings);
  const QRect target = StartGeometry(LastFrameMargins());
  placed_ = true;
  TV->setFocus(Qt::OtherFocusReason); // arrow keys move through the tree at once
  if (saved.treeWidth >= 0)
    Splitter1->setSizes({saved.treeWidth, std::max(1, target.width() - saved.treeWidth)});
  if (saved.maximized) {
    if (grow) grow->deleteLater();
    setGeometry(target);
    showMaximized();
    return;
  }
  if (grow) {
    // Grows from its centre.
    const QRect start(target.center(), QSize(1, 1));
    setGeometry(start);
    show();
    grow->setStartValue(start);
    grow->setEndValue(target);
    grow->start(QAbstractAnimation::DeleteWhenStopped);
  } else {
    setGeometry(target);
    show();
  }
  // The frame was a guess until the window manager framed the window: fit it again.
  WhenFramed(this, [this, animation = QPointer<QPropertyAnimation>(grow)](const QMargins &frame) {
    const QRect fitted = StartGeometry(frame);
    if (animation && animation->state() == QAbstractAnimation::Running)
      animation->setEndValue(fitted);
    else if (geometry() != fitted)
      setGeometry(fitted);
  });
}

void TForm1::SaveWindowPlacement() {
  if (!placed_ || !options_.placementSettings) return;
  WindowPlacement placement;
  placement.maximized = isMaximized();
  QRect normal = placement.maximized || isFullScreen() ? normalGeometry() : geometry();
  // Closed while still growing from its centre: the place it was growing to.
  for (auto *grow : findChildren<QPropertyAnimation *>(Qt::FindDirectChildrenOnly))
    if (grow->state() == QAbstractAnimation::Running && grow->propertyName() == "geometry")
      normal = grow->endValue().toRect();
  placement.position = normal.topLeft();
  placement.size = normal.size();
  placement.treeWidth = Splitter1->sizes().value(0, -1);
  WriteWindowPlacement(*options_.placementSettings, placement);
}

} // namespace velloran
