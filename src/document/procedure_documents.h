// Every document of a procedure at once: which items carry one, and saving a chosen set
// of them into a folder, each through the same extraction as the document command, with
// each protected document's password asked once, all questions before any writing. The viewer's
// "Dokumenty procedury" dialog and `velloran-cli extract --all` share it.
#pragma once

#include "document/blobs.h"
#include "tree/node_tree.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace velloran {

/// Whether an item's document can be had.
enum class DocumentState {
  Present,    ///< the file holds it
  Missing,    ///< the item names a document (element 24) but the file holds none
  Unreadable, ///< its block lies outside the file; Problem says how
};

/// An item that carries a document.
struct DocumentEntry {
  int Index = 0;                 ///< the item's absolute index
  std::string ItemText;          ///< its display text, Windows-1250
  std::string FileName;          ///< the safe name extraction gives it, Windows-1250
  std::int64_t Position = 0;     ///< where its document block starts (element 25)
  std::uint32_t StoredBytes = 0; ///< the block's compressed size (0: none)
  std::string StoredPassword;    ///< element 8, Base64; empty when not protected
  DocumentState State = DocumentState::Present;
  std::string Problem; ///< Windows-1250, when Unreadable

  bool Protected() const { return !StoredPassword.empty(); }
};

/// Every item that carries a document, in absolute-index order: those whose document
/// block is not empty, and those that name a document (element 24) the file does not
/// hold, so that a missing document is seen rather than passed over. Reads each block's
/// count from the procedure file; throws Error when the file cannot be opened.
std::vector<DocumentEntry> ListDocuments(const std::filesystem::path &procedureFile,
                                         const TQuorTreeNodes &tree);

/// Answers the password question for one protected document; empty text is a cancel.
class DocumentPasswordSource {
public:
  virtual ~DocumentPasswordSource() = default;
  /// The answer (Windows-1250) for the document.
  virtual std::string Answer(const DocumentEntry &entry) = 0;
};

enum class DocumentOutcome {
  Saved,
  NoPassword,    ///< the question was cancelled or answered empty
  WrongPassword, ///< the answer is not the document's password
  NoDocument,    ///< the block is empty ("Brak dokumentu")
  Failed,        ///< reading, inflating or writing failed; Message says why
  Stopped,       ///< the user stopped the saving before this document was written
};

struct DocumentResult {
  DocumentOutcome Outcome = DocumentOutcome::Saved;
  std::filesystem::path Target; ///< the file written, when Saved
  std::string Message;          ///< Windows-1250: why it failed, when Failed
};

/// The first step of saving: every protected document's password is asked, in order,
/// once (an answer already found right for the same stored password is used again
/// without asking). A wrong or empty answer marks that document skipped, as is a
/// missing or unreadable one, without a question. Returns one result per entry; those
/// still Saved may be written.
std::vector<DocumentResult> CheckDocumentPasswords(const std::vector<DocumentEntry> &entries,
                                                   DocumentPasswordSource &passwords);

/// The second step: writes each entry whose result is still Saved into the folder,
/// through ExtractDocumentFile under its safe name. A name already taken, by a file in
/// the folder or by an earlier document of the same call, gets "(1)", "(2)", ... before
/// its extension, so nothing in the folder is overwritten. A document that fails is
/// marked in its result and the rest are still saved. `done`, when given, hears each
/// result (skipped ones too) as it comes. `options` go to every extraction; the progress
/// monitor hears one progress over all the entries' stored bytes, and when it asks to
/// stop, the document at hand and all after it are Stopped.
void WriteDocuments(
    const std::filesystem::path &procedureFile, const std::vector<DocumentEntry> &entries,
    const std::filesystem::path &folder, std::vector<DocumentResult> &results,
    const std::function<void(const DocumentEntry &, const DocumentResult &)> &done = {},
    ExtractOptions options = {});

/// Why a document was not saved, in the system's words (Windows-1250); "" when it was.
std::string OutcomeText(const DocumentResult &result);

} // namespace velloran
