// The toolbar commands that follow the system's own buttons: every document of the
// procedure at once ("Dokumenty procedury") and the items as a table for the export.
#pragma once

class QToolBar;

namespace velloran {

class TForm1;

/// Adds, after a separator, "Dokumenty procedury" (TBDokumenty) and "Zestawienie
/// składników ..." (TBSkladniki). Both do nothing while no procedure is open.
void AddProcedureOutputActions(TForm1 *window, QToolBar *toolbar);

} // namespace velloran
