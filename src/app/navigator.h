// Finding one's way in a big procedure, added to the main window from outside it: the
// find bar (Ctrl+F, F3, Shift+F3), the tree's filter with its count in the status bar,
// the Expand button's levels, the diagram's zoom, the tree and the diagram following
// each other's selection, the Open button's recent files with the desktop's recent list,
// and each file's last position coming back when it is opened again.
#pragma once

#include "app/file_positions.h"
#include "search/item_search.h"
#include "search/tree_filter.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class QLabel;
class QMenu;

namespace velloran {

class DiagramView;
class FilterBar;
class FindBar;
class TForm1;
class TQuorTreeNode;
class TQuorTreeView;
class ZoomBar;

class Navigator : public QObject {
  Q_OBJECT
public:
  /// Adds the bars, menus and keys to the window; the window owns the navigator.
  explicit Navigator(TForm1 *form);

  /// A file was read completely: it goes on the recent lists, and its last position
  /// comes back once control returns to the event loop.
  void ProcedureOpened();
  /// The open file is about to be let go: its position is remembered.
  void ProcedureClosing();

  FindBar *findBar() const { return findBar_; }
  FilterBar *filterBar() const { return filterBar_; }
  ZoomBar *zoomBar() const { return zoomBar_; }
  QMenu *recentMenu() const { return recentMenu_; }
  QMenu *levelMenu() const { return levelMenu_; }
  /// The status bar's count of the items the filter shows; empty without a filter.
  QString filterStatus() const;
  /// The find bar's matches and which is current.
  const SearchCursor &matches() const { return cursor_; }

  /// Where positions are kept (the data folder's by default) and the desktop's recent
  /// list (the application data folder's by default); "" turns either off.
  void setPositionsFile(const QString &path) { positionsFile_ = path; }
  void setDesktopRecentList(const QString &path) { recentList_ = path; }

  /// Shows `levels` levels of the tree below its roots.
  void expandToLevel(int levels);
  /// Ctrl+F: the find bar, ready for typing.
  void openFindBar();
  void findNext();
  void findPrevious();

private:
  void ensureIndex();
  void step(bool forward);
  void runSearch();
  bool ensureComments();
  void goToCurrentMatch();
  int selectedIndex() const;
  void applyFilter(const TreeFilter &filter);
  void updateFilterStatus();
  void syncDiagramFromTree();
  void syncTreeFromDiagram(int element);
  void fillRecentMenu();
  void openRecent(const QString &path);
  void restorePosition(const QString &file, unsigned long long generation);
  QString positionsFile() const;
  QString recentList() const;

  TForm1 *form_;
  TQuorTreeView *tree_;
  DiagramView *diagram_;
  QWidget *diagramPage_;
  FindBar *findBar_;
  FilterBar *filterBar_;
  ZoomBar *zoomBar_;
  QMenu *recentMenu_ = nullptr;
  QMenu *levelMenu_ = nullptr;
  QLabel *filterCount_;

  ItemSearch search_;
  unsigned long long indexed_ = ~0ull; // tree generation the index was made from
  SearchCursor cursor_;
  QString searched_; // the text the matches are for
  // Groups the find bar opened to show its matches, and the tree they belong to.
  std::vector<const TQuorTreeNode *> openedByFind_;
  unsigned long long openedGeneration_ = 0;
  bool revealing_ = false;

  QString opened_; // canonical path of the file read completely, until it is let go
  std::optional<QString> positionsFile_;
  std::optional<QString> recentList_;
  bool syncing_ = false;
};

} // namespace velloran
