// Saving every document at once, stopped part way by the user: what was written stays
// whole, the document at hand leaves no file, and the rest are marked, not lost silently.
#include "document/procedure_documents.h"
#include "document/reader.h"
#include "iep_writer.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velloran {
namespace {

namespace fs = std::filesystem;

// Lets the first `documents` documents through, then asks to stop.
class StopAfter : public ProgressMonitor {
public:
  explicit StopAfter(int documents) : left_(documents) {}
  bool Step(std::uint64_t, std::uint64_t) override { return left_ > 0; }
  void Finished() { --left_; }

private:
  int left_;
};

class NoPasswords : public DocumentPasswordSource {
public:
  std::string Answer(const DocumentEntry &) override { return {}; }
};

TEST(SaveDocuments, StoppedByTheUserMarksTheRest) {
  const testing_support::TempFolder folder;
  const fs::path &dir = folder.path();
  fs::create_directories(dir / "out");
  fixture::Description d;
  d.Named("Trzy");
  for (const char *name : {"a", "b", "c"}) {
    fixture::Item it;
    it.Kind("Sprawa");
    it.text = name;
    it.Set(40, ".txt");
    it.document = std::string(200000, name[0]); // long enough to report progress
    d.items.push_back(it);
  }
  fixture::WriteIepFile(d, (dir / "p.iep").string());
  Procedure proc;
  ASSERT_TRUE(LoadProcedure((dir / "p.iep").string(), nullptr, proc, nullptr).Ok());

  const std::vector<DocumentEntry> entries = ListDocuments(proc.FilePath, proc.Tree);
  ASSERT_EQ(entries.size(), 3u);
  NoPasswords passwords;
  std::vector<DocumentResult> results = CheckDocumentPasswords(entries, passwords);
  StopAfter monitor(1);
  ExtractOptions options;
  options.progress = &monitor;
  options.minFreeSpace = 0;
  WriteDocuments(
      proc.FilePath, entries, dir / "out", results,
      [&monitor](const DocumentEntry &, const DocumentResult &) { monitor.Finished(); }, options);

  EXPECT_EQ(results[0].Outcome, DocumentOutcome::Saved);
  EXPECT_EQ(fs::file_size(dir / "out" / "a.txt"), 200000u);
  EXPECT_EQ(results[1].Outcome, DocumentOutcome::Stopped);
  EXPECT_EQ(results[2].Outcome, DocumentOutcome::Stopped);
  EXPECT_EQ(OutcomeText(results[2]), "przerwano");
  size_t files = 0;
  for ([[maybe_unused]] const auto &entry : fs::directory_iterator(dir / "out"))
    ++files;
  EXPECT_EQ(files, 1u);
}

} // namespace
} // namespace velloran
