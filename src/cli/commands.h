// The commands of velloran-cli. Each lives in its own cmd_*.cpp and is listed once in
// the table in main.cpp.
#pragma once

#include <string>
#include <vector>

namespace velloran::cli {

/// A command: its name, a one-line usage and its entry (arguments after the name).
struct Command {
  const char *name;
  const char *usage;
  int (*run)(const std::vector<std::string> &args);
};

int RunInfo(const std::vector<std::string> &args);
int RunTree(const std::vector<std::string> &args);
int RunDiagram(const std::vector<std::string> &args);
int RunComment(const std::vector<std::string> &args);
int RunNotes(const std::vector<std::string> &args);
int RunPrint(const std::vector<std::string> &args);
int RunExport(const std::vector<std::string> &args);
int RunExtract(const std::vector<std::string> &args);
int RunFind(const std::vector<std::string> &args);
int RunThumbnail(const std::vector<std::string> &args);

} // namespace velloran::cli
