// Entry point of the table export behind the property sheet's "Zapisz ..." link.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace velloran {

/// Lets the user choose columns and a format for a grid and writes it. rows[0] holds the
/// column captions; every text is Windows-1250. title is the sheet's caption, used as
/// the report title and the proposed file name.
void ExportGrid(QWidget *parent, const std::vector<std::vector<std::string>> &rows,
                const std::string &title);

} // namespace velloran
