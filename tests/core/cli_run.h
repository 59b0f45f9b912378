// Runs velloran-cli as a script does: no terminal on stdin, its standard output and
// standard error kept apart.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace velloran {

struct CliRun {
  int status = -1;
  std::string out, err;
};

/// Runs a shell command line with nothing on stdin; its standard output is kept.
inline CliRun RunShell(const std::string &command) {
  CliRun r;
  FILE *p = popen((command + " </dev/null").c_str(), "r");
  if (!p) return r;
  char buf[65536];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
    r.out.append(buf, n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

#ifdef VELLORAN_CLI
/// Runs the tool with the arguments (a shell command line's rest); stderr goes through
/// errFile. setup is shell commands run first in the same shell (a resource limit).
inline CliRun RunCli(const std::string &args, const std::filesystem::path &errFile,
                     const std::string &setup = {}) {
  CliRun r = RunShell(setup + VELLORAN_CLI + " " + args + " 2>'" + errFile.string() + "'");
  std::ifstream e(errFile);
  r.err.assign(std::istreambuf_iterator<char>(e), {});
  return r;
}
#endif

} // namespace velloran
