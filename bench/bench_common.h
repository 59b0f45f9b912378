// Shared by the benchmarks: CPU timings that suit a shared machine, reading a file as the
// viewer does, and running command lines in children whose peak memory, exit status and
// messages are reported.
#pragma once

#include "document/reader.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velloran::bench {

/// The process's peak resident size so far, in KiB.
inline long PeakRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

/// Wall-clock seconds since `since`.
inline double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

/// How a figure compares with its target.
inline const char *Verdict(bool ok) { return ok ? "ok" : "OVER TARGET"; }

/// The middle of a set of timings (the upper one of an even count); 0 for none.
inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Best of `runs` timings of the process's CPU time, in milliseconds: the machine may be
// shared, and CPU time is what the work itself costs.
inline double BestMs(int runs, const std::function<void()> &work) {
  auto cpu = [] {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
  };
  double best = 1e18;
  for (int i = 0; i < runs; ++i) {
    double t0 = cpu();
    work();
    best = std::min(best, cpu() - t0);
  }
  return best;
}

inline double ReadFileMs(const std::string &path, int runs) {
  std::vector<std::unique_ptr<Procedure>> kept;
  return BestMs(runs, [&] {
    auto p = std::make_unique<Procedure>();
    ReadResult r = LoadProcedure(path, nullptr, *p, nullptr);
    if (!r.Ok()) {
      std::fprintf(stderr, "read failed: %s\n", r.message.c_str());
      std::exit(1);
    }
    // Freeing the tree is not part of opening it.
    kept.push_back(std::move(p));
  });
  kept.clear();
}

/// How a child ended.
struct ChildRun {
  long peakKiB = -1; ///< peak resident size
  int exitCode = -1; ///< -1 when a signal ended it
};

// Runs command lines in children and reports their peak resident size. A child's peak
// also counts what it shared with its parent before exec, so the children are made by a
// small helper process forked before the benchmark allocates anything.
class Spawner {
public:
  Spawner() {
    int req[2], rep[2];
    if (pipe(req) != 0 || pipe(rep) != 0) std::exit(1);
    pid_ = fork();
    if (pid_ == 0) {
      close(req[1]);
      close(rep[0]);
      Serve(req[0], rep[1]);
      _exit(0);
    }
    close(req[0]);
    close(rep[1]);
    out_ = req[1];
    in_ = rep[0];
  }
  ~Spawner() {
    close(out_);
    close(in_);
    waitpid(pid_, nullptr, 0);
  }
  /// Peak resident size in KiB of the command, or -1 when it failed.
  long PeakKiB(const std::vector<std::string> &args) {
    ChildRun r = Run(args);
    return r.exitCode == 0 ? r.peakKiB : -1;
  }
  /// Runs the command with its standard output discarded, its standard error into
  /// `errPath` (discarded when empty) and, when `addressLimitKiB` is set, an address space
  /// of that size.
  ChildRun Run(const std::vector<std::string> &args, long addressLimitKiB = 0,
               const std::string &errPath = {}) {
    std::string msg = std::to_string(addressLimitKiB) + '\0' + errPath + '\0';
    for (const auto &a : args)
      msg += a + '\0';
    uint32_t n = static_cast<uint32_t>(msg.size());
    ChildRun r;
    if (write(out_, &n, 4) != 4 || write(out_, msg.data(), n) != ssize_t(n)) return r;
    if (read(in_, &r, sizeof r) != sizeof r) return ChildRun{};
    return r;
  }

private:
  static void Serve(int in, int out) {
    for (;;) {
      uint32_t n = 0;
      if (read(in, &n, 4) != 4) return;
      std::string msg(n, '\0');
      if (read(in, msg.data(), n) != ssize_t(n)) return;
      std::vector<char *> argv;
      for (size_t at = 0; at < msg.size(); at = msg.find('\0', at) + 1)
        argv.push_back(msg.data() + at);
      const long limitKiB = std::atol(argv[0]);
      const std::string errPath = argv[1];
      argv.erase(argv.begin(), argv.begin() + 2);
      argv.push_back(nullptr);
      pid_t pid = fork();
      if (pid == 0) {
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDOUT_FILENO);
        int err =
            errPath.empty() ? devnull : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, STDERR_FILENO);
        if (limitKiB > 0) {
          rlimit lim{rlim_t(limitKiB) * 1024, rlim_t(limitKiB) * 1024};
          setrlimit(RLIMIT_AS, &lim);
        }
        execv(argv[0], argv.data());
        _exit(127);
      }
      int status = 0;
      rusage ru{};
      wait4(pid, &status, 0, &ru);
      ChildRun r;
      r.peakKiB = ru.ru_maxrss;
      r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      if (write(out, &r, sizeof r) != sizeof r) return;
    }
  }

  pid_t pid_ = -1;
  int out_ = -1, in_ = -1;
};

} // namespace velloran::bench
