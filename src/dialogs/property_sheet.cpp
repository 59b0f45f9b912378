#include "dialogs/property_sheet.h"

#include "dialogs/dialog_kit.h"
#include "dialogs/notice.h"
#include "dialogs/prompts.h"
#include "export/export_grid.h"
#include "support/qt_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace velloran {
namespace {

QString searchText;

QString CellText(const QTableWidget *grid, int row, int column) {
  const QTableWidgetItem *item = grid->item(row, column);
  return item ? item->text() : QString();
}

QString RowLine(const QTableWidget *grid, int row) {
  return CellText(grid, row, 0) + QLatin1Char('=') + CellText(grid, row, 1);
}

} // namespace

QString GridSearchText() { return searchText; }
void SetGridSearchText(const QString &text) { searchText = text; }

TFormRapDlg::TFormRapDlg(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormRapDlg"));
  setWindowFlags(kDialogBorder);
}

void TFormRapDlg::SetGrid(TQuorValueListEditor *grid) {
  grid_ = grid;
  grid_->installEventFilter(this);
}

void TFormRapDlg::reject() { done(2); }

void TFormRapDlg::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) return;
  QDialog::keyPressEvent(event);
}

bool TFormRapDlg::eventFilter(QObject *watched, QEvent *event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress)
    return VLEKeyPress(static_cast<QKeyEvent *>(event));
  if (watched == grid_ && event->type() == QEvent::ShortcutOverride) {
    // Claim Ctrl+F and Ctrl+L before any application shortcut does.
    auto *key = static_cast<QKeyEvent *>(event);
    const auto mods = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::ControlModifier && (key->key() == Qt::Key_F || key->key() == Qt::Key_L)) {
      event->accept();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool TFormRapDlg::VLEKeyPress(QKeyEvent *event) {
  const auto mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
  if (mods != Qt::ControlModifier) return false;
  if (event->key() == Qt::Key_F) {
    if (AskSearchText()) SearchGrid();
    return true;
  }
  if (event->key() == Qt::Key_L) {
    SearchGrid();
    return true;
  }
  return false;
}

bool TFormRapDlg::AskSearchText() {
  const QString answer = AskValue(QStringLiteral("Szukany tekst: "), searchText, 255);
  if (answer.isEmpty()) return false;
  searchText = answer;
  return true;
}

void TFormRapDlg::SearchGrid() {
  if (searchText.isEmpty() && !AskSearchText()) return;
  const int rows = grid_->rowCount();
  if (rows == 0) {
    DefaultBeep();
    return;
  }
  if (rows == 1) return;
  if (grid_->currentRow() < 0) grid_->setCurrentCell(0, std::max(grid_->currentColumn(), 0));
  const int current = grid_->currentRow();
  const int column = grid_->currentColumn();
  const QString wanted = searchText.toUpper();

  if (column == 0 && CellText(grid_, current, 1).toUpper().contains(wanted)) {
    grid_->setCurrentCell(current, 1);
    return;
  }
  for (int row = current + 1; row < rows; ++row)
    if (RowLine(grid_, row).toUpper().contains(wanted)) {
      grid_->setCurrentCell(row, column);
      return;
    }
  for (int row = 0; row <= current; ++row)
    if (RowLine(grid_, row).toUpper().contains(wanted)) {
      grid_->setCurrentCell(row, column);
      return;
    }
  DefaultBeep();
}

void TFormRapDlg::LCopyClick() {
  QString text;
  for (int row = 0; row < grid_->rowCount(); ++row)
    text += RowLine(grid_, row) + QStringLiteral("\r\n");
  QGuiApplication::clipboard()->setText(text);
  ShowDoneNotice();
}

void TFormRapDlg::LSaveClick() {
  std::vector<std::vector<std::string>> rows;
  auto header = [this](int column) {
    const QTableWidgetItem *item = grid_->horizontalHeaderItem(column);
    return ToCp1250(item ? item->text() : QString());
  };
  rows.push_back({header(0), header(1)});
  for (int row = 0; row < grid_->rowCount(); ++row)
    rows.push_back({ToCp1250(CellText(grid_, row, 0)), ToCp1250(CellText(grid_, row, 1))});
  // The widths as shown size the columns of a PDF report.
  ExportGrid(this, rows, ToCp1250(windowTitle()), {grid_->columnWidth(0), grid_->columnWidth(1)});
}

namespace {

// The property sheet's links live beside it, so that the message dialogs do not pull in
// the table export.

QLabel *AddLink(QWidget *dialog, const QString &text, int left, int top) {
  auto *label = new QLabel(dialog);
  label->setTextFormat(Qt::RichText);
  label->setText(
      QStringLiteral("<a href=\"#\" style=\"color:#0000ff; text-decoration:underline\">%1</a>")
          .arg(text.toHtmlEscaped()));
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  label->setCursor(Qt::PointingHandCursor);
  label->adjustSize();
  label->move(left, top);
  return label;
}

// Halves go to the even neighbour (banker's rounding), as the link layout has it.
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

} // namespace

void AddDialogLinks(TFormRapDlg *dialog) {
  const int top = dialog->height() - 50;
  const int lineHeight = QFontMetrics(dialog->font()).height();
  QLabel *copy = AddLink(dialog, QStringLiteral("Kopiuj"), 20, top);
  copy->setObjectName(QStringLiteral("LCopy"));
  QObject::connect(copy, &QLabel::linkActivated, dialog, [dialog] { dialog->LCopyClick(); });
  QLabel *save =
      AddLink(dialog, QStringLiteral("Zapisz ..."), 20, RoundHalfEven(1.5 * lineHeight) + top);
  save->setObjectName(QStringLiteral("LSave"));
  QObject::connect(save, &QLabel::linkActivated, dialog, [dialog] { dialog->LSaveClick(); });
}

int ShowPropertySheet(const QString &title, TProps &props, const QString &nameCaption,
                      const QString &valueCaption, bool allowKeyEdit, bool readOnly, bool pickRow,
                      TProps *rowFlags) {
  // Only the viewing mode is offered; the editing flags are accepted and ignored.
  (void)allowKeyEdit, (void)readOnly, (void)pickRow, (void)rowFlags;
  if (props.Count() == 0) return 2;

  TFormRapDlg dialog;
  dialog.setWindowTitle(title);
  dialog.setFixedSize(609, 300);
  CentreOnScreen(&dialog);
  IgnoreEarlyPresses(&dialog);
  AddDialogLinks(&dialog);

  auto *grid = new TQuorValueListEditor(&dialog);
  grid->setObjectName(QStringLiteral("VLE"));
  grid->setGeometry(0, 0, dialog.width(), 233);
  grid->setColumnCount(2);
  grid->setHorizontalHeaderLabels({nameCaption, valueCaption});
  grid->verticalHeader()->hide();
  // One text line per row, as in a value list; long texts are cut, not wrapped.
  grid->setWordWrap(false);
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
  grid->horizontalHeader()->setHighlightSections(false);
  grid->horizontalHeader()->setStretchLastSection(true);
  grid->setColumnWidth(0, 106);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid->setTabKeyNavigation(false);
  // One row per line of the list's text form, so the list decides which pairs appear.
  int row = 0;
  for (const TProp &pair : props.Items()) {
    if (pair.Value.empty() && !props.KeepEmpty()) continue;
    grid->insertRow(row);
    grid->setItem(row, 0, new QTableWidgetItem(FromCp1250(pair.Name)));
    grid->setItem(row, 1, new QTableWidgetItem(FromCp1250(pair.Value)));
    ++row;
  }
  // The names' column was drawn 106 pixels wide for a narrower font than a desktop's: a
  // name that would be cut widens it, up to half the grid, the values keeping the rest.
  grid->resizeColumnToContents(0);
  grid->setColumnWidth(0, std::clamp(grid->columnWidth(0), 106, dialog.width() / 2));
  grid->setCurrentCell(0, 0);
  dialog.SetGrid(grid);

  AddDialogButtons(&dialog, {TDialogButtonKind::Close}, 0);
  grid->setFocus();
  dialog.raise();
  dialog.activateWindow();
  return dialog.exec();
}

} // namespace velloran

// Kept in this object so that users of the message dialogs alone do not link the sheet.
#include "moc_property_sheet.cpp"
