// The print command's dispatch, its job and its dialogs.
#include "print/print.h"

#include "diagram/diagram_view.h"
#include "dialogs/dialog_kit.h"
#include "dialogs/message_dialog.h"
#include "dialogs/progress_dialog.h"
#include "print/print_job.h"
#include "support/cp1250.h"
#include "support/datetime.h"
#include "support/error_log.h"
#include "support/qt_text.h"
#include "support/wait_cursor.h"
#include "tree/tree_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEngine>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

#include <optional>

namespace velloran {
namespace {

// Calls a function for every event an object receives, before the object itself.
class EventHook : public QObject {
public:
  // The hook is made a child of the watched object, so it is destroyed with it; callers can create
  // it with new and never delete it.
  EventHook(QObject *watched, std::function<void(QObject *, QEvent *)> hook)
      : QObject(watched), hook_(std::move(hook)) {
    watched->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    hook_(watched, event);
    // Returning false lets every event go on to the watched object, so the hook only observes and
    // never filters.
    return false;
  }

private:
  std::function<void(QObject *, QEvent *)> hook_;
};

// A print preview paints through its own engine, which keeps the pages it is given; only
// the PDF engines (a PDF file or a CUPS printer) run print jobs.
bool RunsJobs(QPrinter &printer) {
  const QPaintEngine *engine = printer.paintEngine();
  // A printer with no paint engine counts as one that runs no jobs, so it gets painted on
  // directly.
  return engine && engine->type() == QPaintEngine::Pdf;
}

// Failures are kept until the job and its progress window are gone, then shown.
struct Failure {
  std::string message;
  PrintErrorReport Collect() {
    // The returned report writes into this Failure, so the Failure must outlive every call to it.
    // A later failure overwrites an earlier one, so only the last message is shown.
    return [this](const std::string &m) { message = m; };
  }
  void ShowIfAny() const {
    if (!message.empty()) ShowError(FromCp1250(message));
  }
  // A diagram failure keeps its tagged line in the log, as it always did, and is now
  // shown as the tree's are.
  void ShowDiagramFailure() const {
    if (message.empty()) return;
    // The log keeps the whole tagged message. The dialog shows a "Błąd:" line and then the message
    // with as many leading characters cut as the tag holds, because RunGuarded puts the tag in
    // front.
    AppendToErrorLog(message);
    ShowError(FromCp1250(Utf8ToCp1250("Błąd:\r") +
                         message.substr(std::string(kDiagramPrintErrorTag).size())));
  }
};

} // namespace

QString PrintTitle(const std::string &procedureName) {
  return QStringLiteral("Procedura: ") + FromCp1250(procedureName) + QStringLiteral(", wydruk: ") +
         FromCp1250(NowText());
}

void PrintTree(PrinterCanvas &canvas, const TreePrintSource &tree, const QString &title) {
  // This overload shows a tree failure as soon as it is reported, not after the job ends.
  PrintTree(canvas, tree, title, [](const std::string &m) { ShowError(FromCp1250(m)); });
}

void PrintDiagram(PrinterCanvas &canvas, DiagramPrintSource &diagram, const QString &title) {
  Failure failure;
  PrintDiagram(canvas, diagram, title, failure.Collect());
  failure.ShowDiagramFailure();
}

DiagramPrintSource ViewerDiagramSource(DiagramView &view) {
  DiagramPrintSource source;
  source.font = view.font();
  const DiagramRect extent = view.diagram().Extent();
  // A negative extent edge becomes 0, so an extent lying wholly left of or above the origin gives
  // an empty size.
  source.extent = QSize(std::max(0, extent.right), std::max(0, extent.bottom));
  // These functions capture the view by reference, so the source must not outlive the view.
  source.resetScroll = [&view] {
    view.horizontalScrollBar()->setValue(0);
    view.verticalScrollBar()->setValue(0);
  };
  source.elements = view.diagram().Count();
  source.marks = [&view](int i, std::vector<DiagramRect> &out) { view.diagram().Marks(i, out); };
  source.paint = [&view](QPainter &p, const QRect &area) {
    DiagramPaintOptions options;
    options.printing = true;
    view.paintDiagram(p, area, options);
  };
  return source;
}

void RunPrintJob(QPrinter &printer, const QString &title, const PrintJobContext &context,
                 const std::function<void(PrinterCanvas &)> &routine) {
  // The hourglass and progress window exist only when there is a window. Both are destroyed when
  // this function returns, after the last run of the routine.
  std::optional<WaitCursor> hourglass;
  std::optional<ProgressDialog> progress;
  PrintProgress report;
  if (context.window) {
    hourglass.emplace();
    // Closing the window while it prints (a window message can) cancels the job too.
    progress.emplace(ApplicationTitle(), QStringLiteral("Drukowanie…"), context.window);
    // Negative counts become 0 before the unsigned conversion; for example, done = -1 and total =
    // 10 reach Step as 0 and 10.
    report = [&progress](qint64 done, qint64 total) {
      return progress->Step(static_cast<std::uint64_t>(std::max<qint64>(done, 0)),
                            static_cast<std::uint64_t>(std::max<qint64>(total, 0)));
    };
  }
  if (!RunsJobs(printer)) {
    // On a preview the routine runs exactly once, straight onto the printer.
    QtPrinterCanvas canvas(printer, report);
    routine(canvas);
    return;
  }
  SpoolCanvas canvas(JobSettings(printer, title), context.spoolFolder, report);
  // Each run paints the whole document again; the loop stops early once the canvas reports that it
  // has stopped.
  for (int run = 0; run < canvas.Runs() && !canvas.Stopped(); ++run)
    routine(canvas);
}

void PrintTree(QPrinter &printer, const TQuorTreeView &tree, const QString &title,
               const PrintJobContext &context) {
  Failure failure;
  // The source is built once, before the job, and every run reuses it.
  const TreePrintSource source = ViewerTreeSource(tree);
  RunPrintJob(printer, title, context,
              [&](PrinterCanvas &canvas) { PrintTree(canvas, source, title, failure.Collect()); });
  // The failure is shown only after RunPrintJob returns, when the progress window and hourglass
  // are already gone.
  failure.ShowIfAny();
}

void PrintDiagram(QPrinter &printer, DiagramView &diagram, const QString &title,
                  const PrintJobContext &context) {
  Failure failure;
  DiagramPrintSource source = ViewerDiagramSource(diagram);
  RunPrintJob(printer, title, context, [&](PrinterCanvas &canvas) {
    PrintDiagram(canvas, source, title, failure.Collect());
  });
  failure.ShowDiagramFailure();
}

void PrintNotes(QTextDocument &notes, const QString &title, QPrinter &printer,
                const PrintJobContext &context) {
  // Only notes printing sets the document name here; the title also reaches the spool job through
  // JobSettings.
  printer.setDocName(title);
  Failure failure;
  RunPrintJob(printer, title, context,
              [&](PrinterCanvas &canvas) { PrintNotes(canvas, notes, failure.Collect()); });
  failure.ShowIfAny();
}

void PreparePrintDialog(QPrintDialog &dialog) {
  // The dialog's parts are found by object name; any of them may be absent, and adjust checks each
  // pointer before using it.
  auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
  auto *fileName = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
  auto *reverse = dialog.findChild<QCheckBox *>(QStringLiteral("reverse"));
  auto *colour = dialog.findChild<QGroupBox *>(QStringLiteral("colorMode"));
  // The file name field is enabled exactly while "Print to File (PDF)" is chosen.
  const auto adjust = [fileName, reverse, colour] {
    // Without a file name field the dialog is treated as printing to a printer.
    const bool toFile = fileName && fileName->isEnabled();
    if (reverse) {
      if (toFile) reverse->setChecked(false);
      reverse->setEnabled(!toFile);
    }
    // The colour group is hidden again on every adjust, since the dialog may show it again when
    // the printer changes.
    if (colour) colour->setVisible(false);
  };
  if (printers)
    QObject::connect(printers, &QComboBox::currentIndexChanged, &dialog, [adjust] { adjust(); });
  // adjust also runs on every Show, after the dialog has set up its own initial state.
  new EventHook(&dialog, [adjust](QObject *, QEvent *event) {
    if (event->type() == QEvent::Show) adjust();
  });
}

void ShowPrintPreview(QPrinter &printer, QWidget *parent,
                      const std::function<void(QPrinter &)> &print) {
  QPrintPreviewDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("Podgląd wydruku"));
  // The preview makes its printer dialog only when asked to print.
  new EventHook(&dialog, [](QObject *, QEvent *event) {
    // One child can be polished more than once. The property marks a dialog as already prepared,
    // so it never gets a second connection or hook.
    if (event->type() != QEvent::ChildPolished) return;
    auto *child = static_cast<QChildEvent *>(event)->child();
    if (auto *printDialog = qobject_cast<QPrintDialog *>(child);
        printDialog && !printDialog->property("velloranPrepared").toBool()) {
      printDialog->setProperty("velloranPrepared", true);
      PreparePrintDialog(*printDialog);
    }
  });
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&print](QPrinter *p) { print(*p); });
  dialog.exec();
}

void AddPrintPreviewMenu(QToolBar *toolbar, QAction *printAction,
                         const std::function<void()> &preview) {
  // If the action's widget is not a tool button, the toolbar is left unchanged.
  auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(printAction));
  if (!button) return;
  auto *menu = new QMenu(button);
  QAction *action = menu->addAction(QStringLiteral("Podgląd wydruku"));
  action->setObjectName(QStringLiteral("PrintPreview"));
  QObject::connect(action, &QAction::triggered, button, [preview] { preview(); });
  button->setMenu(menu);
  // In this mode a click on the button's main part still triggers the print action, and only the
  // arrow opens the menu.
  button->setPopupMode(QToolButton::MenuButtonPopup);
}

} // namespace velloran
