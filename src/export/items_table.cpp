#include "export/items_table.h"

#include "document/metrics.h"
#include "support/cp1250.h"
#include "support/text.h"

#include <algorithm>
#include <array>

namespace velloran {
namespace {

// Pixel widths that size the report's columns: the two numbers narrow, the name wide,
// the sheet's rows in between. A sheet row beyond these gets the last width.
constexpr std::array kWidths = {36, 56, 220, 80, 96, 104, 96, 96, 130, 120, 96, 110, 110};

int WidthOf(size_t column) { return kWidths[std::min(column, kWidths.size() - 1)]; }

} // namespace

TStrings2D BuildItemsTable(const TQuorTreeNodes &tree) {
  // The sheet's labels do not depend on the item, so an empty procedure still gets them.
  const TProps labels = BuildItemProps("", TPt());
  const int sheetRows = labels.Count();
  TStrings2D table(tree.Count(), 2 + sheetRows);
  table.SetColumn(0, "Lp.", WidthOf(0));
  table.SetColumn(1, "Poziom", WidthOf(1));
  for (int i = 0; i < sheetRows; ++i)
    table.SetColumn(2 + i, labels.NameAt(i), WidthOf(2 + static_cast<size_t>(i)));

  for (int r = 0; r < tree.Count(); ++r) {
    const TQuorTreeNode *node = tree.NodeAt(r);
    table.SetCell(r, 0, std::to_string(r + 1));
    table.SetCell(r, 1, std::to_string(node->Depth() + 1));
    const TProps sheet = BuildItemProps(node->DisplayText(), node->Record());
    for (int i = 0; i < sheetRows; ++i)
      table.SetCell(r, 2 + i, sheet.ValueAt(i));
  }
  return table;
}

std::string ItemsTableTitle(const ProcedureFields &fields) {
  return Utf8ToCp1250("Składniki procedury\tProcedura: ") + fields.ProcedureName;
}

std::string ItemsTableFileName(const ProcedureFields &fields) {
  std::string name = Utf8ToCp1250("Składniki procedury");
  const std::string procedure(TrimBlanks(ReplaceChars(fields.ProcedureName, "\\/:*?\"<>|", "_")));
  if (procedure.empty()) return name;
  name += " " + procedure;
  // The writers put their extension in place of the text after the last full stop; a
  // name holding one ends in an empty extension of its own for them to replace.
  if (name.find('.') != std::string::npos) name += '.';
  return name;
}

} // namespace velloran
