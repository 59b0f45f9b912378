// Start-up time of the viewer on a 100 000-item procedure: from process start to the
// painted tree (the viewer's own report), the whole run of the viewer process, next to
// the core reader in this process and the command-line tool's run on the same file.
//
//   bench_startup [ITEMS] [RUNS]
#include "bench_common.h"
#include "document/reader.h"
#include "iep_writer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using velloran::bench::Median;

// Runs a program and returns its wall time in milliseconds, or -1 when it failed.
double RunTimed(const QString &program, const QStringList &args, const QProcessEnvironment &env) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer t;
  t.start();
  p.start(program, args);
  if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return -1;
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const int items = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("big.iep"));
  velloran::fixture::WriteIepFile(velloran::fixture::BigProcedure(items, false, 7),
                                  file.toStdString());
  std::printf("procedure: %d items, %lld bytes, %d runs (median)\n", items,
              static_cast<long long>(QFile(file).size()), runs);

  std::vector<double> core;
  for (int i = 0; i < runs; ++i) {
    velloran::Procedure proc;
    QElapsedTimer t;
    t.start();
    velloran::ReadResult r = velloran::LoadProcedure(file.toStdString(), nullptr, proc, nullptr);
    core.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    if (!r.Ok()) {
      std::fprintf(stderr, "read failed\n");
      return 1;
    }
  }

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("HOME"), dir.path());
  // No session bus: the viewer must not wait for one to be started on its behalf.
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
  const QString cli = QStringLiteral(VELLORAN_BINARY_DIR "/src/cli/velloran-cli");
  const QString viewer = QStringLiteral(VELLORAN_BINARY_DIR "/src/app/velloran");
  const QString report = dir.filePath(QStringLiteral("report.json"));

  std::vector<double> cliRuns, viewerRuns, shown;
  for (int i = 0; i < runs; ++i) {
    cliRuns.push_back(RunTimed(cli, {QStringLiteral("info"), file}, env));
    QProcessEnvironment venv = env;
    venv.insert(QStringLiteral("VELLORAN_STARTUP_REPORT"), report);
    viewerRuns.push_back(RunTimed(viewer, {file}, venv));
    QFile f(report);
    if (!f.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "the viewer wrote no report\n");
      return 1;
    }
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    if (o.value(QStringLiteral("nodes")).toInt() != items) {
      std::fprintf(stderr, "the viewer showed %d nodes\n",
                   o.value(QStringLiteral("nodes")).toInt());
      return 1;
    }
    shown.push_back(o.value(QStringLiteral("startupMs")).toDouble());
  }

  std::printf("core reader in process:            %8.1f ms\n", Median(core));
  std::printf("velloran-cli info (whole process): %8.1f ms\n", Median(cliRuns));
  std::printf("viewer start to painted tree:      %8.1f ms\n", Median(shown));
  std::printf("viewer whole process:              %8.1f ms\n", Median(viewerRuns));
  return 0;
}
