// The per-user data folder and the settings file kept in it. Nothing the viewer does
// depends on a setting; the file is read at start and written back at exit so that
// other programs of the family sharing it keep their values.
#pragma once

#include "document/props.h"

#include <string>

namespace velloran {

/// The data folder, ending in "/"; "" before InitDataFolder.
const std::string &DataFolder();
/// The settings file's path; "" before InitDataFolder.
const std::string &SettingsFilePath();
/// The settings list (separator CR).
TProps &Settings();

/// The folder title derived from an executable name: the file name up to its first ".",
/// first letter upper case, the rest lower case ("velloran" gives "Velloran").
std::string ApplicationFolderTitle(const std::string &executablePath);

/// Chooses the data folder (application data + "QuorSoft/<title>/", else the
/// executable's folder), creates its "TEMP" sub-folder and loads the settings file
/// "<executable name>.props" from it when it exists.
void InitDataFolder(const std::string &executablePath);
/// Writes the settings list back in text form (the file is emptied first). Failures
/// are written to the error log; exit goes on.
void WriteSettings();

/// The support units' start-up and shut-down in their order: format settings, data
/// folder and settings at start; the settings file at exit.
class SupportUnits {
public:
  SupportUnits();
  ~SupportUnits();
  SupportUnits(const SupportUnits &) = delete;
  SupportUnits &operator=(const SupportUnits &) = delete;
};

} // namespace velloran
