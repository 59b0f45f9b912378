// The viewer's one window, TForm1: the toolbar, the "Drzewo", "Diagram" and "Notatki"
// pages, the comment pane and the status bar; start-up, the Open and print commands,
// the property sheets, comments and documents, and the reaction to window messages.
#pragma once

#include "document/procedure.h"
#include "support/viewer_folder.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPrinter;
class QPropertyAnimation;
class QSplitter;
class QTabWidget;
class QTextEdit;
class QToolBar;

namespace velloran {

class DiagramView;
class Navigator;
class TPayload;
class TProps;
class TQuorTreeView;
class WindowMessageListener;

/// What start-up needs from outside; tests replace the parts that would touch the
/// real program, the real desktop or the real event loop.
struct MainWindowOptions {
  /// The program's own executable, examined for a payload.
  QString executablePath;
  /// The command-line arguments after the program name.
  QStringList arguments;
  /// The user's documents folder; empty means the desktop's (QStandardPaths).
  QString documentsFolder;
  /// Grow the window from its centre when it is first shown.
  bool animate = true;
  /// Ends the application (wrong procedure password, the close message), also during
  /// start-up; EndApplication unless a test counts the calls instead.
  std::function<void()> terminate;
  /// Listen to window messages on the session bus.
  bool listenToWindowMessages = true;
  /// How long a document extraction runs before its progress dialog appears.
  int progressDelayMs = 1000;
  /// Where the window keeps its place, size and splitter from one run to the next (the
  /// settings file's list); none: it starts at the design size, centred, every time.
  TProps *placementSettings = nullptr;
};

/// The item commands act on: a tree node or a diagram element.
struct CurrentItem {
  std::string text; ///< Windows-1250 display text or caption
  TPtRef record;
};

class TForm1 : public QMainWindow {
  Q_OBJECT
public:
  explicit TForm1(MainWindowOptions options, QWidget *parent = nullptr);
  ~TForm1() override;

  /// Start-up: shows the window (animated), sets the caption, looks for a payload, opens
  /// the procedure it carries or the first argument, prepares the temp folder.
  void FormCreate();
  /// Reads the file at FilePath() into the window.
  void LoadProcedure();
  /// Forgets the open procedure: no path, no nodes, no notes, no status text.
  void ResetProcedureView();
  /// Opens another procedure, as the Open command does after its dialog.
  void OpenProcedureFile(const QString &path);
  /// Reacts to a registered window message (13: close, 15: minimize or restore).
  void WndProc(unsigned msg, qint64 wparam, qint64 lparam);

  const QString &FilePath() const { return filePath_; }
  const QString &TempFolder() const { return tempFolder_; }
  bool PayloadMode() const;
  const Procedure &OpenProcedure() const { return procedure_; }
  DiagramView *Diagram() const { return ScrollBox1; }
  QTabWidget *Pages() const { return PageControl1; }
  TQuorTreeView *Tree() const { return TV; }
  /// Find bar, filter, levels, zoom, recent files and positions.
  Navigator *Navigation() const { return navigator_; }
  QString StatusText() const;
  /// The current item: the selected node on "Drzewo", the selected element on
  /// "Diagram", none on "Notatki".
  std::optional<CurrentItem> Current() const;

  /// Opens an item's document as the "Otwórz dokument" command does for the current item.
  void OpenItemDocument(const CurrentItem &item);

  /// Prints the active page on a printer the user has confirmed: the tree, the diagram,
  /// or the notes (with the title as the print job's document name).
  void PrintActivePage(QPrinter &printer, const QString &title);

  /// The caption the window starts with: "QuorSoft Velloran  (ver x.y.z.w)".
  static QString CaptionText(const QString &executablePath);

public slots:
  void TBOtworzClick();
  void TBOtworzDokClick();
  void TBPropProcClick();
  void TBPropDokClick();
  void TBExpTVClick();
  void TBCollTVClick();
  void TBDrkTVClick();
  void TBInfoClick();
  void TVClick();
  void TVDblClick();
  /// Every showing of the "Diagram" page rebuilds the diagram from the tree.
  void TabSheet2Show();

protected:
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  void BuildControls();
  // Keys (named in the hints) and the item context menu of the commands; the start
  // geometry and the place, size and splitter kept in the settings file. In
  // main_window_desktop.cpp.
  void BuildCommandActions();
  QRect StartGeometry(const QMargins &frame);
  void ShowAtStartGeometry(QPropertyAnimation *grow);
  void SaveWindowPlacement();
  /// The tree's selected node as an item, whatever page is shown.
  std::optional<CurrentItem> TreeItem() const;
  void FormShow();
  void FormDestroy();
  void ShowAnimated();
  void PrepareTempFolder();
  void ExtractDocument(qint64 position, const std::string &name);

  MainWindowOptions options_;
  QString filePath_;
  QString tempFolder_;
  ViewerFolder viewerFolder_; // this viewer's own folder inside the temp folder
  std::unique_ptr<TPayload> payload_;
  Procedure procedure_;

  QToolBar *ToolBar1 = nullptr;
  QAction *TBOtworz = nullptr;
  QAction *TBOtworzDok = nullptr;
  QAction *TBPropProc = nullptr;
  QAction *TBPropDok = nullptr;
  QAction *TBExpTV = nullptr;
  QAction *TBCollTV = nullptr;
  QAction *TBDrkTV = nullptr;
  QAction *TBInfo = nullptr;
  QTabWidget *PageControl1 = nullptr;
  QWidget *TabSheet1 = nullptr;
  QWidget *TabSheet2 = nullptr;
  QWidget *TabSheet3 = nullptr;
  QSplitter *Splitter1 = nullptr;
  TQuorTreeView *TV = nullptr;
  QGroupBox *GB = nullptr;
  QTextEdit *REdit = nullptr;
  DiagramView *ScrollBox1 = nullptr; // the scroll view and its drawing surface
  QTextEdit *RE = nullptr;
  QLabel *StatusLabel = nullptr;
  WindowMessageListener *messages_ = nullptr;
  /// The item commands, offered over tree nodes and diagram elements.
  QMenu *ItemMenu = nullptr;
  bool placed_ = false; ///< the start geometry was applied, so there is one to remember
  Navigator *navigator_ = nullptr;
};

} // namespace velloran
