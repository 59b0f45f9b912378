// Name rules of the export's save dialog. A proposed name is split the way the system
// always split it: "\", ":" and "/" all end a folder part, so a sheet titled
// "Metryka proc.: N" proposes the file " N.htm".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velloran {

/// The text up to the last delimiter ("" when there is none).
std::string ProposedFolderPart(std::string_view name);
/// The text after the last delimiter.
std::string ProposedFileNamePart(std::string_view name);
/// The text from the last "." when no delimiter follows it, else "".
std::string ProposedExtension(std::string_view name);
/// The extension replaced by ext, or ext appended when there is none.
std::string ChangeProposedExtension(std::string_view name, std::string_view ext);

/// One save-dialog filter: a text of description and pattern fields separated by "|".
/// Its first pattern as an extension ("Pliki PDF (*.pdf)|*.PDF" gives ".PDF"), or ""
/// when that does not begin with ".".
std::string FilterFirstExtension(std::string_view filter);
/// The 1-based number of the filter pair whose description or pattern holds ext
/// (compared in upper case); 1 when none does.
int FilterIndexFor(std::string_view filter, std::string_view ext);
/// Each description/pattern pair in the "description (pattern pattern)" form of
/// desktop file dialogs.
std::vector<std::string> DialogNameFilters(std::string_view filter);

/// What the save dialog is opened with.
struct SaveDialogProposal {
  std::string Folder;   ///< the proposed name's folder part (use only when it exists)
  std::string FileName; ///< the proposed name's file name part
  int FilterIndex = 1;  ///< 1-based
};
/// Gives a name without extension the filter's first extension, then splits it.
SaveDialogProposal ProposeSaveName(std::string_view filter, std::string_view defaultName);

} // namespace velloran
