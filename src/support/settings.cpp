/*
 * Keeps one process-wide record of the data folder, the settings file path and the settings list.
 * InitDataFolder fills that record and loads the list from the file if the file exists.
 * WriteSettings saves the list back. SupportUnits ties the load to its construction and the save
 * to its destruction. File errors in either direction go to the error log and are not thrown to
 * the caller.
 */
#include "support/settings.h"

#include "support/error_log.h"
#include "support/files.h"
#include "support/format_settings.h"
#include "support/streams.h"

#include <filesystem>

namespace velloran {
namespace {

namespace fs = std::filesystem;

// The strings stay empty until InitDataFolder runs.
struct State {
  std::string dataFolder;
  std::string settingsFile;
  TProps settings{'\r'};
};

// A function-local static is built on first use, so every caller shares it whatever the static
// initialization order.
State &Global() {
  static State state;
  return state;
}

// Made with its parents: on a new account even ~/.local may not exist yet, and falling
// back to the executable's folder would put the settings where they cannot be written.
bool FolderExistsOrCreated(const std::string &path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return true;
  // create_directories returns false when the folder already exists, so the check is repeated
  // before reporting failure.
  return fs::create_directories(path, ec) || fs::is_directory(path, ec);
}

} // namespace

const std::string &DataFolder() { return Global().dataFolder; }
const std::string &SettingsFilePath() { return Global().settingsFile; }
TProps &Settings() { return Global().settings; }

std::string ApplicationFolderTitle(const std::string &executablePath) {
  std::string title = ExecutableStem(executablePath);
  for (size_t i = 0; i < title.size(); ++i) {
    const char c = title[i];
    // Only ASCII letters change case, so "vELLORAN" gives "Velloran".
    if (i == 0 && c >= 'a' && c <= 'z') title[i] = static_cast<char>(c - 'a' + 'A');
    if (i > 0 && c >= 'A' && c <= 'Z') title[i] = static_cast<char>(c - 'A' + 'a');
  }
  return title;
}

void InitDataFolder(const std::string &executablePath) {
  State &s = Global();
  const std::string_view exeName = FileNamePart(executablePath);
  const std::string appFolder = executablePath.substr(0, executablePath.size() - exeName.size());

  std::string appData;
  s.dataFolder = appFolder;
  if (GetSpecialFolderPath(kAppDataFolder, appData) && FolderExistsOrCreated(appData)) {
    // No separator is added, so appData must already end in one.
    const std::string vendor = appData + "QuorSoft";
    const std::string own = vendor + "/" + ApplicationFolderTitle(executablePath);
    // If any level fails, the executable's folder set above stays the data folder.
    if (FolderExistsOrCreated(vendor) && FolderExistsOrCreated(own)) s.dataFolder = own + "/";
  }
  FolderExistsOrCreated(s.dataFolder + "TEMP");

  // Only the last extension goes: "viewer.bin.exe" gives "viewer.bin.props".
  const size_t dot = exeName.rfind('.');
  s.settingsFile = s.dataFolder +
                   std::string(dot == std::string_view::npos ? exeName : exeName.substr(0, dot)) +
                   ".props";
  // The list is cleared so that a second call keeps nothing from an earlier file.
  s.settings.Clear();
  std::error_code ec;
  if (fs::is_regular_file(s.settingsFile, ec)) {
    try {
      s.settings.SetText(FileToString(s.settingsFile));
    } catch (const std::exception &e) {
      AppendToErrorLog(e.what());
    }
  }
}

void WriteSettings() {
  const State &s = Global();
  if (s.settingsFile.empty()) return;
  try {
    StringToFile(s.settings.GetText(), s.settingsFile);
  } catch (const std::exception &e) {
    AppendToErrorLog(e.what());
  }
}

SupportUnits::SupportUnits() {
  ApplyFormatSettings();
  InitDataFolder(ExecutablePath());
}

SupportUnits::~SupportUnits() { WriteSettings(); }

} // namespace velloran
