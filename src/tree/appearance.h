// Item status and appearance: every item's status string, icon (kind image) and note
// marker (status value) derived from its record, and each group's summary of the items
// below it. The reader runs the pass once at the end of every read.
#pragma once

#include "tree/node_tree.h"

#include <string_view>

namespace velloran {

/// First images of the icon families in the tree's image list.
enum : int {
  kImagePlainItem = 0,
  kImageCaseWithDocument = 7,
  kImageCaseWithoutDocument = 14,
  kImageApplication = 21,
  kImageGroup = 28,
  kImageGroupVariantZero = 35,
  kImageOI = 49,
  kImageTermin = 51,
  kImageTerminDone = 52,
  kImageWI = 53,
  kImageWIDone = 54,
};

/// Recomputes the status string (element 3) of a non-group record; `inProgressWithoutDeadline`
/// is the procedure's dokWTokuBezTerminu flag. Does nothing for "Grupa".
void ComputeItemStatus(TPt &record, bool inProgressWithoutDeadline);

/// Icon number of a non-group item from its kind, document reference, finished mark and
/// status letter.
int ItemKindImage(std::string_view kind, bool hasDocument, bool finished, char statusLetter);

/// Resolves a case's document reference against the procedure database. The viewer has
/// no database, so the reference is kept as read (and the case keeps its icon family).
void DocumentLookup(TPt &record);

/// Recomputes a group's status and icon from the items below it, then every ancestor
/// group's. This is the literal per-group walk, costing the size of each group; the
/// whole-tree pass below does not use it.
void AggregateGroup(TQuorTreeNode *node, bool repaint);

/// The rules for one node, including the recomputation of the groups above it.
void ApplyAppearance(TQuorTreeNode &node, bool inProgressWithoutDeadline);

/// The whole pass: every node's icon, status value and state image, then every group's
/// summary. Gives the result of applying the rules node by node in absolute-index order
/// and then summarising every group again, but in time linear in the number of nodes.
void AppearancePass(TQuorTreeNodes &items, bool inProgressWithoutDeadline);

} // namespace velloran
