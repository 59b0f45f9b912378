// The table export's dialogs and flow: the "Kolumny raportu" chooser, the save dialog,
// the stylesheet questions, and the hand-over to each format's writer.
#include "export/export_grid.h"

#include "dialogs/dialog_kit.h"
#include "dialogs/message_dialog.h"
#include "export/export_table.h"
#include "export/file_names.h"
#include "export/items_table.h"
#include "export/save_file.h"
#include "support/cp1250.h"
#include "support/datetime.h"
#include "support/error.h"
#include "support/error_log.h"
#include "support/qt_text.h"
#include "support/wait_cursor.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <algorithm>
#include <array>

namespace velloran {

namespace {

// Title of every save dialog that WriteTableAs opens.
const QString kSaveAs = QStringLiteral("Zapisz jako");

// Converts between the Windows-1250 bytes the report code works in and Qt strings, in both
// directions.
QString ToQ(std::string_view cp1250) { return FromCp1250(cp1250); }
std::string FromQ(const QString &text) { return ToCp1250(text); }

// One format radio button in the column chooser: the format it selects, its object name, its top
// coordinate, the width it was drawn at, and a UTF-8 caption.
struct FormatButton {
  ExportFormat Format;
  const char *Name;
  int Top;
  int Width;
  const char *Caption;
};

// The order matters: ChooseColumns maps the checked radio back to a format by index, and places
// the "komórki tekstowe" check box beside the entry at index 1 (XLS). XLST has no button of its
// own; it is reached through that check box.
constexpr std::array<FormatButton, 6> kFormatButtons = {{
    {ExportFormat::PDF, "PDF", 172, 200, "Zapisz jako dokument pdf (.PDF)"},
    {ExportFormat::XLS, "XLS", 192, 177, "Zapisz jako arkusz Excela (.XLS)"},
    {ExportFormat::HTM, "HTM", 212, 200, "Zapisz jako strona internetowa (.HTM)"},
    {ExportFormat::XML, "XML", 232, 200, "Zapisz jako dane xml (.XML)"},
    {ExportFormat::TXT, "TXT", 253, 200, "Zapisz jako plik tekstowy (.TXT)"},
    {ExportFormat::CLIPB, "CLIPB", 272, 200, "Kopiuj do schowka"},
}};

} // namespace

// Returns an empty string for a value outside the enumeration.
const char *ExportFormatName(ExportFormat format) {
  switch (format) {
  case ExportFormat::PDF:
    return "PDF";
  case ExportFormat::XLS:
    return "XLS";
  case ExportFormat::XLST:
    return "XLST";
  case ExportFormat::HTM:
    return "HTM";
  case ExportFormat::XML:
    return "XML";
  case ExportFormat::TXT:
    return "TXT";
  case ExportFormat::CLIPB:
    return "CLIPB";
  }
  return "";
}

// Returns nullopt when the dialog is cancelled; otherwise the indices of the checked captions, in
// caption order, and the chosen format. Every caption starts checked and the first radio (PDF)
// starts selected.
std::optional<TWybCols> ChooseColumns(QWidget *parent, const std::vector<std::string> &captions) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("ChooseColumns"));
  dialog.setWindowTitle(QStringLiteral("Kolumny raportu"));
  dialog.setWindowFlags(kDialogBorder);
  dialog.setFixedSize(341, 405);
  IgnoreEarlyPresses(&dialog);

  auto *list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("CLB"));
  list->setGeometry(0, 0, dialog.width(), 161);
  for (const auto &caption : captions) {
    auto *item = new QListWidgetItem(ToQ(caption), list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  // Captures the list pointer; the list and both actions are children of the dialog, so they share
  // its lifetime.
  auto setAll = [list](Qt::CheckState state) {
    for (int i = 0; i < list->count(); ++i)
      list->item(i)->setCheckState(state);
  };
  // With this policy a right click on the list shows the two actions added below.
  list->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto *checkAll = new QAction(QStringLiteral("Zaznacz wszystko"), list);
  auto *uncheckAll = new QAction(QStringLiteral("Odznacz wszystko"), list);
  QObject::connect(checkAll, &QAction::triggered, list, [setAll] { setAll(Qt::Checked); });
  QObject::connect(uncheckAll, &QAction::triggered, list, [setAll] { setAll(Qt::Unchecked); });
  list->addAction(checkAll);
  list->addAction(uncheckAll);

  // The widths were drawn for a narrower font than a desktop's; a caption that would be
  // cut gets its natural width, pushing the check box beside it and the dialog wider.
  auto width = [](QWidget *control, int drawn) {
    return std::max(drawn, control->sizeHint().width());
  };
  std::vector<QRadioButton *> radios;
  for (const auto &button : kFormatButtons) {
    auto *radio = new QRadioButton(QString::fromUtf8(button.Caption), &dialog);
    radio->setObjectName(QString::fromLatin1(button.Name));
    radio->setGeometry(20, button.Top, width(radio, button.Width), 17);
    radios.push_back(radio);
  }
  radios.front()->setChecked(true);
  auto *allText = new QCheckBox(QStringLiteral("komórki tekstowe"), &dialog);
  allText->setObjectName(QStringLiteral("XLST"));
  constexpr int kGap = 4;
  // The check box sits on the XLS row, at x 204 unless the XLS radio has grown past it. With its
  // drawn width of 177 the radio ends at x 196, so the box stays at 204; at a natural width of 200
  // it ends at 219 and the box moves to 219 + 1 + 4 = 224.
  allText->setGeometry(std::max(204, radios[1]->geometry().right() + 1 + kGap), 192,
                       width(allText, 113), 17);
  // Widest right edge among all the controls, plus a 20-pixel margin. At the drawn widths the
  // check box ends at 317, and 337 fits within 341, so the dialog keeps its size.
  int right = allText->geometry().right() + 1;
  for (QRadioButton *radio : radios)
    right = std::max(right, radio->geometry().right() + 1);
  if (right + 20 > dialog.width()) {
    dialog.setFixedWidth(right + 20);
    list->setFixedWidth(dialog.width());
  }
  // Centred only here, because the width may have changed just above.
  CentreOnScreen(&dialog); // at its final width

  auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->setObjectName(QStringLiteral("OK"));
  ok->setGeometry(76, 316, 75, 25);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
  cancel->setObjectName(QStringLiteral("Cancel"));
  cancel->setGeometry(176, 316, 75, 25);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  MovePointerToCentre(ok);

  if (dialog.exec() != QDialog::Accepted) return std::nullopt;

  TWybCols choice;
  // A column is exported only if it is still checked when OK is pressed; ExportTable treats an
  // empty list as nothing to do.
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->checkState() == Qt::Checked) choice.Columns.push_back(i);
  // The loop stops at the first checked radio.
  for (size_t i = 0; i < radios.size(); ++i)
    if (radios[i]->isChecked()) {
      choice.Format = kFormatButtons[i].Format;
      break;
    }
  // The check box changes the format only when XLS is selected; it is ignored for every other
  // format.
  if (choice.Format == ExportFormat::XLS && allText->isChecked())
    choice.Format = ExportFormat::XLST;
  return choice;
}

// Returns an empty string when the dialog is cancelled or when no file is selected, which every
// caller takes as "do nothing".
QString AskSaveFileName(QWidget *parent, std::string_view filter, std::string_view defaultName,
                        const QString &dialogTitle) {
  const SaveDialogProposal proposal = ProposeSaveName(filter, defaultName);
  QFileDialog dialog(parent, dialogTitle);
  dialog.setObjectName(QStringLiteral("AskSaveFileName"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  QStringList filters;
  for (const auto &nameFilter : DialogNameFilters(filter))
    filters << ToQ(nameFilter);
  dialog.setNameFilters(filters);
  // FilterIndex counts from 1; a value outside the built filters leaves the dialog's default
  // filter selected.
  if (proposal.FilterIndex >= 1 && proposal.FilterIndex <= filters.size())
    dialog.selectNameFilter(filters[proposal.FilterIndex - 1]);
  const QString folder = ToQ(proposal.Folder);
  // A proposed folder that is not an existing directory is ignored, so the dialog opens in its own
  // default place.
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) dialog.setDirectory(folder);
  dialog.selectFile(ToQ(proposal.FileName));
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.front();
}

// Replaces the last suffix with ".xsl" in the same folder: "/a/raport.xml" gives "/a/raport.xsl",
// and "raport" with no suffix gives "raport.xsl".
QString StylesheetPathFor(const QString &xmlPath) {
  const QFileInfo info(xmlPath);
  const QString base =
      info.suffix().isEmpty() ? info.fileName() : info.fileName().chopped(info.suffix().size() + 1);
  return info.dir().filePath(base + QStringLiteral(".xsl"));
}

void SaveHtmlReport(const QString &path, const ReportInfo &info, const TStrings2D &table) {
  SaveBytesReplacing(path, JoinCrLf(HtmlReportLines(info, table)));
}

// The first test catches an XML path that already ends in ".xsl". The canonical comparison is made
// only when both files exist, because a canonical path is empty for a file that does not.
bool StylesheetWouldReplaceXml(const QString &xmlPath) {
  const QFileInfo xml(xmlPath), xsl(StylesheetPathFor(xmlPath));
  if (xml.absoluteFilePath() == xsl.absoluteFilePath()) return true;
  return xml.exists() && xsl.exists() && xml.canonicalFilePath() == xsl.canonicalFilePath();
}

QString StylesheetClashText(const QString &xmlPath) {
  return QStringLiteral("Dokument xml nie może mieć nazwy arkusza stylu:\r%1\r"
                        "Arkusz stylu zastąpiłby dokument. Wybierz inną nazwę pliku.")
      .arg(QDir::toNativeSeparators(xmlPath));
}

// The clash is checked again here, before any byte is written. The XML refers to the stylesheet by
// file name only, so the two files must stay in the same folder. The XML file is written first.
void SaveXmlReport(const QString &path, const ReportInfo &info, const TStrings2D &table,
                   bool withStylesheet) {
  if (withStylesheet && StylesheetWouldReplaceXml(path))
    throw Error(FromQ(StylesheetClashText(path)));
  const QString xslPath = StylesheetPathFor(path);
  const std::string xslName = withStylesheet ? FromQ(QFileInfo(xslPath).fileName()) : "";
  SaveBytesReplacing(path, JoinCrLf(XmlReportLines(info, table, xslName)));
  if (withStylesheet) SaveBytesReplacing(xslPath, JoinCrLf(XslStylesheetLines(info, table)));
}

void SaveTextReport(const QString &path, const ReportInfo &info, const TStrings2D &table) {
  SaveBytesReplacing(path, JoinCrLf(TextReportLines(info, table)));
}

void CopyReportToClipboard(const ReportInfo &info, const TStrings2D &table) {
  QGuiApplication::clipboard()->setText(ToQ(ClipboardReportText(info, table)));
}

// Each file format first asks for a path and returns silently on an empty one. The wait cursor
// covers only the writing, never a dialog.
void WriteTableAs(QWidget *parent, ExportFormat format, const ReportInfo &info,
                  const std::string &defaultFileName, const TStrings2D &table) {
  auto ask = [&](std::string_view ext, std::string_view filter) {
    return AskSaveFileName(parent, filter, ChangeProposedExtension(defaultFileName, ext), kSaveAs);
  };
  switch (format) {
  case ExportFormat::PDF: {
    const QString path = ask(".pdf", "Pliki PDF (*.pdf)|*.PDF");
    if (path.isEmpty()) return;
    WaitCursor wait;
    SavePdfReport(path, info, table);
    return;
  }
  case ExportFormat::XLS:
  case ExportFormat::XLST: {
    // The workbook is Office Open XML, which spreadsheet programs expect as ".xlsx".
    const QString path = ask(".xlsx", "Pliki XLSX (*.xlsx)|*.XLSX");
    if (path.isEmpty()) return;
    WaitCursor wait;
    SaveXlsxReport(path, info, table, format == ExportFormat::XLST);
    return;
  }
  case ExportFormat::HTM: {
    const QString path = ask(".htm", "Pliki stron internetowych (*.html)|*.HTM;*.HTML");
    if (path.isEmpty()) return;
    WaitCursor wait;
    SaveHtmlReport(path, info, table);
    return;
  }
  case ExportFormat::XML: {
    const QString path = ask(".xml", "Pliki XML (*.xml)|*.XML");
    if (path.isEmpty()) return;
    // Both questions are asked after the path is chosen and before anything is written. The
    // stylesheet's overwrite is confirmed separately from the XML file's.
    const bool withStylesheet =
        Confirm(QStringLiteral("Utworzyć arkusz stylu xsl?\rArkusz stylu jest wykorzystywany "
                               "przez przeglądarkę\rdo odpowiedniej wizualizacji dokumentu xml."));
    if (withStylesheet) {
      if (StylesheetWouldReplaceXml(path)) WarnAndAbort(StylesheetClashText(path));
      const QFileInfo xsl(StylesheetPathFor(path));
      if (xsl.exists() &&
          !Confirm(QStringLiteral("Plik %1 istnieje.\rNadpisać go ?").arg(xsl.fileName())))
        return;
    }
    WaitCursor wait;
    SaveXmlReport(path, info, table, withStylesheet);
    return;
  }
  case ExportFormat::TXT: {
    const QString path = ask(".txt", "Pliki tekstowe (*.txt)|*.TXT");
    if (path.isEmpty()) return;
    WaitCursor wait;
    SaveTextReport(path, info, table);
    return;
  }
  // The clipboard format needs no file name and shows no dialog.
  case ExportFormat::CLIPB:
    CopyReportToClipboard(info, table);
    return;
  }
}

// The column chooser lists the table's column captions. A failure inside the chooser goes to the
// error log and ends the export without a message; cancelling or unchecking every column ends it
// silently.
void ExportTable(QWidget *parent, const std::string &title, const std::string &defaultFileName,
                 bool withDate, const std::string &footer, const TStrings2D &table) {
  std::vector<std::string> captions;
  for (int c = 0; c < table.ColCount(); ++c)
    captions.push_back(table.ColumnCaption(c));
  std::optional<TWybCols> choice;
  try {
    choice = ChooseColumns(parent, captions);
  } catch (const std::exception &e) {
    AppendToErrorLog("[1DZmMw1MPhi3] " + std::string(e.what()));
    return;
  }
  if (!choice || choice->Columns.empty()) return;

  TStrings2D chosen;
  // Only the chosen columns are kept, in the chooser's index order.
  chosen.CopyColumns(table, choice->Columns);
  ReportInfo info;
  info.Title = title;
  info.WithDate = withDate;
  info.Footer = footer;
  // The date is taken when the export is written, not when the table was built.
  info.Today = TodayText();
  WriteTableAs(parent, choice->Format, info, defaultFileName, chosen);
}

namespace {

// A failure that leaves the export is shown the way the program shows any unhandled
// error: a message box with the text and a stop icon.
void RunReportingErrors(QWidget *parent, const std::function<void()> &run) {
  // SilentAbort ends the export with nothing shown. Any other exception's text has its CR line
  // breaks, which this program's messages use, turned into LF for the message box.
  try {
    run();
  } catch (const SilentAbort &) {
  } catch (const std::exception &e) {
    QString message = ToQ(e.what());
    message.replace(QChar('\r'), QChar('\n'));
    QMessageBox::critical(parent, ApplicationTitle(), message);
  }
}

} // namespace

// The title also serves as the proposed file name; the report has no date and no footer.
void ExportGrid(QWidget *parent, const std::vector<std::vector<std::string>> &rows,
                const std::string &title, const std::vector<int> &columnWidths) {
  RunReportingErrors(parent, [&] {
    TStrings2D table;
    table.FromGrid({rows, columnWidths});
    ExportTable(parent, title, title, false, "", table);
  });
}

// The header captions become the table's first row, and the view's current column widths are kept.
// With no model the table holds only an empty header row.
void ExportGrid(QWidget *parent, const std::string &title, const std::string &defaultFileName,
                bool withDate, const std::string &footer, const QTableView &grid) {
  RunReportingErrors(parent, [&] {
    GridContents contents;
    const QAbstractItemModel *model = grid.model();
    const int columns = model ? model->columnCount() : 0;
    std::vector<std::string> captions;
    for (int c = 0; c < columns; ++c) {
      captions.push_back(FromQ(model->headerData(c, Qt::Horizontal).toString()));
      contents.ColumnWidths.push_back(grid.columnWidth(c));
    }
    contents.Rows.push_back(std::move(captions));
    for (int r = 0; model && r < model->rowCount(); ++r) {
      std::vector<std::string> row;
      for (int c = 0; c < columns; ++c)
        row.push_back(FromQ(model->data(model->index(r, c)).toString()));
      contents.Rows.push_back(std::move(row));
    }
    TStrings2D table;
    table.FromGrid(contents);
    ExportTable(parent, title, defaultFileName, withDate, footer, table);
  });
}

// The wait cursor is shown only while the table is built and is gone before the column chooser
// opens.
void ExportItemsTable(QWidget *parent, const Procedure &procedure) {
  RunReportingErrors(parent, [&] {
    TStrings2D table;
    {
      WaitCursor wait;
      table = BuildItemsTable(procedure.Tree);
    }
    // A list of items is a report of the procedure's state on a day, so it is dated.
    ExportTable(parent, ItemsTableTitle(procedure.Fields), ItemsTableFileName(procedure.Fields),
                true, "", table);
  });
}

} // namespace velloran
