// The find bar under the pages: a text field searched as the user types, the match count
// ("3 z 17"), previous and next, and whether comments are searched too. The bar only
// asks; the navigator does the searching and says what it found.
#pragma once

#include <QToolBar>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace velloran {

class FindBar : public QToolBar {
  Q_OBJECT
public:
  explicit FindBar(QWidget *parent = nullptr);

  QString text() const;
  bool searchComments() const;
  void setSearchComments(bool on);
  /// Shows the bar with the focus in its field, the text selected for typing over.
  void open();
  /// The count: "3 z 17", "Nie znaleziono" when nothing matches, nothing without a text.
  void showCount(int position, int count);
  QLineEdit *field() const { return edit_; }

signals:
  void textEdited(const QString &text);
  void nextRequested();
  void previousRequested();
  void commentsToggled(bool on);
  /// Esc or the close button: the bar has hidden itself.
  void closed();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  // Esc anywhere in the bar (its buttons and check box pass it up) closes it.
  void keyPressEvent(QKeyEvent *event) override;

private:
  void dismiss();

  QLineEdit *edit_;
  QLabel *count_;
  QCheckBox *comments_;
};

} // namespace velloran
