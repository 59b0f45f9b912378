// The whole procedure's items as one table for the table export: one row per item in
// tree order, numbered, with its level and the item property sheet's rows as columns.
#pragma once

#include "document/procedure.h"
#include "export/strings2d.h"

#include <string>

namespace velloran {

/// "Lp." (1, 2, ... in absolute-index order), "Poziom" (1 for a top-level item), then
/// one column per row of the item property sheet, in the sheet's order. Every item has
/// its row, groups included, holding what its record has.
TStrings2D BuildItemsTable(const TQuorTreeNodes &tree);

/// "Składniki procedury", then the procedure's name as a second title line.
std::string ItemsTableTitle(const ProcedureFields &fields);
/// The name the save dialog proposes: "Składniki procedury " + the procedure's name,
/// with no character that would make part of it a folder or an extension.
std::string ItemsTableFileName(const ProcedureFields &fields);

} // namespace velloran
