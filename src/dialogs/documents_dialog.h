// "Dokumenty procedury": every item of the procedure that carries a document, with the
// name it is saved under, its size and whether it has a password; the documents are
// saved into a folder all at once or as selected, and one opens with a double click.
#pragma once

#include <functional>

class QWidget;

namespace velloran {

struct DocumentEntry;
struct Procedure;

/// Shows the dialog modally over the procedure (a simple message instead when it has no
/// document). openDocument opens one document as the document command does; it runs for
/// a double click or Enter on a row.
void ShowProcedureDocuments(QWidget *parent, const Procedure &procedure,
                            const std::function<void(const DocumentEntry &)> &openDocument);

} // namespace velloran
