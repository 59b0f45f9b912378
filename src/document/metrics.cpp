/*
 * Builds the property sheets shown for a procedure and for one of its items. Each row's label is
 * written in the source as UTF-8 and converted to Windows-1250 before it goes into a TProps with
 * the '\r' separator, while values are passed on unchanged. Rows are added in a fixed order.
 * TProps keeps empty values by default, so a row whose value is empty still appears.
 */
#include "document/metrics.h"

#include "support/cp1250.h"
#include "support/numbers.h"

namespace velloran {
namespace {

void Row(TProps &p, const char *utf8Label, std::string_view value) {
  p.Add(Utf8ToCp1250(utf8Label), value);
}

} // namespace

TProps BuildProcedureProps(const ProcedureFields &f) {
  TProps p('\r');
  Row(p, "Typ procedury", f.ProcedureType);
  Row(p, "Projekt", f.Project);
  Row(p, "Grupa", f.GroupName);
  Row(p, "Numer zewnętrzny", f.ExternalNumber);
  Row(p, "Termin przypomnienia", f.ReminderDate);
  Row(p, "Termin wykonania", f.DueDate);
  // Whole counts are joined by a slash: WorkloadDone 3 and WorkloadTotal 10 give "3/10".
  Row(p, "Wyk. pracochłonności",
      std::to_string(f.WorkloadDone) + "/" + std::to_string(f.WorkloadTotal));
  Row(p, "Wyk. finansowe", FormatFloat(f.FinanceDone, 1) + "/" + FormatFloat(f.FinanceTotal, 1));
  Row(p, "Data edycji", f.EditDate);
  Row(p, "Czas edycji", FormatFloat(f.EditTime, 2));
  Row(p, "Cykliczność", f.Recurrence);
  Row(p, "Data utworzenia", f.CreationDate);
  Row(p, "Anulowana", f.Cancelled);
  Row(p, "Przyczyna anulowania", f.CancellationReason);
  Row(p, "Procedura nadrzędna", f.ParentProcedure);
  Row(p, "Procedura inicjująca proces", f.InitiatingProcedure);
  Row(p, "Uprawnienia", std::to_string(f.Permissions));
  Row(p, "Przydzielenie", f.Assignment);
  Row(p, "Identyfikator", f.Identifier);
  return p;
}

std::string ProcedurePropsTitle(const ProcedureFields &f) {
  return "Metryka proc.: " + f.ProcedureName;
}

TProps BuildItemProps(std::string_view text, const TPt &r) {
  TProps p('\r');
  Row(p, "Nazwa", text);
  Row(p, "Typ", r.Get(2));
  // The answer depends only on whether element 24 holds any text; its content is not shown.
  Row(p, "Z dokumentem", r.IsSet(24) ? "Tak" : "Nie");
  Row(p, "Termin przypomnienia", r.Get(20));
  Row(p, "Termin ostateczny", r.Get(21));
  Row(p, "Data wykonania", r.Get(22));
  Row(p, "Osoba odpowiedzialna", r.Get(34));
  Row(p, "Waga pracochłonności", r.Get(36));
  Row(p, "Waga finansowa", r.Get(37));
  Row(p, "Numer zewnętrzny", r.Get(38));
  Row(p, "Identyfikator", r.Get(39));
  return p;
}

std::string ItemPropsTitle() { return Utf8ToCp1250("Metryka składnika procedury"); }

} // namespace velloran
