/*
 * Lists a procedure's embedded documents in a modal dialog and saves all of them, or the selected
 * ones, to a chosen folder. ShowProcedureDocuments gathers the entries first and shows a plain
 * message when there are none. Each row stores its entry's index as item data, so EntryOf maps
 * rows back to entries_. Activating a row hands its entry to the caller's callback. Saving asks
 * for passwords, writes under a progress dialog, then reports each document's outcome.
 */
#include "dialogs/documents_dialog.h"

#include "dialogs/dialog_kit.h"
#include "dialogs/message_dialog.h"
#include "dialogs/progress_dialog.h"
#include "dialogs/prompts.h"
#include "document/blobs.h"
#include "document/procedure.h"
#include "document/procedure_documents.h"
#include "support/qt_text.h"
#include "support/wait_cursor.h"
#include "tree/icons.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

namespace velloran {
namespace {

// Column numbers follow the order of the header labels set in the constructor.
enum Column { kItemColumn, kFileColumn, kSizeColumn, kPasswordColumn };
constexpr int kEntryRole = Qt::UserRole;
// A summary names at most this many skipped documents, then says how many more.
constexpr int kSummaryLines = 15;

// The folder chosen last in this run, proposed again.
QString lastFolder;

// Below 1024 it shows bytes. Otherwise it divides by 1024 until the value is under 1024 or TB is
// reached, with one decimal: 1536 gives "1.5 KB", and 5 * 1024^3 gives "5.0 GB". Larger values
// stay in TB.
QString SizeText(std::uint64_t bytes) {
  if (bytes < 1024) return QStringLiteral("%1 B").arg(bytes);
  const char *const units[] = {"KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes) / 1024;
  int unit = 0;
  while (value >= 1024 && unit < 3) {
    value /= 1024;
    ++unit;
  }
  return QString::number(value, 'f', 1) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

// Shows the entry's file name converted from CP1250 and converts the typed answer back to CP1250
// for the document layer.
class DialogDocumentPasswords : public DocumentPasswordSource {
public:
  std::string Answer(const DocumentEntry &entry) override {
    return ToCp1250(AskPassword(QStringLiteral("Podaj hasło dostępu do dokumentu"),
                                QStringLiteral("Dokument: ") + FromCp1250(entry.FileName) +
                                    QStringLiteral("\nhasło:"),
                                QString()));
  }
};

class DocumentsDialog : public QDialog {
public:
  // Entries are moved in, but the procedure is held by reference, so it must outlive the dialog;
  // ShowProcedureDocuments keeps both on its stack during exec().
  DocumentsDialog(QWidget *parent, const Procedure &procedure, std::vector<DocumentEntry> entries,
                  std::function<void(const DocumentEntry &)> openDocument)
      : QDialog(parent), procedure_(procedure), entries_(std::move(entries)),
        open_(std::move(openDocument)) {
    setObjectName(QStringLiteral("DocumentsDialog"));
    setWindowTitle(QStringLiteral("Dokumenty procedury"));
    resize(680, 400);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("List"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAlternatingRowColors(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setHeaderLabels({QStringLiteral("Składnik"), QStringLiteral("Plik"),
                            QStringLiteral("Rozmiar"), QStringLiteral("Hasło")});
    list_->headerItem()->setTextAlignment(kSizeColumn, Qt::AlignRight | Qt::AlignVCenter);
    Fill();
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(kItemColumn, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(kFileColumn, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(kSizeColumn, QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(kPasswordColumn, QHeaderView::ResizeToContents);
    // itemActivated passes the row's entry to the caller; rows with no matching entry are ignored.
    connect(list_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
      if (const DocumentEntry *entry = EntryOf(item)) open_(*entry);
    });

    auto *saveAll = new QPushButton(QStringLiteral("Zapisz wszystkie…"), this);
    saveAll->setObjectName(QStringLiteral("SaveAll"));
    auto *saveSelected = new QPushButton(QStringLiteral("Zapisz zaznaczone…"), this);
    saveSelected->setObjectName(QStringLiteral("SaveSelected"));
    // Disabled until a selection exists; the itemSelectionChanged handler below keeps it in step.
    saveSelected->setEnabled(false);
    auto *close = new QPushButton(QStringLiteral("&Zamknij"), this);
    close->setObjectName(QStringLiteral("Close"));
    // With autoDefault off, none of these buttons becomes the default when it takes focus.
    for (QPushButton *button : {saveAll, saveSelected, close})
      button->setAutoDefault(false);
    connect(saveAll, &QPushButton::clicked, this, [this] { RunCommand([this] { Save(false); }); });
    connect(saveSelected, &QPushButton::clicked, this,
            [this] { RunCommand([this] { Save(true); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QTreeWidget::itemSelectionChanged, saveSelected,
            [this, saveSelected] { saveSelected->setEnabled(!list_->selectedItems().isEmpty()); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(saveAll);
    buttons->addWidget(saveSelected);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(summary_ = new QLabel(this));
    summary_->setObjectName(QStringLiteral("Summary"));
    layout->addLayout(buttons);
    // Runs after Fill, because Fill accumulates total_.
    Summarise();
    list_->setFocus();
    // Makes the first row current so keyboard navigation starts there.
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
  }

private:
  void Fill() {
    WaitCursor wait; // sizes are found by inflating every document
    for (size_t i = 0; i < entries_.size(); ++i) {
      const DocumentEntry &entry = entries_[i];
      auto *item = new QTreeWidgetItem(list_);
      // The entry's index in entries_ is stored here and read back by EntryOf.
      item->setData(kItemColumn, kEntryRole, static_cast<int>(i));
      item->setText(kItemColumn, FromCp1250(entry.ItemText));
      item->setIcon(kItemColumn, ItemPixmap(procedure_.Tree.NodeAt(entry.Index)->ImageIndex()));
      item->setText(kFileColumn, FromCp1250(entry.FileName));
      item->setText(kPasswordColumn,
                    entry.Protected() ? QStringLiteral("Tak") : QStringLiteral("Nie"));
      item->setTextAlignment(kSizeColumn, Qt::AlignRight | Qt::AlignVCenter);
      QString problem = FromCp1250(entry.Problem);
      // Only present documents are sized, and only a known size adds to total_. A throwing
      // DocumentSize turns its message into the row's problem. Any problem, whether from the entry
      // or from an exception, then replaces the size with the error text and puts the message in
      // the tooltip.
      if (entry.State == DocumentState::Present) {
        try {
          const std::optional<std::uint64_t> size =
              DocumentSize(procedure_.FilePath, entry.Position);
          item->setText(kSizeColumn, size ? SizeText(*size) : QStringLiteral("brak"));
          if (size) total_ += *size;
        } catch (const std::exception &e) {
          problem = FromCp1250(e.what());
        }
      } else if (entry.State == DocumentState::Missing) {
        item->setText(kSizeColumn, QStringLiteral("brak"));
        item->setToolTip(kSizeColumn, QStringLiteral("Plik procedury nie zawiera dokumentu"));
      }
      if (!problem.isEmpty()) {
        item->setText(kSizeColumn, QStringLiteral("błąd"));
        item->setToolTip(kSizeColumn, problem);
      }
    }
  }

  void Summarise() {
    summary_->setText(
        QStringLiteral("Dokumentów: %1, razem %2").arg(entries_.size()).arg(SizeText(total_)));
  }

  // A null item, or an index outside entries_, gives nullptr.
  const DocumentEntry *EntryOf(QTreeWidgetItem *item) const {
    if (!item) return nullptr;
    const int i = item->data(kItemColumn, kEntryRole).toInt();
    return i >= 0 && i < static_cast<int>(entries_.size()) ? &entries_[static_cast<size_t>(i)]
                                                           : nullptr;
  }

  // Starts in the last folder of this run if it still exists, otherwise in the user's Documents
  // location. Cancelling, or selecting nothing, returns empty text and leaves lastFolder
  // unchanged.
  QString ChooseFolder() {
    QFileDialog dialog(this, QStringLiteral("Zapisz dokumenty w folderze"));
    dialog.setObjectName(QStringLiteral("ChooseFolder"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QString start = lastFolder;
    if (start.isEmpty() || !QDir(start).exists())
      start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!start.isEmpty() && QDir(start).exists()) dialog.setDirectory(start);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    lastFolder = dialog.selectedFiles().front();
    return lastFolder;
  }

  // Rows are taken in display order, so chosen and results line up index by index. If nothing is
  // chosen or no folder is picked, it returns without any further prompt. Passwords are asked for
  // before writing starts.
  void Save(bool selectedOnly) {
    std::vector<DocumentEntry> chosen;
    for (int row = 0; row < list_->topLevelItemCount(); ++row) {
      QTreeWidgetItem *item = list_->topLevelItem(row);
      if (selectedOnly && !item->isSelected()) continue;
      if (const DocumentEntry *entry = EntryOf(item)) chosen.push_back(*entry);
    }
    if (chosen.empty()) return;
    const QString folder = ChooseFolder();
    if (folder.isEmpty()) return;

    DialogDocumentPasswords passwords;
    std::vector<DocumentResult> results = CheckDocumentPasswords(chosen, passwords);
    {
      WaitCursor wait;
      ProgressDialog bar(ApplicationTitle(), QStringLiteral("Zapisywanie dokumentów ..."), this);
      ExtractOptions options;
      options.progress = &bar;
      WriteDocuments(procedure_.FilePath, chosen, QFile::encodeName(folder).toStdString(), results,
                     {}, options);
    }
    ReportSaved(chosen, results, folder);
  }

  // Says how many documents went into the folder and, one by one, which did not and why.
  static void ReportSaved(const std::vector<DocumentEntry> &chosen,
                          const std::vector<DocumentResult> &results, const QString &folder) {
    // results[i] is paired with chosen[i] for the file name of every skipped document.
    int saved = 0;
    QStringList skipped;
    for (size_t i = 0; i < results.size(); ++i) {
      if (results[i].Outcome == DocumentOutcome::Saved)
        ++saved;
      else
        skipped << FromCp1250(chosen[i].FileName) + QStringLiteral(": ") +
                       FromCp1250(OutcomeText(results[i]));
    }
    QString text = QStringLiteral("Zapisano dokumentów: %1 z %2\rFolder: %3")
                       .arg(saved)
                       .arg(results.size())
                       .arg(QDir::toNativeSeparators(folder));
    if (skipped.isEmpty()) {
      ShowInfo(text);
      return;
    }
    // With 20 skipped documents, the first 15 are listed, followed by one line counting the other
    // 5.
    const int more = static_cast<int>(skipped.size()) - kSummaryLines;
    if (more > 0) {
      skipped = skipped.mid(0, kSummaryLines);
      skipped << QStringLiteral("… i jeszcze %1").arg(more);
    }
    text += QStringLiteral("\r\rPominięto:\r") + skipped.join(QLatin1Char('\r'));
    ShowMessageDialog(text, TMsgDlgType::Warning, MsgButtons({mbOK}));
  }

  const Procedure &procedure_;
  std::vector<DocumentEntry> entries_;
  std::function<void(const DocumentEntry &)> open_;
  QTreeWidget *list_ = nullptr;
  QLabel *summary_ = nullptr;
  std::uint64_t total_ = 0;
};

} // namespace

// Entries are listed under a wait cursor. If there are none, a simple message is shown instead of
// the dialog. The dialog runs modally on this stack frame, so the procedure reference stays valid
// throughout.
void ShowProcedureDocuments(QWidget *parent, const Procedure &procedure,
                            const std::function<void(const DocumentEntry &)> &openDocument) {
  std::vector<DocumentEntry> entries;
  {
    WaitCursor wait;
    entries = ListDocuments(procedure.FilePath, procedure.Tree);
  }
  if (entries.empty()) {
    ShowSimpleMessage(QStringLiteral("Procedura nie zawiera dokumentów"));
    return;
  }
  DocumentsDialog dialog(parent, procedure, std::move(entries), openDocument);
  dialog.exec();
}

} // namespace velloran
