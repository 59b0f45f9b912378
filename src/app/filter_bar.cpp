/*
 * Builds the tree filter's toolbar of checkable actions and converts between their pressed states
 * and a TreeFilter. The constructor creates one toggle per status overlay, then the document,
 * comment and note toggles, then a "show all" action that resets to an empty filter. Every toggle
 * reports a user change through one lambda that rebuilds the whole filter from all the buttons.
 * setFilter presses the buttons in bulk with setting_ raised, so those lambdas stay quiet, and
 * then emits filterChanged once itself.
 */
#include "app/filter_bar.h"

#include "tree/icons.h"
#include "tree/tree_model.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

namespace velloran {
namespace {

// The overlays as the item icons draw them, named as a user sees them.
const char *const kOverlayNames[kStatusOverlayCount] = {
    "bez znacznika",  "szara kropka",      "czerwona kropka",    "czerwony pierścień",
    "zielona kropka", "czerwony znacznik", "kłódka (zakończone)"};

} // namespace

FilterBar::FilterBar(QWidget *parent) : QToolBar(parent) {
  setObjectName(QStringLiteral("FilterBar"));
  setWindowTitle(QStringLiteral("Filtr drzewa"));
  setMovable(false);
  setFloatable(false);
  setContextMenuPolicy(Qt::PreventContextMenu);
  setIconSize(QSize(16, 16));
  setToolButtonStyle(Qt::ToolButtonIconOnly);

  auto *label = new QLabel(QStringLiteral("Pokaż:"), this);
  label->setContentsMargins(4, 0, 4, 0);
  addWidget(label);
  // The yellow sheet's family shows each overlay exactly as the tree does.
  for (int k = 0; k < kStatusOverlayCount; ++k) {
    // The names hold Polish letters and are stored as UTF-8, so they are converted with fromUtf8
    // rather than as Latin-1.
    const QString name = QString::fromUtf8(kOverlayNames[k]);
    // Overlay k gets the same icon the tree draws for index k and its own object name, e.g.
    // FilterOverlay3 for k = 3.
    overlays_[static_cast<size_t>(k)] =
        toggle(TreeModel::ItemIcon(k), name, QStringLiteral("Składniki: ") + name,
               QStringLiteral("FilterOverlay%1").arg(k).toLatin1().constData());
  }
  addSeparator();
  document_ = toggle(ToolbarIcon(ToolbarImage::Document), QStringLiteral("z dokumentem"),
                     QStringLiteral("Składniki z dokumentem"), "FilterDocument");
  comment_ = toggle(QIcon(), QStringLiteral("z komentarzem"),
                    QStringLiteral("Składniki z komentarzem"), "FilterComment");
  note_ = toggle(QIcon(StatePixmap(1)), QStringLiteral("z notatką"),
                 QStringLiteral("Składniki z notatką"), "FilterNote");
  // The three mark toggles show their text beside the icon, while the overlay buttons keep the
  // bar's icon-only style.
  for (QAction *a : {document_, comment_, note_})
    if (auto *b = qobject_cast<QToolButton *>(widgetForAction(a)))
      b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  addSeparator();
  clear_ = addAction(QStringLiteral("Pokaż wszystkie"));
  clear_->setObjectName(QStringLiteral("FilterClear"));
  clear_->setToolTip(QStringLiteral("Pokaż wszystkie składniki"));
  // Disabled until some toggle is pressed; the toggle lambda and setFilter keep it in step with
  // f.Active().
  clear_->setEnabled(false);
  if (auto *b = qobject_cast<QToolButton *>(widgetForAction(clear_)))
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  connect(clear_, &QAction::triggered, this, [this] { setFilter({}); });
}

QAction *FilterBar::toggle(const QIcon &icon, const QString &text, const QString &tip,
                           const char *name) {
  QAction *a = addAction(icon, text);
  a->setObjectName(QString::fromLatin1(name));
  a->setToolTip(tip);
  a->setCheckable(true);
  // This runs on every check-state change, including those made by setFilter; setting_ stops those
  // from emitting one signal per button.
  connect(a, &QAction::toggled, this, [this] {
    if (setting_) return;
    // The filter is rebuilt from all the buttons rather than from this one, so the signal always
    // carries the whole state.
    const TreeFilter f = filter();
    clear_->setEnabled(f.Active());
    emit filterChanged(f);
  });
  return a;
}

TreeFilter FilterBar::filter() const {
  TreeFilter f;
  for (int k = 0; k < kStatusOverlayCount; ++k)
    if (overlays_[static_cast<size_t>(k)]->isChecked()) f.overlays |= 1u << k;
  f.withDocument = document_->isChecked();
  f.withComment = comment_->isChecked();
  f.withNote = note_->isChecked();
  return f;
}

void FilterBar::setFilter(const TreeFilter &f) {
  // Returning early on an equal filter means no signal is emitted when nothing would change.
  if (f == filter()) return;
  setting_ = true;
  for (int k = 0; k < kStatusOverlayCount; ++k)
    overlays_[static_cast<size_t>(k)]->setChecked(f.overlays & (1u << k));
  document_->setChecked(f.withDocument);
  comment_->setChecked(f.withComment);
  note_->setChecked(f.withNote);
  // Lowered before enabling and emitting, so that later clicks by the user are reported again.
  setting_ = false;
  clear_->setEnabled(f.Active());
  // Emits what the buttons now show, read back through filter(), once for the whole change.
  emit filterChanged(filter());
}

} // namespace velloran
