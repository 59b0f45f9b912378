// The read-only property sheet: a property list shown as a two-column name/value grid in
// a modal dialog, with search (Ctrl+F, Ctrl+L), "Kopiuj" to the clipboard and "Zapisz ..."
// to the table export.
#pragma once

#include "document/props.h"

#include <QDialog>
#include <QString>
#include <QTableWidget>

#include <string>
#include <vector>

namespace velloran {

/// The two-column name/value grid; the caption row is the horizontal header.
class TQuorValueListEditor : public QTableWidget {
  Q_OBJECT
public:
  using QTableWidget::QTableWidget;
};

/// The property sheet dialog: everything on it is made by ShowPropertySheet.
class TFormRapDlg : public QDialog {
  Q_OBJECT
public:
  explicit TFormRapDlg(QWidget *parent = nullptr);

  TQuorValueListEditor *Grid() const { return grid_; }
  void SetGrid(TQuorValueListEditor *grid);

  /// "Kopiuj": every row as name=value CR LF on the clipboard, then "Wykonano".
  void LCopyClick();
  /// "Zapisz ...": the caption row and the rows to the table export, titled with the caption.
  void LSaveClick();
  /// Ctrl+F asks for the search text and searches; Ctrl+L searches again. Returns true
  /// when the key was one of them.
  bool VLEKeyPress(QKeyEvent *event);
  /// Finds the next row holding the search text from the current cell onward, wrapping.
  void SearchGrid();

  void reject() override;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  /// The sheet has no cancel button, so Esc does not close it.
  void keyPressEvent(QKeyEvent *event) override;

private:
  bool AskSearchText();

  TQuorValueListEditor *grid_ = nullptr;
};

/// The search text every grid search uses; empty at start, kept for the whole run.
QString GridSearchText();
void SetGridSearchText(const QString &text);

/// Shows the list in the sheet and returns the modal result (2 when closed). Only the
/// read-only viewing mode exists: key editing, row picking and row flags are not offered,
/// and the list is never changed. An empty list shows nothing and gives 2.
int ShowPropertySheet(const QString &title, TProps &props, const QString &nameCaption,
                      const QString &valueCaption, bool allowKeyEdit, bool readOnly, bool pickRow,
                      TProps *rowFlags);

} // namespace velloran
