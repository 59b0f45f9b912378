// Each running viewer extracts documents into a folder of its own inside the shared temp
// folder, so that closing one viewer never takes away what another has opened. The folder
// holds a list of what the viewer wrote there, locked for the viewer's whole life: any
// later viewer can then tell a folder whose viewer has gone (a crash, a kill) and tidy it
// as that viewer would have at its exit. Nothing of the user's is deleted on the way: only
// the viewer's own files, unchanged since they were written and open in no other program.
#pragma once

#include "support/files.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velloran {

/// Names of the viewer's own partly written files (a document still being extracted);
/// one left behind by a viewer that died meanwhile is deleted with its folder.
inline constexpr std::string_view kPartialFilePrefix = ".velloran-part-";

/// The folder of this running viewer.
class ViewerFolder {
public:
  ViewerFolder() = default;
  /// Lets go of the folder; what is in it stays (Release tidies).
  ~ViewerFolder();
  ViewerFolder(const ViewerFolder &) = delete;
  ViewerFolder &operator=(const ViewerFolder &) = delete;

  /// Makes a new folder for this viewer inside `parent` (made with its parents when
  /// missing) and holds it. False when no folder can be made there.
  bool Create(const std::filesystem::path &parent);
  /// Makes a new folder in the same parent when this viewer's folder has gone since (a
  /// user or another program deleted it). True when the viewer has a folder.
  bool EnsureExists();
  /// The folder; empty while there is none.
  const std::filesystem::path &Path() const { return path_; }
  /// The shared folder the viewer's folder lives in (as given to Create, normalised).
  const std::filesystem::path &Parent() const { return parent_; }

  /// Remembers a file just written into the folder, as it is now.
  void Record(const std::filesystem::path &file);
  /// True for an existing entry of the folder that must be neither replaced nor deleted:
  /// one this viewer did not write, one changed since it was written, or one another
  /// process holds open.
  bool MustKeep(const std::filesystem::path &file) const;
  /// At exit: deletes what this viewer wrote and nothing needs any more, then the folder
  /// and the shared parent when nothing else is left in them. Returns the names kept.
  std::vector<std::string> Release();

  /// One file as the viewer wrote it.
  struct Written {
    std::string name;
    FileIdentity id;
    std::uint64_t size = 0;
    std::int64_t mtimeNs = 0;
  };

private:
  void Close();

  std::filesystem::path parent_, path_;
  FileIdentity folderId_;
  int listFd_ = -1;
  std::vector<Written> written_;
};

/// At start: every folder inside `parent` whose viewer no longer runs is tidied as that
/// viewer would have done at its exit. Folders of running viewers, and whatever is not a
/// viewer's folder, are left alone; links are never followed.
void TidyAbandonedViewerFolders(const std::filesystem::path &parent);

} // namespace velloran
