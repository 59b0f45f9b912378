// The rows of the procedure and item property sheets, built in the core so that the
// viewer's dialogs and the command-line tool show the same labels, order and formats.
#pragma once

#include "document/item_record.h"
#include "document/procedure.h"
#include "document/props.h"

#include <string>
#include <string_view>

namespace velloran {

/// The 19 procedure rows ("Typ procedury" ... "Identyfikator"), labels in Windows-1250.
TProps BuildProcedureProps(const ProcedureFields &fields);
/// The sheet title "Metryka proc.: " + procedure name.
std::string ProcedurePropsTitle(const ProcedureFields &fields);

/// The 11 item rows ("Nazwa" ... "Identyfikator") of an item with this text and record.
TProps BuildItemProps(std::string_view text, const TPt &record);
/// The sheet title "Metryka składnika procedury".
std::string ItemPropsTitle();

} // namespace velloran
