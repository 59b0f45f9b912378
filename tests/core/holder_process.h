// A stand-in for another program that holds a file open, for the tests of what the viewer
// may delete. Plain POSIX, so that the core and the Qt tests share it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

extern char **environ;

namespace testing_support {

// Another program with the file open, as an office suite keeps the document it shows:
// a process that has the file as its standard input until the test ends.
class HolderProcess {
public:
  explicit HolderProcess(const std::filesystem::path &file) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, file.c_str(), O_RDONLY, 0);
    char sleep[] = "sleep", seconds[] = "60";
    char *argv[] = {sleep, seconds, nullptr};
    if (::posix_spawnp(&pid_, "sleep", &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The child has the file open once /proc shows it.
    for (int i = 0; i < 500 && pid_ > 0; ++i) {
      std::error_code ec;
      if (std::filesystem::equivalent(
              std::filesystem::read_symlink("/proc/" + std::to_string(pid_) + "/fd/0", ec), file,
              ec))
        break;
      ::usleep(2000);
    }
  }
  ~HolderProcess() { Stop(); }
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  bool ok() const { return pid_ > 0; }

private:
  pid_t pid_ = -1;
};

} // namespace testing_support
