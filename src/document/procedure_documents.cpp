/*
 * Finds the items of a procedure that carry a document and saves a chosen set of them, in three
 * steps that must run in order. ListDocuments measures each item's block in the procedure file.
 * CheckDocumentPasswords asks every needed password and gives one result per entry. WriteDocuments
 * extracts the entries whose result is still Saved. Entries and results are paired by position, so
 * both vectors must keep ListDocuments' order. OutcomeText turns a finished result into its
 * display text.
 */
#include "document/procedure_documents.h"

#include "document/blobs.h"
#include "support/cp1250.h"
#include "support/error.h"
#include "support/files.h"
#include "support/streams.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

namespace velloran {
namespace {

namespace fs = std::filesystem;

// The whole text must be a decimal integer: "4096" gives 4096, while "", "4096x" or " 4096" give
// -1.
std::int64_t PositionOf(std::string_view text) {
  std::int64_t value = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() ? value : -1;
}

// The first name for the document that neither a file in the folder nor an earlier
// document of this call has. A "(n)" that the name rules would cut off again is kept by
// shortening the name before it.
std::string FreeName(const fs::path &folder, const std::string &name,
                     std::set<std::string> &taken) {
  // A name is taken if an earlier document of this call has it or anything in the folder has it;
  // symlink_status does not follow links, so a dangling link still blocks the name.
  auto isFree = [&](const std::string &fsName) {
    std::error_code ec;
    return !taken.count(fsName) && !fs::exists(fs::symlink_status(folder / fsName, ec));
  };
  if (const std::string fsName = DocumentFileName(name); isFree(fsName)) {
    taken.insert(fsName);
    return name;
  }
  std::string stem = FileNameWithoutExt(name);
  const std::string ext = FileExtension(name);
  for (int n = 1; n <= 100000; ++n) {
    std::string candidate = stem + "(" + std::to_string(n) + ")" + ext;
    // Drops characters from the stem until the name rules leave the candidate unchanged, so the
    // "(n)" survives; an empty stem stops the shortening.
    while (!stem.empty() && DocumentFileName(candidate) != Cp1250ToUtf8(candidate)) {
      stem.pop_back();
      candidate = stem + "(" + std::to_string(n) + ")" + ext;
    }
    const std::string fsName = DocumentFileName(candidate);
    if (isFree(fsName)) {
      taken.insert(fsName);
      return candidate;
    }
  }
  throw Error("Cannot create file \"" + name + "\". All names in use");
}

} // namespace

std::vector<DocumentEntry> ListDocuments(const fs::path &procedureFile,
                                         const TQuorTreeNodes &tree) {
  FilePtr file;
  std::vector<DocumentEntry> entries;
  for (int i = 0; i < tree.Count(); ++i) {
    const TQuorTreeNode *node = tree.NodeAt(i);
    const TPt &record = node->Record();
    const std::string_view position = record.Get(25);
    const bool hasBlock = !position.empty() && position != "0";
    if (!hasBlock && !record.IsSet(24)) continue;
    DocumentEntry entry;
    entry.Index = i;
    entry.Position = hasBlock ? PositionOf(position) : 0;
    if (!hasBlock) {
      entry.State = DocumentState::Missing;
    } else {
      // The procedure file is opened at most once, and only when some item has a block to measure.
      if (!file) file = OpenFileForReading(procedureFile);
      try {
        // An entry with a comment only has an empty document block.
        entry.StoredBytes = DocumentBlockCount(file.get(), entry.Position);
        // A zero size means no document: the item is dropped unless element 24 names one, in which
        // case it is listed as Missing.
        if (entry.StoredBytes == 0) {
          if (!record.IsSet(24)) continue;
          entry.State = DocumentState::Missing;
        }
      } catch (const std::exception &e) {
        entry.State = DocumentState::Unreadable;
        entry.Problem = e.what();
      }
    }
    entry.ItemText = node->DisplayText();
    entry.FileName = SafeFileName(node->DisplayText() + std::string(record.Get(40)));
    entry.StoredPassword = std::string(record.Get(8));
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<DocumentResult> CheckDocumentPasswords(const std::vector<DocumentEntry> &entries,
                                                   DocumentPasswordSource &passwords) {
  std::vector<DocumentResult> results(entries.size());
  std::map<std::string, std::string> rightAnswers; // stored password -> answer
  for (size_t i = 0; i < entries.size(); ++i) {
    const DocumentEntry &entry = entries[i];
    if (entry.State == DocumentState::Missing) {
      results[i].Outcome = DocumentOutcome::NoDocument;
      continue;
    }
    if (entry.State == DocumentState::Unreadable) {
      results[i].Outcome = DocumentOutcome::Failed;
      results[i].Message = entry.Problem;
      continue;
    }
    // Unprotected entries stay Saved without a question, and an entry whose stored password was
    // already answered right passes without one. A wrong or empty answer is not remembered, so the
    // next entry with that stored password is asked again.
    if (!entry.Protected() || rightAnswers.count(entry.StoredPassword)) continue;
    const std::string answer = passwords.Answer(entry);
    if (answer.empty())
      results[i].Outcome = DocumentOutcome::NoPassword;
    else if (DecodeDocumentPassword(entry.StoredPassword) != answer)
      results[i].Outcome = DocumentOutcome::WrongPassword;
    else
      rightAnswers[entry.StoredPassword] = answer;
  }
  return results;
}

namespace {

// One progress over every document: each extraction counts on from the documents before it.
class BatchProgress : public ProgressMonitor {
public:
  BatchProgress(ProgressMonitor &whole, std::uint64_t total) : whole_(whole), total_(total) {}
  // Reports the bytes of the documents already finished plus this one's progress, against the
  // total of all entries; the per-document total is ignored. With blocks of 100 and 50 bytes, 20
  // bytes into the second reports 120 of 150.
  bool Step(std::uint64_t done, std::uint64_t) override {
    return whole_.Step(before_ + done, total_);
  }
  void Finished(std::uint64_t bytes) { before_ += bytes; }

private:
  ProgressMonitor &whole_;
  std::uint64_t total_;
  std::uint64_t before_ = 0;
};

} // namespace

void WriteDocuments(const fs::path &procedureFile, const std::vector<DocumentEntry> &entries,
                    const fs::path &folder, std::vector<DocumentResult> &results,
                    const std::function<void(const DocumentEntry &, const DocumentResult &)> &done,
                    ExtractOptions options) {
  std::uint64_t total = 0;
  for (const DocumentEntry &entry : entries)
    total += entry.StoredBytes;
  std::optional<BatchProgress> batch;
  // Every extraction reports through the batch wrapper, which lives for the whole call and
  // forwards to the caller's monitor.
  if (options.progress) options.progress = &batch.emplace(*options.progress, total);
  std::set<std::string> taken;
  // Entries and results are paired by index, and only the shorter length is walked.
  for (size_t i = 0; i < entries.size() && i < results.size(); ++i) {
    const DocumentEntry &entry = entries[i];
    DocumentResult &result = results[i];
    if (result.Outcome == DocumentOutcome::Saved) {
      try {
        // FreeName reserves the name in taken before extraction, so a document that then fails
        // still keeps that name from later ones.
        const ExtractResult extracted =
            ExtractDocumentFile(procedureFile, entry.Position, folder,
                                FreeName(folder, entry.FileName, taken), options);
        switch (extracted.Status) {
        case ExtractStatus::Extracted:
          result.Target = extracted.Target;
          break;
        case ExtractStatus::NoDocument:
          result.Outcome = DocumentOutcome::NoDocument;
          break;
        case ExtractStatus::ProcedureFileMissing:
        case ExtractStatus::TempFolderMissing:
          result.Outcome = DocumentOutcome::Failed;
          result.Message = ExtractFailureMessage(extracted.Status, procedureFile.string(), folder);
          break;
        }
      } catch (const SilentAbort &) {
        // The user stopped the saving: this document and the rest are not written.
        for (size_t j = i; j < results.size(); ++j)
          if (results[j].Outcome == DocumentOutcome::Saved)
            results[j].Outcome = DocumentOutcome::Stopped;
        // Returns before done hears the current document or any after it, and before their bytes
        // reach the batch.
        return;
      } catch (const std::exception &e) {
        result.Outcome = DocumentOutcome::Failed;
        result.Message = e.what();
      }
    }
    // Skipped and failed entries also count their stored bytes as done, so the overall progress
    // can reach its total.
    if (batch) batch->Finished(entry.StoredBytes);
    if (done) done(entry, result);
  }
}

// Texts with Polish letters are converted to Windows-1250; the ASCII ones have the same bytes
// there and are returned as written.
std::string OutcomeText(const DocumentResult &result) {
  switch (result.Outcome) {
  case DocumentOutcome::Saved:
    return {};
  case DocumentOutcome::NoPassword:
    return Utf8ToCp1250("nie podano hasła");
  case DocumentOutcome::WrongPassword:
    return Utf8ToCp1250("hasło nieprawidłowe");
  case DocumentOutcome::NoDocument:
    return "brak dokumentu";
  case DocumentOutcome::Failed:
    return result.Message;
  case DocumentOutcome::Stopped:
    return "przerwano";
  }
  return {};
}

} // namespace velloran
