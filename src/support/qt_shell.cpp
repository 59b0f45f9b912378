#include "support/qt_platform.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace velloran {

namespace {

std::function<void(const std::string &)> &FailureHandler() {
  static std::function<void(const std::string &)> handler;
  return handler;
}

// xdg-open may run as long as the application it starts (it waits for it on desktops
// it does not know), so its end is looked for now and then instead of waited for.
void WatchOpener(pid_t pid, const std::string &path) {
  auto *timer = new QTimer(QCoreApplication::instance());
  timer->setInterval(200);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, pid, path] {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == 0) return;
    timer->stop();
    timer->deleteLater();
    // Reaped elsewhere (done < 0), the outcome is unknown: nothing is said then.
    const bool failed = done == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    if (failed && FailureHandler()) FailureHandler()(path);
  });
  timer->start();
}

} // namespace

void SetShellOpenFailureHandler(std::function<void(const std::string &path)> handler) {
  FailureHandler() = std::move(handler);
}

bool QtShellOpener::Open(const std::string &path) {
  if (!QCoreApplication::instance()) return false;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  // The application outlives the viewer: a session of its own, its signals at their
  // defaults, nothing to read from the viewer's terminal, the file's folder as its
  // working folder.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  const std::string folder = std::filesystem::path(path).parent_path().string();
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD})
    sigaddset(&defaults, sig);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::string program = "xdg-open";
  std::string argument = path;
  char *argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, program.c_str(), &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return false;
  WatchOpener(pid, path);
  return true;
}

} // namespace velloran
