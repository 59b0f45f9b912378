#include "app/navigator.h"

#include "app/filter_bar.h"
#include "app/find_bar.h"
#include "app/main_window.h"
#include "app/recent_files.h"
#include "app/zoom_bar.h"
#include "diagram/diagram_view.h"
#include "dialogs/message_dialog.h"
#include "search/comment_plain_text.h"
#include "support/qt_text.h"
#include "support/wait_cursor.h"
#include "tree/tree_view.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velloran {
namespace {

// Gives a toolbar button a menu beside its own action.
QMenu *AttachMenu(QToolBar *toolbar, QAction *action, const char *name) {
  auto *button = toolbar ? qobject_cast<QToolButton *>(toolbar->widgetForAction(action)) : nullptr;
  if (!button) return nullptr;
  auto *menu = new QMenu(button);
  menu->setObjectName(QString::fromLatin1(name));
  button->setMenu(menu);
  button->setPopupMode(QToolButton::MenuButtonPopup);
  return menu;
}

} // namespace

Navigator::Navigator(TForm1 *form)
    : QObject(form), form_(form), tree_(form->Tree()), diagram_(form->Diagram()),
      diagramPage_(form->findChild<QWidget *>(QStringLiteral("TabSheet2"))) {
  setObjectName(QStringLiteral("Navigator"));
  auto *toolbar = form->findChild<QToolBar *>(QStringLiteral("ToolBar1"));

  // Find: a bar under the pages, as in most viewers.
  findBar_ = new FindBar(form);
  form->addToolBar(Qt::BottomToolBarArea, findBar_);
  findBar_->hide();
  const auto windowAction = [form](const QKeySequence &keys, const char *name) {
    auto *a = new QAction(form);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    form->addAction(a);
    return a;
  };
  connect(windowAction(QKeySequence::Find, "FindAction"), &QAction::triggered, this,
          &Navigator::openFindBar);
  connect(windowAction(QKeySequence(Qt::Key_F3), "FindNextAction"), &QAction::triggered, this,
          &Navigator::findNext);
  connect(windowAction(QKeySequence(Qt::SHIFT | Qt::Key_F3), "FindPreviousAction"),
          &QAction::triggered, this, &Navigator::findPrevious);
  connect(findBar_, &FindBar::textEdited, this, &Navigator::runSearch);
  connect(findBar_, &FindBar::nextRequested, this, &Navigator::findNext);
  connect(findBar_, &FindBar::previousRequested, this, &Navigator::findPrevious);
  connect(findBar_, &FindBar::commentsToggled, this, [this] {
    if (!findBar_->text().isEmpty()) runSearch();
  });
  // Once the user opens or closes groups, those the search opened are the user's.
  const auto forgetOpened = [this] {
    if (!revealing_) openedByFind_.clear();
  };
  connect(tree_, &QTreeView::expanded, this, forgetOpened);
  connect(tree_, &QTreeView::collapsed, this, forgetOpened);
  for (const char *name : {"TBExpTV", "TBCollTV"})
    if (QAction *a = form->findChild<QAction *>(QString::fromLatin1(name)))
      connect(a, &QAction::triggered, this, forgetOpened);
  connect(findBar_, &FindBar::closed, this, [this] {
    openedByFind_.clear(); // what the last match needed stays open
    QWidget *page = form_->Pages()->currentWidget();
    if (page == diagramPage_)
      diagram_->setFocus();
    else if (page && page->isAncestorOf(tree_))
      tree_->setFocus();
  });

  // Filter: a row of its own under the toolbar; the count goes to the status bar.
  form->addToolBarBreak(Qt::TopToolBarArea);
  filterBar_ = new FilterBar(form);
  form->addToolBar(Qt::TopToolBarArea, filterBar_);
  connect(filterBar_, &FilterBar::filterChanged, this, &Navigator::applyFilter);
  filterCount_ = new QLabel(form);
  filterCount_->setObjectName(QStringLiteral("FilterCount"));
  form->statusBar()->addPermanentWidget(filterCount_);
  filterCount_->hide();
  connect(tree_->Model(), &QAbstractItemModel::modelReset, this, &Navigator::updateFilterStatus);

  // Levels under the Expand button, recent files under the Open button.
  if ((levelMenu_ = AttachMenu(toolbar, form->findChild<QAction *>(QStringLiteral("TBExpTV")),
                               "LevelMenu"))) {
    for (int level = 1; level <= 3; ++level) {
      QAction *a = levelMenu_->addAction(QStringLiteral("Poziom %1").arg(level));
      a->setObjectName(QStringLiteral("Level%1").arg(level));
      connect(a, &QAction::triggered, this, [this, level] { expandToLevel(level); });
    }
    QAction *all = levelMenu_->addAction(QStringLiteral("Wszystkie poziomy"));
    all->setObjectName(QStringLiteral("LevelAll"));
    connect(all, &QAction::triggered, form, &TForm1::TBExpTVClick);
  }
  if ((recentMenu_ = AttachMenu(toolbar, form->findChild<QAction *>(QStringLiteral("TBOtworz")),
                                "RecentMenu")))
    connect(recentMenu_, &QMenu::aboutToShow, this, &Navigator::fillRecentMenu);

  // Zoom: above the drawing on the "Diagram" page.
  zoomBar_ = new ZoomBar(diagram_, diagramPage_);
  if (auto *layout = diagramPage_ ? qobject_cast<QVBoxLayout *>(diagramPage_->layout()) : nullptr)
    layout->insertWidget(0, zoomBar_);

  // The tree and the diagram follow each other. The diagram is rebuilt whenever its page
  // is shown (the window's handler, connected first, runs first), so the element for the
  // tree's item is selected after that.
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &Navigator::syncDiagramFromTree);
  connect(diagram_, &DiagramView::elementPressed, this, &Navigator::syncTreeFromDiagram);
  connect(form->Pages(), &QTabWidget::currentChanged, this, [this] {
    if (form_->Pages()->currentWidget() == diagramPage_) syncDiagramFromTree();
  });
}

QString Navigator::positionsFile() const {
  return positionsFile_ ? *positionsFile_ : FilePositions::DefaultPath();
}

QString Navigator::recentList() const {
  if (recentList_) return *recentList_;
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return data.isEmpty() ? QString() : data + QStringLiteral("/recently-used.xbel");
}

// ---- Find ---------------------------------------------------------------------------

int Navigator::selectedIndex() const {
  const TQuorTreeNode *n = tree_->Selected();
  return n ? n->AbsoluteIndex() : -1;
}

bool Navigator::ensureComments() {
  if (search_.HasComments()) return true;
  // Every comment is read once per file and kept; the tree changing drops them.
  const bool ok = RunCommand([this] {
    WaitCursor hourglass;
    search_.SetComments(ReadCommentTexts(form_->OpenProcedure(), CommentPlainText));
  });
  if (!ok) {
    // Unticked quietly: the search under way goes on without comments.
    const QSignalBlocker quiet(findBar_);
    findBar_->setSearchComments(false);
  }
  return ok;
}

void Navigator::ensureIndex() {
  const TQuorTreeNodes &tree = form_->OpenProcedure().Tree;
  if (indexed_ == tree.Generation()) return;
  search_.Index(tree);
  indexed_ = tree.Generation();
}

void Navigator::openFindBar() {
  // The texts are folded now rather than on the first letter typed.
  ensureIndex();
  findBar_->open();
}

void Navigator::runSearch() {
  ensureIndex();
  searched_ = findBar_->text();
  const bool comments = findBar_->searchComments() && !searched_.isEmpty() && ensureComments();
  std::vector<ItemMatch> found = search_.Find(ToCp1250(searched_), comments);
  // Only what the tree shows can be selected.
  if (const FilteredTree *shown = tree_->Model()->filtered())
    std::erase_if(found, [shown](const ItemMatch &m) { return !shown->Shown(m.index); });
  cursor_.Reset(std::move(found), std::max(0, selectedIndex()));
  goToCurrentMatch();
}

void Navigator::goToCurrentMatch() {
  findBar_->showCount(cursor_.Position(), cursor_.Count());
  const ItemMatch *m = cursor_.Current();
  if (!m) return;
  const TQuorTreeNodes &tree = form_->OpenProcedure().Tree;
  const TQuorTreeNode *node = tree.NodeAt(m->index);
  // Groups the search opened on its way to earlier matches close again, unless they lead
  // to this one: typing a word letter by letter leaves no trail of open groups.
  if (openedGeneration_ != tree.Generation()) openedByFind_.clear();
  openedGeneration_ = tree.Generation();
  std::vector<const TQuorTreeNode *> path;
  for (const TQuorTreeNode *p = node->Parent(); p; p = p->Parent())
    path.push_back(p);
  std::vector<const TQuorTreeNode *> close, still;
  for (const TQuorTreeNode *n : openedByFind_)
    (std::find(path.begin(), path.end(), n) != path.end() ? still : close).push_back(n);
  for (const TQuorTreeNode *p : path)
    if (!p->Expanded()) still.push_back(p);
  openedByFind_ = std::move(still);
  revealing_ = true;
  tree_->Reveal(node, close);
  revealing_ = false;
}

void Navigator::findNext() { step(true); }

void Navigator::findPrevious() { step(false); }

void Navigator::step(bool forward) {
  if (findBar_->text().isEmpty()) {
    openFindBar();
    return;
  }
  findBar_->show();
  const TQuorTreeNodes &tree = form_->OpenProcedure().Tree;
  // Matches of another text or of an earlier tree are made afresh; the search itself
  // goes forward to the first match.
  if (searched_ != findBar_->text() || indexed_ != tree.Generation()) {
    runSearch();
    if (forward) return;
  }
  const int from = selectedIndex();
  if (forward)
    cursor_.Next(from);
  else
    cursor_.Previous(from < 0 ? tree.Count() : from);
  goToCurrentMatch();
}

// ---- Filter and levels --------------------------------------------------------------

void Navigator::applyFilter(const TreeFilter &filter) {
  TQuorTreeNode *selected = tree_->Selected();
  {
    WaitCursor hourglass;
    tree_->Model()->setFilter(filter);
  }
  // The reset cleared the selection; the item comes back when the filter still shows it.
  if (selected && tree_->Model()->indexForNode(selected).isValid()) tree_->Select(selected);
  if (!findBar_->text().isEmpty() && findBar_->isVisible()) runSearch();
}

QString Navigator::filterStatus() const { return filterCount_->text(); }

void Navigator::updateFilterStatus() {
  const TreeModel *model = tree_->Model();
  if (!model->filtered()) {
    filterCount_->clear();
    filterCount_->hide();
    return;
  }
  const int all = model->tree() ? model->tree()->Count() : 0;
  filterCount_->setText(
      QStringLiteral("Pokazano %1 z %2 składników").arg(model->shownCount()).arg(all));
  filterCount_->show();
}

void Navigator::expandToLevel(int levels) {
  openedByFind_.clear();
  if (TQuorTreeNodes *t = tree_->Items()) ExpandToLevel(*t, levels);
  tree_->ShowNodeExpansion();
  if (const TQuorTreeNode *n = tree_->Selected()) tree_->scrollTo(tree_->Model()->indexForNode(n));
}

// ---- Tree and diagram ---------------------------------------------------------------

void Navigator::syncDiagramFromTree() {
  if (syncing_ || form_->Pages()->currentWidget() != diagramPage_) return;
  // Without a tree item the diagram keeps what it has selected.
  const TQuorTreeNode *node = tree_->Selected();
  if (!node) return;
  const TDiagram &d = diagram_->diagram();
  int element = d.ElementForNode(node->AbsoluteIndex());
  // Elements made from an earlier tree (a file opened since) belong to no node now.
  if (element >= 0 && d.Element(element).record != node->ItemRecord()) element = -1;
  // A selection that already holds the item (a multi-selection too) stays as it is.
  if (element >= 0 ? d.Element(element).bold : d.SelectedElement() < 0) return;
  syncing_ = true;
  diagram_->setSelectedIndex(element);
  syncing_ = false;
}

void Navigator::syncTreeFromDiagram(int element) {
  const TDiagram &d = diagram_->diagram();
  if (syncing_ || element < 0 || element >= d.Count() || !d.Element(element).bold) return;
  const TQuorTreeNodes &tree = form_->OpenProcedure().Tree;
  const TPX &e = d.Element(element);
  if (e.node < 0 || e.node >= tree.Count()) return;
  const TQuorTreeNode *node = tree.NodeAt(e.node);
  if (node->ItemRecord() != e.record) return;
  syncing_ = true;
  tree_->Reveal(node);
  syncing_ = false;
}

// ---- Recent files and positions -----------------------------------------------------

void Navigator::fillRecentMenu() {
  recentMenu_->clear();
  const QStringList files = RecentFiles::List();
  if (files.isEmpty()) {
    recentMenu_->addAction(QStringLiteral("Brak ostatnio otwieranych plików"))->setEnabled(false);
    return;
  }
  const QFontMetrics metrics(recentMenu_->font());
  for (int i = 0; i < files.size(); ++i) {
    const QString &path = files[i];
    const QFileInfo info(path);
    const QString folder =
        metrics.elidedText(info.absolutePath(), Qt::ElideMiddle, metrics.averageCharWidth() * 50);
    QString name = info.fileName();
    name.replace(QLatin1Char('&'), QLatin1String("&&"));
    QAction *a =
        recentMenu_->addAction(QStringLiteral("&%1  %2  (%3)")
                                   .arg(i + 1 < 10 ? QString::number(i + 1) : QStringLiteral("1&0"))
                                   .arg(name, folder));
    a->setToolTip(path);
    a->setData(path);
    connect(a, &QAction::triggered, this, [this, path] { openRecent(path); });
  }
  recentMenu_->addSeparator();
  QAction *clear = recentMenu_->addAction(QStringLiteral("Wyczyść listę"));
  clear->setObjectName(QStringLiteral("RecentClear"));
  connect(clear, &QAction::triggered, this, [] { RecentFiles::Clear(); });
}

void Navigator::openRecent(const QString &path) {
  // A file gone since is said so before anything of the open procedure is let go.
  if (!QFileInfo(path).isFile()) {
    RecentFiles::Remove(path);
    ShowSimpleMessage(QStringLiteral("Plik: ") + path + QStringLiteral(" nie istnieje"));
    return;
  }
  form_->OpenProcedureFile(path);
}

void Navigator::ProcedureOpened() {
  const QString path = form_->FilePath();
  opened_ = QFileInfo(path).canonicalFilePath();
  cursor_.Clear();
  searched_.clear();
  findBar_->showCount(-1, 0);
  if (!form_->PayloadMode()) {
    RecentFiles::Add(path);
    AddToDesktopRecentList(recentList(), path);
  }
  const unsigned long long generation = form_->OpenProcedure().Tree.Generation();
  QTimer::singleShot(0, this,
                     [this, file = opened_, generation] { restorePosition(file, generation); });
}

void Navigator::restorePosition(const QString &file, unsigned long long generation) {
  const TQuorTreeNodes &tree = form_->OpenProcedure().Tree;
  // Another file may have been opened meanwhile, or this one read again.
  if (file.isEmpty() || opened_ != file || tree.Generation() != generation) return;
  const std::optional<FilePosition> p = FilePositions(positionsFile()).Find(file);
  if (!p || p->tree != TreeFingerprint(tree)) return;
  for (TQuorTreeNode *n = tree.FirstRoot(); n; n = n->GetNext())
    n->Collapse(false);
  for (int i : p->expanded)
    if (i < tree.Count()) tree.NodeAt(i)->Expand(false);
  tree_->ShowNodeExpansion();
  if (p->selected >= 0 && p->selected < tree.Count()) tree_->Reveal(tree.NodeAt(p->selected));
  if (p->page >= 0 && p->page < form_->Pages()->count()) form_->Pages()->setCurrentIndex(p->page);
}

void Navigator::ProcedureClosing() {
  const QString file = opened_;
  opened_.clear();
  const TQuorTreeNodes &tree = form_->OpenProcedure().Tree;
  if (file.isEmpty() || form_->FilePath().isEmpty() || tree.Count() == 0) return;
  FilePosition p;
  p.file = file;
  p.page = form_->Pages()->currentIndex();
  p.selected = selectedIndex();
  p.tree = TreeFingerprint(tree);
  int index = 0;
  for (const TQuorTreeNode *n = tree.FirstRoot(); n; n = n->GetNext(), ++index)
    if (n->Expanded()) p.expanded.push_back(index);
  FilePositions(positionsFile()).Remember(p);
}

} // namespace velloran
