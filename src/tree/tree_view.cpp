#include "tree/tree_view.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <vector>

namespace velloran {

TQuorTreeView::TQuorTreeView(QWidget *parent) : QTreeView(parent), model_(new TreeModel(this)) {
  setModel(model_);
  setItemDelegate(new TreeItemDelegate(this));
  setHeaderHidden(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setIndentation(19);
  setIconSize(QSize(16, 16));
  // Every row has the same height and no row is measured: this keeps a 100 000-item
  // tree as quick as a small one.
  setUniformRowHeights(true);
  setAnimated(false);
  setExpandsOnDoubleClick(true);
  setAutoScroll(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  QFont f(QStringLiteral("MS Sans Serif"));
  f.setPixelSize(15);
  setFont(f);
  // The nodes remember whether they are open, as printing and the diagram read it.
  connect(this, &QTreeView::expanded, this, [this](const QModelIndex &i) {
    if (TQuorTreeNode *n = model_->nodeForIndex(i)) n->Expand(false);
  });
  connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &i) {
    if (TQuorTreeNode *n = model_->nodeForIndex(i)) n->Collapse(false);
  });
  connect(model_, &TreeModel::repaintRequested, this, &TQuorTreeView::Invalidate);
  connect(model_, &QAbstractItemModel::modelReset, this, &TQuorTreeView::ApplyNodeExpansion);
}

void TQuorTreeView::SetItems(TQuorTreeNodes *items) { model_->setTree(items); }

TQuorTreeNode *TQuorTreeView::Selected() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? nullptr : model_->nodeForIndex(rows.first());
}

void TQuorTreeView::Select(const TQuorTreeNode *node) {
  const QModelIndex i = model_->indexForNode(node);
  if (!i.isValid()) {
    clearSelection();
    return;
  }
  setCurrentIndex(i);
  scrollTo(i);
}

void TQuorTreeView::FullExpand() {
  if (TQuorTreeNodes *t = Items()) t->FullExpand();
  expandAll();
}

void TQuorTreeView::FullCollapse() {
  if (TQuorTreeNodes *t = Items()) t->FullCollapse();
  collapseAll();
}

bool TQuorTreeView::Reveal(const TQuorTreeNode *node,
                           const std::vector<const TQuorTreeNode *> &close) {
  const QModelIndex i = model_->indexForNode(node);
  if (!i.isValid()) return false;
  std::vector<QModelIndex> path;
  for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
    path.push_back(p);
  std::vector<QModelIndex> closing;
  for (const TQuorTreeNode *n : close) {
    const QModelIndex c = model_->indexForNode(n);
    if (c.isValid() && isExpanded(c) && std::find(path.begin(), path.end(), c) == path.end())
      closing.push_back(c);
  }
  const bool opening = std::any_of(path.begin(), path.end(),
                                   [this](const QModelIndex &p) { return !isExpanded(p); });
  // One expand after another would lay out the rows, and measure them for the column's
  // width, each time; put off, each only records its index and scrolling lays out once.
  if (opening || !closing.empty()) scheduleDelayedItemsLayout();
  for (const QModelIndex &c : closing)
    collapse(c);
  for (const QModelIndex &p : path)
    if (!isExpanded(p)) expand(p);
  Select(node);
  return true;
}

void TQuorTreeView::ShowNodeExpansion() {
  TQuorTreeNodes *t = Items();
  if (!t) return;
  // Collapsing the view clears the nodes' flags through the collapsed signal, so they
  // are read first; with the layout put off, each expand only records the index.
  std::vector<TQuorTreeNode *> open;
  for (TQuorTreeNode *n = t->FirstRoot(); n; n = n->GetNext())
    if (n->Expanded() && n->HasChildren()) open.push_back(n);
  collapseAll();
  for (TQuorTreeNode *n : open)
    n->Expand(false);
  scheduleDelayedItemsLayout();
  ApplyNodeExpansion();
}

void TQuorTreeView::Invalidate() { viewport()->update(); }

void TQuorTreeView::mousePressEvent(QMouseEvent *event) {
  pressOnEmptySpace_ = !indexAt(event->position().toPoint()).isValid();
  if (!pressOnEmptySpace_) {
    QTreeView::mousePressEvent(event);
    return;
  }
  setFocus(Qt::MouseFocusReason);
  event->accept();
}

void TQuorTreeView::mouseReleaseEvent(QMouseEvent *event) {
  if (pressOnEmptySpace_) {
    pressOnEmptySpace_ = false;
    event->accept();
    return;
  }
  QTreeView::mouseReleaseEvent(event);
}

void TQuorTreeView::keyPressEvent(QKeyEvent *event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && event->modifiers() == Qt::NoModifier && currentIndex().isValid()) {
    event->accept();
    emit EnterPressed();
    return;
  }
  QTreeView::keyPressEvent(event);
}

void TQuorTreeView::contextMenuEvent(QContextMenuEvent *event) {
  QModelIndex index = currentIndex();
  QPoint at;
  if (event->reason() == QContextMenuEvent::Mouse) {
    index = indexAt(event->pos());
    if (index.isValid()) setCurrentIndex(index); // usually done already by the press
    at = event->globalPos();
  } else if (index.isValid()) {
    scrollTo(index);
    at = viewport()->mapToGlobal(visualRect(index).bottomLeft());
  }
  if (!index.isValid()) return;
  event->accept();
  emit NodeMenuRequested(at);
}

void TQuorTreeView::ApplyNodeExpansion() {
  TQuorTreeNodes *t = Items();
  if (!t) return;
  // By index rather than by walking, and past what a filter hides without touching it:
  // every filter change resets the model and comes here.
  const FilteredTree *shown = model_->filtered();
  for (int i = 0; i < t->Count(); ++i) {
    if (shown && !shown->Shown(i)) continue;
    TQuorTreeNode *n = t->NodeAt(i);
    if (n->Expanded() && n->HasChildren()) setExpanded(model_->indexForNode(n), true);
  }
}

} // namespace velloran
