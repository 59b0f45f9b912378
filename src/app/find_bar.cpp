/*
 * Builds the hidden search toolbar and turns the user's actions in it into signals: typing, the
 * previous and next buttons, Return and Shift+Return in the field, the comments check box and
 * closing. The bar keeps no search state of its own. Whoever receives these signals does the
 * searching and reports back through showCount, which writes the count label and tints the field.
 * open shows the bar with the focus in the field. dismiss hides the bar and emits closed; Esc
 * reaches it either from the field, through the event filter, or from elsewhere in the bar,
 * through keyPressEvent.
 */
#include "app/find_bar.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace velloran {

FindBar::FindBar(QWidget *parent) : QToolBar(parent) {
  setObjectName(QStringLiteral("FindBar"));
  setWindowTitle(QStringLiteral("Szukaj"));
  setMovable(false);
  setFloatable(false);
  setContextMenuPolicy(Qt::PreventContextMenu);
  setIconSize(QSize(16, 16));

  auto *label = new QLabel(QStringLiteral("Szukaj:"), this);
  label->setContentsMargins(4, 0, 4, 0);
  addWidget(label);
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("FindText"));
  edit_->setClearButtonEnabled(true);
  edit_->setMinimumWidth(220);
  edit_->setMaximumWidth(360);
  // Lets eventFilter see the field's key presses before QLineEdit handles them, so Return and Esc
  // act on the search.
  edit_->installEventFilter(this);
  label->setBuddy(edit_);
  addWidget(edit_);

  QAction *previous =
      addAction(style()->standardIcon(QStyle::SP_ArrowUp), QStringLiteral("Poprzedni (Shift+F3)"));
  previous->setObjectName(QStringLiteral("FindPrevious"));
  QAction *next =
      addAction(style()->standardIcon(QStyle::SP_ArrowDown), QStringLiteral("Następny (F3)"));
  next->setObjectName(QStringLiteral("FindNext"));
  connect(previous, &QAction::triggered, this, &FindBar::previousRequested);
  connect(next, &QAction::triggered, this, &FindBar::nextRequested);

  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("FindCount"));
  count_->setContentsMargins(6, 0, 6, 0);
  // Sized for the not-found text plus margins, so the toolbar does not shift when that text
  // replaces a count.
  count_->setMinimumWidth(
      count_->fontMetrics().horizontalAdvance(QStringLiteral("Nie znaleziono")) + 12);
  addWidget(count_);

  comments_ = new QCheckBox(QStringLiteral("Szukaj także w komentarzach"), this);
  comments_->setObjectName(QStringLiteral("FindInComments"));
  addWidget(comments_);

  auto *spacer = new QWidget(this);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  addWidget(spacer);
  QAction *closeAction = addAction(style()->standardIcon(QStyle::SP_TitleBarCloseButton),
                                   QStringLiteral("Zamknij (Esc)"));
  closeAction->setObjectName(QStringLiteral("FindClose"));
  connect(closeAction, &QAction::triggered, this, &FindBar::dismiss);

  // textEdited rather than textChanged: only the user's typing is reported, not text set by code.
  connect(edit_, &QLineEdit::textEdited, this, &FindBar::textEdited);
  connect(comments_, &QCheckBox::toggled, this, &FindBar::commentsToggled);
  // The bar starts hidden; open shows it.
  hide();
}

QString FindBar::text() const { return edit_->text(); }

bool FindBar::searchComments() const { return comments_->isChecked(); }

void FindBar::setSearchComments(bool on) { comments_->setChecked(on); }

void FindBar::open() {
  show();
  edit_->setFocus(Qt::ShortcutFocusReason);
  // With the old text selected, a new search can be typed straight over it.
  edit_->selectAll();
}

void FindBar::showCount(int position, int count) {
  QPalette pal = edit_->palette();
  // Not-found needs a non-empty text; zero matches with an empty field just clears the label and
  // leaves the field untinted.
  const bool none = count == 0 && !edit_->text().isEmpty();
  if (edit_->text().isEmpty())
    count_->clear();
  else if (none)
    count_->setText(QStringLiteral("Nie znaleziono"));
  else
    count_->setText(QStringLiteral("%1 z %2").arg(position + 1).arg(count));
  // A text that finds nothing tints the field, as find bars elsewhere do.
  pal.setColor(QPalette::Base, none ? QColor(255, 221, 221) : palette().color(QPalette::Base));
  edit_->setPalette(pal);
}

bool FindBar::eventFilter(QObject *watched, QEvent *event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (key->modifiers() & Qt::ShiftModifier)
        emit previousRequested();
      else
        emit nextRequested();
      // Consuming the key keeps QLineEdit from handling Return itself.
      return true;
    case Qt::Key_Escape:
      // Esc in the field is handled here, since the filter sees the field's keys first.
      dismiss();
      return true;
    default:
      break;
    }
  }
  // Other keys and other watched objects go on to the base class as usual.
  return QToolBar::eventFilter(watched, event);
}

void FindBar::keyPressEvent(QKeyEvent *event) {
  // Reached when a child of the bar leaves Esc unhandled and the key propagates up to the bar.
  if (event->key() == Qt::Key_Escape) {
    dismiss();
    return;
  }
  QToolBar::keyPressEvent(event);
}

void FindBar::dismiss() {
  hide();
  // Emitted after hide, so receivers find the bar already hidden.
  emit closed();
}

} // namespace velloran
