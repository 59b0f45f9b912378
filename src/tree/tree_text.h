// The item tree as text: one line per item, in pre-order, carrying the item's depth
// (leading TABs or spaces), its link text (before "~"), its record (comma text before
// "|") and its display text. The export file's tree block is such a text.
#pragma once

#include "tree/node_tree.h"

#include <string>
#include <string_view>

namespace velloran {

/// Replaces every node of `items` by the items of `text`. A level that jumps more than
/// one below the previous item throws Error("Invalid level (%d) for item "%s""); the
/// nodes made before the failure stay. The observer hears one change for the whole load.
void LoadTreeText(TQuorTreeNodes &items, std::string_view text);

/// The tree text of the current nodes, every line ended by CR LF; empty for no nodes.
std::string SaveTreeText(const TQuorTreeNodes &items);

} // namespace velloran
