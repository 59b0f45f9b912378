/*
 * Implements the viewer's main window: a toolbar, three tabs (the tree with a comment pane, the
 * diagram, the notes) and a status label. The procedure comes either from data carried in the
 * executable itself (payload mode) or from a file path. LoadProcedure reads it into procedure_,
 * whose tree feeds both the tree view and the diagram. Commands act on the current item, which
 * Current takes from the tree or from the diagram's selection; documents are extracted into a
 * per-viewer temporary folder and opened by the desktop. FormCreate must run after construction,
 * and the destructor saves the placement and releases the folder.
 */
#include "app/main_window.h"

#include "app/application_end.h"
#include "app/navigator.h"
#include "app/procedure_outputs.h"
#include "app/window_messages.h"
#include "diagram/diagram_view.h"
#include "dialogs/about.h"
#include "dialogs/dialog_kit.h"
#include "dialogs/message_dialog.h"
#include "dialogs/progress_dialog.h"
#include "dialogs/prompts.h"
#include "dialogs/property_sheet.h"
#include "document/blobs.h"
#include "document/metrics.h"
#include "document/payload.h"
#include "document/reader.h"
#include "print/print.h"
#include "support/datetime.h"
#include "support/error.h"
#include "support/files.h"
#include "support/qt_platform.h"
#include "support/qt_text.h"
#include "support/rich_text.h"
#include "support/wait_cursor.h"
#include "tree/icons.h"
#include "tree/tree_view.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QPropertyAnimation>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include <charconv>

namespace velloran {
namespace {

// Tab captions are kept as UTF-8 byte strings and converted with fromUtf8 when the tabs are added.
const char *const kPageTree = "Drzewo";
const char *const kPageDiagram = "Diagram";
const char *const kPageNotes = "Notatki";

// The reader asks through this for the procedure password.
class DialogPasswordPrompt : public PasswordPrompt {
public:
  // The reader's strings are in CP1250; they are converted to Qt text for the dialog, and the
  // answer is converted back to CP1250.
  std::string AskPassword(const std::string &caption, const std::string &label) override {
    return ToCp1250(velloran::AskPassword(FromCp1250(caption), FromCp1250(label), QString()));
  }
};

// Encodes the path in the file system's local 8-bit encoding, as the reader's std::string API
// takes it.
std::string LocalPath(const QString &path) { return QFile::encodeName(path).toStdString(); }

// A blob position of the item record: decimal text, as the reader wrote it.
std::int64_t BlobPosition(std::string_view text) {
  // from_chars must consume the whole text: "123" gives 123, while "12a" stops early and throws
  // Error.
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size())
    throw Error("'" + std::string(text) + "' is not a valid integer value");
  return value;
}

// An empty field and "0" both mean that the record has no blob at that field.
bool NoBlob(std::string_view position) { return position.empty() || position == "0"; }

QString StatusCaption(const ProcedureFields &fields) {
  return QStringLiteral("Procedura: ") + FromCp1250(fields.ProcedureName);
}

// Inverse of LocalPath, for paths that come back from the reader or the viewer folder.
QString LocalText(const std::filesystem::path &path) { return QFile::decodeName(path.c_str()); }

// The desktop had no application for the document: the user can still open it by hand.
void ReportUnopenedDocument(const std::string &path) {
  ShowMessageDialog(QStringLiteral("Nie znaleziono programu, który otwiera dokumenty tego typu.\r"
                                   "Dokument zapisano w pliku:\r") +
                        LocalText(path) +
                        QStringLiteral("\rMożna go otworzyć ręcznie lub skopiować."),
                    TMsgDlgType::Warning, MsgButtons({mbOK}));
}

} // namespace

TForm1::TForm1(MainWindowOptions options, QWidget *parent)
    : QMainWindow(parent), options_(std::move(options)) {
  // An empty executable path falls back to the running program's own file, which the caption and
  // the payload read.
  if (options_.executablePath.isEmpty())
    options_.executablePath = QCoreApplication::applicationFilePath();
  // terminate defaults to EndApplication; a caller may supply its own way of ending.
  if (!options_.terminate) options_.terminate = EndApplication;
  setObjectName(QStringLiteral("Form1"));
  BuildControls();
  if (options_.listenToWindowMessages) {
    messages_ = new WindowMessageListener(this);
    connect(messages_, &WindowMessageListener::Message, this, &TForm1::WndProc);
  }
  // A process-wide handler, installed for the window's lifetime and removed again in the
  // destructor.
  SetShellOpenFailureHandler(ReportUnopenedDocument);
}

TForm1::~TForm1() {
  // The placement is saved first, while the window still has its geometry; then the global handler
  // is removed, and then the navigator, payload and folder are released.
  SaveWindowPlacement();
  SetShellOpenFailureHandler({});
  FormDestroy();
}

void TForm1::BuildControls() {
  QFont formFont(QStringLiteral("MS Sans Serif"));
  formFont.setPixelSize(11);
  setFont(formFont);
  resize(868, 596);
  setWindowIcon(ApplicationIcon());
  setAcceptDrops(true);

  ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setIconSize(QSize(16, 16));
  ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
  // Each button is one action named after its member, so it can be found with findChild, as the
  // start-up report does for TBOtworz.
  auto button = [this](const char *name, ToolbarImage image, const QString &hint,
                       void (TForm1::*slot)()) {
    QAction *a = ToolBar1->addAction(ToolbarIcon(image), hint);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(hint);
    a->setStatusTip(QString());
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  TBOtworz = button("TBOtworz", ToolbarImage::Open, QStringLiteral("Otwórz procedurę ..."),
                    &TForm1::TBOtworzClick);
  TBOtworzDok = button("TBOtworzDok", ToolbarImage::Document, QStringLiteral("Otwórz dokument"),
                       &TForm1::TBOtworzDokClick);
  ToolBar1->addSeparator();
  TBPropProc = button("TBPropProc", ToolbarImage::ProcedureProps,
                      QStringLiteral("Własności procedury"), &TForm1::TBPropProcClick);
  TBPropDok = button("TBPropDok", ToolbarImage::ItemProps, QStringLiteral("Własności dokumentu"),
                     &TForm1::TBPropDokClick);
  ToolBar1->addSeparator();
  TBExpTV = button("TBExpTV", ToolbarImage::Expand, QStringLiteral("Rozwiń drzewo"),
                   &TForm1::TBExpTVClick);
  TBCollTV = button("TBCollTV", ToolbarImage::Collapse, QStringLiteral("Zwiń drzewo"),
                    &TForm1::TBCollTVClick);
  ToolBar1->addSeparator();
  TBDrkTV = button("TBDrkTV", ToolbarImage::Print, QStringLiteral("Drukuj drzewo/diagram/notatki"),
                   &TForm1::TBDrkTVClick);
  // The print button also gets a preview menu; the preview renders the same active page that the
  // print command would print.
  AddPrintPreviewMenu(ToolBar1, TBDrkTV, [this] {
    RunCommand([this] {
      if (filePath_.isEmpty()) return;
      QPrinter printer(QPrinter::HighResolution);
      const QString title =
          StatusCaption(procedure_.Fields) + QStringLiteral(", wydruk: ") + FromCp1250(NowText());
      ShowPrintPreview(printer, this, [&](QPrinter &p) { PrintActivePage(p, title); });
    });
  });
  ToolBar1->addSeparator();
  TBInfo =
      button("TBInfo", ToolbarImage::Info, QStringLiteral("O programie"), &TForm1::TBInfoClick);
  AddProcedureOutputActions(this, ToolBar1);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->setTabPosition(QTabWidget::South);
  PageControl1->setDocumentMode(false);
  setCentralWidget(PageControl1);

  // "Drzewo": the tree, the splitter and the comment pane.
  TabSheet1 = new QWidget;
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  auto *treeLayout = new QVBoxLayout(TabSheet1);
  treeLayout->setContentsMargins(0, 0, 0, 0);
  Splitter1 = new QSplitter(Qt::Horizontal, TabSheet1);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setChildrenCollapsible(false);
  treeLayout->addWidget(Splitter1);
  // The view holds a pointer to procedure_.Tree, so loading refills and clears that same object in
  // place rather than replacing it.
  TV = new TQuorTreeView(Splitter1);
  TV->setObjectName(QStringLiteral("TV"));
  TV->setMinimumWidth(2);
  TV->SetItems(&procedure_.Tree);
  // The comment follows the selected node however it changes: mouse, keys or code.
  connect(TV->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection &selected) {
            // A change that only deselects leaves the comment pane as it is.
            if (!selected.isEmpty()) TVClick();
          });
  connect(TV, &QTreeView::doubleClicked, this, &TForm1::TVDblClick);
  // Return on a node acts like a double click: it opens the node's document.
  connect(TV, &TQuorTreeView::EnterPressed, this, &TForm1::TVDblClick);
  GB = new QGroupBox(Splitter1);
  GB->setObjectName(QStringLiteral("GB"));
  GB->setMinimumWidth(10);
  auto *gbLayout = new QVBoxLayout(GB);
  gbLayout->setContentsMargins(2, 2, 2, 2);
  REdit = new QTextEdit(GB);
  REdit->setObjectName(QStringLiteral("REdit"));
  REdit->setReadOnly(true);
  REdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  {
    QPalette pal = REdit->palette();
    // The comment pane takes the palette's tooltip colours, which set it apart from the tree.
    pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::Text, pal.color(QPalette::ToolTipText));
    REdit->setPalette(pal);
  }
  gbLayout->addWidget(REdit);
  Splitter1->addWidget(TV);
  Splitter1->addWidget(GB);
  // Only the comment pane grows with the window; the tree keeps its width.
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
  // The initial split of the 868-pixel width: 425 for the tree and 443 for the comment pane.
  Splitter1->setSizes({425, 868 - 425});
  PageControl1->addTab(TabSheet1, QString::fromUtf8(kPageTree));

  // "Diagram": the diagram's white scroll view and drawing surface.
  TabSheet2 = new QWidget;
  TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
  auto *diagramLayout = new QVBoxLayout(TabSheet2);
  diagramLayout->setContentsMargins(0, 0, 0, 0);
  ScrollBox1 = new DiagramView(TabSheet2);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  // The diagram draws item kinds with the same pixmaps as the tree, at the device pixel ratio it
  // asks for.
  ScrollBox1->setIconProvider([](int index, qreal dpr) { return ItemPixmap(index, dpr); });
  diagramLayout->addWidget(ScrollBox1);
  PageControl1->addTab(TabSheet2, QString::fromUtf8(kPageDiagram));

  // "Notatki": the procedure notes.
  TabSheet3 = new QWidget;
  TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
  auto *notesLayout = new QVBoxLayout(TabSheet3);
  notesLayout->setContentsMargins(0, 0, 0, 0);
  RE = new QTextEdit(TabSheet3);
  RE->setObjectName(QStringLiteral("RE"));
  RE->setReadOnly(true);
  notesLayout->addWidget(RE);
  PageControl1->addTab(TabSheet3, QString::fromUtf8(kPageNotes));
  PageControl1->setCurrentIndex(0);
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
    // The diagram is rebuilt from the tree each time its tab is shown, so it always reflects the
    // procedure that is open now.
    if (PageControl1->widget(index) == TabSheet2) TabSheet2Show();
  });

  // One simple panel; a label rather than a status message, so that hovering the
  // toolbar never wipes the procedure name.
  StatusLabel = new QLabel(this);
  StatusLabel->setObjectName(QStringLiteral("StatusBar1Text"));
  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  statusBar()->addWidget(StatusLabel, 1);
  statusBar()->setSizeGripEnabled(true);

  BuildCommandActions();

  navigator_ = new Navigator(this);
}

QString TForm1::CaptionText(const QString &executablePath) {
  return QStringLiteral("QuorSoft Velloran  (ver ") + FileVersionText(executablePath) +
         QLatin1Char(')');
}

// Payload mode needs both a payload object and data in it, so it is false before FormCreate and
// after a failed read of the executable.
bool TForm1::PayloadMode() const { return payload_ && payload_->HasPayload(); }

QString TForm1::StatusText() const { return StatusLabel->text(); }

void TForm1::FormCreate() {
  // The window grows animated only when options_.animate is set; main turns it off for the
  // start-up report, so the timing is not stretched by the animation.
  if (options_.animate)
    ShowAnimated();
  else
    ShowAtStartGeometry(nullptr);
  setWindowTitle(CaptionText(options_.executablePath));

  try {
    payload_ = std::make_unique<TPayload>(LocalPath(options_.executablePath));
  } catch (const Error &e) {
    // Without a readable executable nothing else of start-up can be trusted.
    QMessageBox::critical(this, ApplicationTitle(), FromCp1250(e.what()));
    // FormShow still runs, but no procedure is loaded, the diagram is not set up and no temporary
    // folder is prepared.
    FormShow();
    return;
  }

  // The procedure is the executable itself when it carries one, else the first command-line
  // argument; a path with no procedure file leaves the window empty.
  QString path;
  if (payload_->HasPayload())
    path = options_.executablePath;
  else if (!options_.arguments.isEmpty())
    path = options_.arguments.first();
  if (!path.isEmpty() && NoProcedureFileAt(LocalPath(path))) path.clear();
  filePath_ = path;
  if (!filePath_.isEmpty()) LoadProcedure();

  // Kind icons of the diagram: groups, documents, cases, applications.
  ScrollBox1->diagram().Init(36, 0, 12, 18);
  ScrollBox1->diagram().SetReadOnly(true);

  PrepareTempFolder();
  // The window became visible in step 1, but its OnShow work needs the payload locator.
  FormShow();
}

void TForm1::PrepareTempFolder() {
  QString documents = options_.documentsFolder;
  if (documents.isEmpty())
    documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty()) documents = QDir::tempPath();
  QString folder = QDir::cleanPath(documents) + QStringLiteral("/VelloranTemp");
  // Every running viewer extracts into a folder of its own inside; what viewers that no
  // longer run (a crash, a kill) left there is tidied first.
  TidyAbandonedViewerFolders(LocalPath(folder));
  if (viewerFolder_.Create(LocalPath(folder))) {
    tempFolder_ = LocalText(viewerFolder_.Path()) + QLatin1Char('/');
  } else {
    // On failure the shared folder is used as tempFolder_, and ExtractDocument tries to create the
    // viewer folder again when a document is opened.
    ShowError(QStringLiteral("Nie mogę utworzyć folderu: ") + folder);
    tempFolder_ = folder + QLatin1Char('/');
  }
}

void TForm1::ShowAnimated() {
  // The 150 ms geometry animation is owned by the window; ShowAtStartGeometry receives it here, or
  // nullptr when not animating.
  auto *grow = new QPropertyAnimation(this, "geometry", this);
  grow->setDuration(150);
  ShowAtStartGeometry(grow);
}

void TForm1::FormShow() {
  // In payload mode the procedure is fixed, so the open button is hidden; TBOtworzClick and drops
  // refuse as well.
  if (PayloadMode()) TBOtworz->setVisible(false);
}

void TForm1::FormDestroy() {
  // The order is the navigator first, then the payload, then this viewer's folder.
  navigator_->ProcedureClosing();
  payload_.reset();
  // Only this viewer's folder, and of it only what nothing needs any more: a document
  // still open in its application, or changed there, stays where the user left it.
  viewerFolder_.Release();
}

void TForm1::ResetProcedureView() {
  navigator_->ProcedureClosing();
  filePath_.clear();
  // Clear empties the same tree object that the view and the diagram read.
  procedure_.Tree.Clear();
  RE->clear();
  StatusLabel->clear();
  // Nothing of the previous procedure may stay on screen or act as the current item: a
  // comment or a diagram element of the old file would read its positions in the new one.
  REdit->clear();
  GB->setTitle(QString());
  // Rebuilding from the now empty tree empties the diagram and its selection.
  ScrollBox1->rebuild(procedure_.Tree);
}

void TForm1::LoadProcedure() {
  if (filePath_.isEmpty()) return;
  DialogPasswordPrompt prompt;
  ReadResult result;
  // The notes view shows what this read finds; the other fields keep their values from
  // the previous procedure until the read replaces them.
  procedure_.Fields.NotesText.clear();
  {
    WaitCursor hourglass;
    // In payload mode the reader also gets the payload; otherwise it gets nullptr and reads
    // filePath_.
    result = velloran::LoadProcedure(LocalPath(filePath_), PayloadMode() ? payload_.get() : nullptr,
                                     procedure_, &prompt);
    StatusLabel->clear();
    try {
      if (!procedure_.Fields.NotesText.empty())
        LoadTextIntoRichEdit(procedure_.Fields.NotesText, RE);
    } catch (const std::exception &e) {
      // A notes failure counts only when the read itself succeeded; an earlier read failure keeps
      // its own message.
      if (result.Ok()) result = ReadFailed(FailureMessage(e), "notes");
    }
  }
  switch (result.outcome) {
  case ReadResult::Read:
    // In payload mode the procedure name goes to the window caption and the status bar is hidden;
    // otherwise the status label shows it.
    if (PayloadMode()) {
      setWindowTitle(StatusCaption(procedure_.Fields));
      statusBar()->hide();
    } else {
      StatusLabel->setText(StatusCaption(procedure_.Fields));
    }
    // Only a successful read tells the navigator that a procedure is open.
    navigator_->ProcedureOpened();
    break;
  case ReadResult::NoPath:
    break;
  case ReadResult::FileMissing:
    ShowSimpleMessage(QStringLiteral("Plik: ") + filePath_ + QStringLiteral(" nie istnieje"));
    break;
  case ReadResult::UnsupportedVersion:
    ShowSimpleMessage(FromCp1250(result.message));
    break;
  case ReadResult::WrongPassword:
    ShowSimpleMessage(FromCp1250(result.message));
    // A wrong password ends the program through options_.terminate, which is EndApplication unless
    // the caller set another.
    options_.terminate();
    break;
  case ReadResult::Failed:
    ShowError(FromCp1250(result.message), FromCp1250(result.detail));
    break;
  }
}

void TForm1::OpenProcedureFile(const QString &path) {
  // Resetting first ensures nothing of the old procedure is used while the new one loads.
  ResetProcedureView();
  filePath_ = path;
  LoadProcedure();
  // The diagram on screen shows the procedure just opened.
  if (PageControl1->currentWidget() == TabSheet2) TabSheet2Show();
}

void TForm1::TBOtworzClick() {
  if (PayloadMode()) return;
  QFileDialog dialog(this, QStringLiteral("Wskaż plik procedury"));
  dialog.setObjectName(QStringLiteral("OpenDialog1"));
  // Qt's own dialog is used instead of the platform's, with the filter set below.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Linux file names are case-sensitive: both spellings of the extension are offered.
  dialog.setNameFilter(QStringLiteral("Pliki procedur (*.iep *.IEP)"));
  dialog.setDefaultSuffix(QStringLiteral("iep"));
  // The dialog starts in the folder of the procedure that is open now, if any.
  if (!filePath_.isEmpty()) dialog.setDirectory(QFileInfo(filePath_).absolutePath());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  OpenProcedureFile(dialog.selectedFiles().first());
}

void TForm1::dragEnterEvent(QDragEnterEvent *event) {
  // A drag is accepted only outside payload mode, and only when at least one URL is a local file.
  if (!PayloadMode() && event->mimeData()->hasUrls()) {
    for (const QUrl &url : event->mimeData()->urls())
      if (url.isLocalFile()) {
        event->acceptProposedAction();
        return;
      }
  }
  QMainWindow::dragEnterEvent(event);
}

void TForm1::dropEvent(QDropEvent *event) {
  if (PayloadMode()) return;
  for (const QUrl &url : event->mimeData()->urls())
    if (url.isLocalFile()) {
      // Only the first local file of the drop is opened.
      event->acceptProposedAction();
      // Leave the drop handler before the reader's dialogs open.
      const QString path = url.toLocalFile();
      // Queued, so the open runs from the event loop after the drop has finished.
      QMetaObject::invokeMethod(
          this, [this, path] { OpenProcedureFile(path); }, Qt::QueuedConnection);
      return;
    }
}

std::optional<CurrentItem> TForm1::TreeItem() const {
  // Only the tree's selection counts here, whatever tab is shown.
  TQuorTreeNode *node = TV->Selected();
  if (!node) return std::nullopt;
  return CurrentItem{node->DisplayText(), node->ItemRecord()};
}

std::optional<CurrentItem> TForm1::Current() const {
  // The current item depends on the tab: the tree's selected node, the diagram's selected element,
  // or none on the notes tab.
  if (PageControl1->currentWidget() == TabSheet1) return TreeItem();
  if (PageControl1->currentWidget() == TabSheet2) {
    const TPX *element = ScrollBox1->selectedElement();
    if (!element) return std::nullopt;
    return CurrentItem{element->caption, element->record};
  }
  return std::nullopt;
}

void TForm1::TBPropProcClick() {
  RunCommand([this] {
    if (filePath_.isEmpty()) return;
    TProps props = BuildProcedureProps(procedure_.Fields);
    ShowPropertySheet(FromCp1250(ProcedurePropsTitle(procedure_.Fields)), props,
                      QStringLiteral("Cecha"), QStringLiteral("Wartość"), false, true, false,
                      nullptr);
  });
}

void TForm1::TBPropDokClick() {
  RunCommand([this] {
    if (filePath_.isEmpty()) return;
    const std::optional<CurrentItem> item = Current();
    if (!item || !item->record) return;
    // Records whose field 2 reads "Grupa" get no property sheet.
    if (item->record->Get(2) == "Grupa") return;
    const TPt record = *item->record;
    TProps props = BuildItemProps(item->text, record);
    ShowPropertySheet(FromCp1250(ItemPropsTitle()), props, QStringLiteral("Cecha"),
                      QStringLiteral("Wartość"), false, true, false, nullptr);
  });
}

void TForm1::TBExpTVClick() { TV->FullExpand(); }

void TForm1::TBCollTVClick() { TV->FullCollapse(); }

void TForm1::TBInfoClick() { ShowAbout(QStringLiteral("2004-2019")); }

void TForm1::TBDrkTVClick() {
  RunCommand([this] {
    // Nothing is printed without an open procedure; the title joins the status caption with the
    // current time text.
    if (filePath_.isEmpty()) return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    PreparePrintDialog(dialog);
    if (dialog.exec() != QDialog::Accepted) return;
    const QString title =
        StatusCaption(procedure_.Fields) + QStringLiteral(", wydruk: ") + FromCp1250(NowText());
    PrintActivePage(printer, title);
  });
}

// Prints whichever tab is showing; both the print dialog and the preview come here.
void TForm1::PrintActivePage(QPrinter &printer, const QString &title) {
  const PrintJobContext context{this, tempFolder_};
  QWidget *page = PageControl1->currentWidget();
  if (page == TabSheet1) {
    PrintTree(printer, *TV, title, context);
  } else if (page == TabSheet2) {
    PrintDiagram(printer, *ScrollBox1, title, context);
  } else if (page == TabSheet3) {
    PrintNotes(*RE->document(), title, printer, context);
  }
}

void TForm1::TabSheet2Show() {
  RunCommand([this] { ScrollBox1->rebuild(procedure_.Tree); });
}

void TForm1::TVClick() {
  // The pane is cleared at once, so a node without a comment, or a failing read, leaves it empty
  // rather than showing the previous node's text.
  REdit->clear();
  GB->setTitle(QString());
  RunCommand([this] {
    if (filePath_.isEmpty()) return;
    // The pane beside the tree always speaks of the tree's node, also while the tree's
    // selection is changed from another page.
    const std::optional<CurrentItem> item = TreeItem();
    if (!item || !item->record) return;
    // Field 26 holds the comment's blob position as decimal text; an empty field or "0" means no
    // comment.
    const std::string_view position = item->record->Get(26);
    if (NoBlob(position)) return;
    WaitCursor hourglass;
    // The comment is read from the procedure file on every selection rather than kept in memory.
    const std::string comment = ReadCommentBlock(LocalPath(filePath_), BlobPosition(position));
    LoadTextIntoRichEdit(comment, REdit);
    GB->setTitle(QStringLiteral("Koment. do: ") + FromCp1250(item->text));
  });
}

void TForm1::TVDblClick() { TBOtworzDokClick(); }

void TForm1::TBOtworzDokClick() {
  const std::optional<CurrentItem> current = Current();
  // A selected node or element without a record opens nothing.
  if (current && current->record) OpenItemDocument(*current);
}

void TForm1::OpenItemDocument(const CurrentItem &item) {
  RunCommand([this, &item] {
    const TPt &record = *item.record;
    // Field 25 gives the document's blob position, field 40 is appended to the display text to
    // form the file name, and field 8 holds the encoded password.
    const std::string position(record.Get(25));
    const std::string name = item.text + std::string(record.Get(40));
    const std::string password(record.Get(8));
    if (NoBlob(position)) {
      ShowSimpleMessage(QStringLiteral("Składnik nie posiada przypisanego dokumentu"));
      return;
    }
    // Only a document with a password asks for one; an empty answer goes to BeepAndAbort.
    if (!password.empty()) {
      const QString answer = AskPassword(QStringLiteral("Podaj hasło dostępu do dokumentu"),
                                         QStringLiteral("hasło:"), QString());
      if (answer.isEmpty()) BeepAndAbort();
      // The first warning's silent end lands in the check's own failure path, so a wrong
      // answer brings both warnings, as users of the program know them.
      try {
        // Decoding sits inside the try, so a password field that cannot be decoded is reported as
        // an invalid element password.
        if (DecodeDocumentPassword(password) != ToCp1250(answer))
          WarnAndAbort(QStringLiteral("Hasło nieprawidłowe"));
      } catch (...) {
        WarnAndAbort(QStringLiteral("Hasło elementu jest nieprawidłowe."));
      }
    }
    // The file name is passed through SafeFileName before extraction.
    ExtractDocument(BlobPosition(position), SafeFileName(name));
  });
}

void TForm1::ExtractDocument(qint64 position, const std::string &name) {
  // Without an open procedure there is nothing to extract from.
  if (filePath_.isEmpty()) return;
  // Deleted meanwhile (by hand, or by another program): made again.
  if (!viewerFolder_.EnsureExists())
    WarnAndAbort(QStringLiteral("Nie mogę utworzyć folderu: ") + tempFolder_);
  // tempFolder_ is refreshed from the folder's actual path once the folder is known to exist.
  tempFolder_ = LocalText(viewerFolder_.Path()) + QLatin1Char('/');
  // Checked before extraction so that a missing procedure file gets the plain message.
  if (!QFileInfo::exists(filePath_)) {
    ShowSimpleMessage(QStringLiteral("Plik: ") + filePath_ + QStringLiteral(" nie istnieje"));
    return;
  }
  ExtractResult result;
  {
    WaitCursor hourglass;
    // progressDelayMs from the options is passed on to the dialog together with the message.
    ProgressDialog progress(ApplicationTitle(),
                            QStringLiteral("Rozpakowywanie dokumentu ") + FromCp1250(name) +
                                QStringLiteral(" ..."),
                            this, options_.progressDelayMs);
    ExtractOptions extract;
    extract.progress = &progress;
    // A copy changed since it was extracted, or open in another program, is not
    // written over: the document goes to name(1) and so on.
    extract.keep = [this](const std::filesystem::path &file) {
      return viewerFolder_.MustKeep(file);
    };
    result =
        ExtractDocumentFile(LocalPath(filePath_), position, viewerFolder_.Path(), name, extract);
  }
  switch (result.Status) {
  case ExtractStatus::Extracted:
    // The extracted file is recorded with the viewer folder before the desktop is asked to open
    // it.
    viewerFolder_.Record(result.Target);
    // If the desktop cannot open the file, the user is told where it was saved.
    if (!ShellOpenFile(result.Target.string())) ReportUnopenedDocument(result.Target.string());
    break;
  case ExtractStatus::NoDocument:
    ShowSimpleMessage(QStringLiteral("Brak dokumentu"));
    break;
  case ExtractStatus::ProcedureFileMissing:
    ShowSimpleMessage(QStringLiteral("Plik: ") + filePath_ + QStringLiteral(" nie istnieje"));
    break;
  case ExtractStatus::TempFolderMissing:
    WarnAndAbort(QStringLiteral("Nie mogę utworzyć folderu: ") + tempFolder_);
  }
}

void TForm1::WndProc(unsigned msg, qint64 wparam, qint64 lparam) {
  Q_UNUSED(wparam);
  // Only the low byte of lparam is read. For the minimize message, 1 minimizes and any other value
  // restores. For the close message, a non-zero value ends the program even if close() is refused.
  const int low = static_cast<int>(lparam & 0xff);
  if (msg == WindowMessageIdAt(kMinimizeMessage)) {
    if (low == 1) {
      showMinimized();
    } else {
      // Back from the minimized state only: a window minimized while maximized comes
      // back maximized.
      setWindowState(windowState() & ~Qt::WindowMinimized);
      show();
      raise();
      activateWindow();
    }
  } else if (msg == WindowMessageIdAt(kCloseMessage)) {
    // Closing the main window ends the program, also while a start-up dialog keeps the
    // event loop from running (which alone would notice the last window closing).
    if (low != 0 || close()) options_.terminate();
  }
}

} // namespace velloran
