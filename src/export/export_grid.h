// Entry point of the table export behind the property sheet's "Zapisz ..." link.
#pragma once

#include <string>
#include <vector>

class QTableView;
class QWidget;

namespace velloran {

struct Procedure;

/// Lets the user choose columns and a format for a grid and writes it. rows[0] holds the
/// column captions; every text is Windows-1250. title is the sheet's caption, used as
/// the report title and the proposed file name. columnWidths are the grid's column
/// widths in pixels (they size the PDF report's columns; equal when not given).
/// An error while writing is shown in a message box; cancelling shows nothing.
void ExportGrid(QWidget *parent, const std::vector<std::vector<std::string>> &rows,
                const std::string &title, const std::vector<int> &columnWidths = {});

/// The same for a two-column grid view: its header captions, its rows and its column
/// widths as shown. title and defaultFileName are Windows-1250; withDate starts the
/// report with today's date; footer (may be empty) ends it.
void ExportGrid(QWidget *parent, const std::string &title, const std::string &defaultFileName,
                bool withDate, const std::string &footer, const QTableView &grid);

/// The whole procedure's items as a table (one row per item, see items_table.h) through
/// the same chooser and writers, dated, titled with the procedure's name.
void ExportItemsTable(QWidget *parent, const Procedure &procedure);

} // namespace velloran
