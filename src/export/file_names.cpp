/*
 * Turns a proposed file name and a "description|pattern|..." filter into what the save dialog
 * opens with. ProposeSaveName drives the rest: it fills in a missing extension from the filter's
 * first pattern, splits the name at its last delimiter, and picks the filter pair that matches the
 * final extension.
 */
#include "export/file_names.h"

#include "support/cp1250.h"
#include "support/text.h"

namespace velloran {

namespace {

constexpr std::string_view kDelimiters = "\\:/";

size_t LastDelimiter(std::string_view name) { return name.find_last_of(kDelimiters); }

// Splits at "|", keeping empty fields, as the filter's field numbering needs.
std::vector<std::string> FilterFields(std::string_view filter) {
  std::vector<std::string> fields;
  if (filter.empty()) return fields;
  // A filter with k bars has k + 1 fields, so "a|b|" gives three fields, the last one empty.
  const int count = CountChar('|', filter) + 1;
  for (int n = 1; n <= count; ++n)
    fields.push_back(ExtractField(n, filter, '|'));
  return fields;
}

} // namespace

std::string ProposedFolderPart(std::string_view name) {
  const size_t pos = LastDelimiter(name);
  // The delimiter itself belongs to neither part: "C:\a\b.pdf" gives the folder "C:\a" and the
  // file name "b.pdf".
  return pos == std::string_view::npos ? std::string() : std::string(name.substr(0, pos));
}

std::string ProposedFileNamePart(std::string_view name) {
  const size_t pos = LastDelimiter(name);
  return std::string(pos == std::string_view::npos ? name : name.substr(pos + 1));
}

std::string ProposedExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  const size_t delimiter = LastDelimiter(name);
  // A dot inside a folder part is not an extension: "dir.x/name" gives "".
  if (delimiter != std::string_view::npos && delimiter > dot) return {};
  return std::string(name.substr(dot));
}

std::string ChangeProposedExtension(std::string_view name, std::string_view ext) {
  const std::string current = ProposedExtension(name);
  // Only the current extension's length is cut off, so "a.b." (extension ".") with ".PDF" becomes
  // "a.b.PDF", and "report" becomes "report.PDF".
  return std::string(name.substr(0, name.size() - current.size())) + std::string(ext);
}

std::string FilterFirstExtension(std::string_view filter) {
  const std::string patterns = ExtractField(2, filter, '|');
  std::string first = ExtractField(1, patterns, ';');
  std::string ext;
  // Stars are dropped and blanks trimmed, so "*.PDF;*.pdf" gives ".PDF", while a bare "*" gives ""
  // and fails the dot test.
  for (char ch : first)
    if (ch != '*') ext += ch;
  ext = std::string(TrimBlanks(ext));
  return ext.starts_with('.') ? ext : std::string();
}

int FilterIndexFor(std::string_view filter, std::string_view ext) {
  const std::string wanted = UpperCaseText(ext);
  const auto fields = FilterFields(filter);
  for (size_t i = 0; i < fields.size(); ++i)
    if (UpperCaseText(fields[i]).find(wanted) != std::string::npos)
      return static_cast<int>(i) / 2 + 1;
  return 1;
}

std::vector<std::string> DialogNameFilters(std::string_view filter) {
  std::vector<std::string> result;
  const auto fields = FilterFields(filter);
  // A trailing description that has no pattern is dropped. "Strony|*.htm;*.html" gives "Strony
  // (*.htm *.html)".
  for (size_t i = 0; i + 1 < fields.size(); i += 2)
    result.push_back(fields[i] + " (" + ReplaceChars(fields[i + 1], ";", " ") + ")");
  return result;
}

SaveDialogProposal ProposeSaveName(std::string_view filter, std::string_view defaultName) {
  std::string name(defaultName);
  const std::string ext = ProposedExtension(name);
  // A name ending in a bare "." counts as having no extension, so that dot is where the filter's
  // extension goes.
  if (ext.empty() || ext == ".") {
    const std::string filterExt = FilterFirstExtension(filter);
    if (!filterExt.empty()) name = ChangeProposedExtension(name, filterExt);
  }
  SaveDialogProposal proposal;
  proposal.Folder = ProposedFolderPart(name);
  proposal.FileName = ProposedFileNamePart(name);
  proposal.FilterIndex = FilterIndexFor(filter, ProposedExtension(name));
  return proposal;
}

} // namespace velloran
