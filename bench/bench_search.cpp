// Finding and filtering in a 100 000-item procedure: the core search per keystroke (text
// and link), the same through the viewer's find bar (search, selection, scrolling), the
// filter in the core and through the tree view, reading every comment once, and
// `velloran-cli find` against `velloran-cli info` on the same file.
//
//   bench_search [ITEMS] [RUNS]
#include "bench_common.h"

#include "app/filter_bar.h"
#include "app/find_bar.h"
#include "app/main_window.h"
#include "app/navigator.h"
#include "document/reader.h"
#include "iep_writer.h"
#include "search/comment_plain_text.h"
#include "search/item_search.h"
#include "search/tree_filter.h"
#include "support/cp1250.h"
#include "tree/tree_view.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace velloran;
using velloran::bench::Median;

namespace {

double Max(const std::vector<double> &v) {
  return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

double Ms(const QElapsedTimer &t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// This thread's processor time: on a machine others load too, it moves far less than the
// wall clock. Both are printed.
double CpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Wall and processor milliseconds of a stretch of work.
struct Lap {
  QElapsedTimer wall;
  double cpu0 = 0;
  void Start() {
    wall.start();
    cpu0 = CpuMs();
  }
  void Stop(std::vector<double> &walls, std::vector<double> &cpus) {
    walls.push_back(Ms(wall));
    cpus.push_back(CpuMs() - cpu0);
  }
};

void Report(const char *what, const std::vector<double> &walls, const std::vector<double> &cpus) {
  std::printf("%-58s wall median %6.1f worst %6.1f | cpu median %6.1f worst %6.1f ms\n", what,
              Median(walls), Max(walls), Median(cpus), Max(cpus));
}

// Runs a program and returns its wall time in milliseconds, or -1 when it failed.
double RunTimed(const QString &program, const QStringList &args) {
  QProcess p;
  p.setStandardOutputFile(QProcess::nullDevice());
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer t;
  t.start();
  p.start(program, args);
  if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return -1;
  return Ms(t);
}

// What a user types, one letter at a time: every prefix is a keystroke.
std::vector<std::string> Keystrokes(const char *utf8) {
  const QString text = QString::fromUtf8(utf8);
  std::vector<std::string> out;
  for (qsizetype n = 1; n <= text.size(); ++n)
    out.push_back(Utf8ToCp1250(text.left(n).toUtf8().toStdString()));
  return out;
}

const char *const kTyped[] = {"składnik procedury numer 71234", "NUMER 99999", "karta 5", "zzz"};

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QStandardPaths::setTestModeEnabled(true);
  const int items = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("big.iep"));
  fixture::Description d = fixture::BigProcedure(items, false, 7);
  for (size_t i = 0; i < d.items.size(); i += 10)
    d.items[i].link = Utf8ToCp1250("Karta " + std::to_string(i));
  fixture::WriteIepFile(d, file.toStdString());
  std::printf("procedure: %d items, every tenth with a link; median of %d runs where repeated\n",
              items, runs);

  Procedure proc;
  if (!LoadProcedure(file.toStdString(), nullptr, proc, nullptr).Ok()) {
    std::fprintf(stderr, "read failed\n");
    return 1;
  }

  // Core: the index once per file, then each keystroke.
  ItemSearch search;
  Lap lap;
  std::vector<double> indexWall, indexCpu;
  for (int r = 0; r < runs; ++r) {
    lap.Start();
    search.Index(proc.Tree);
    lap.Stop(indexWall, indexCpu);
  }
  Report("core: folding the texts (once per file)", indexWall, indexCpu);
  std::vector<double> keyWall, keyCpu;
  size_t found = 0;
  for (int r = 0; r < runs; ++r)
    for (const char *typed : kTyped)
      for (const std::string &prefix : Keystrokes(typed)) {
        lap.Start();
        found += search.Find(prefix, false).size();
        lap.Stop(keyWall, keyCpu);
      }
  Report("core: keystroke, text and link", keyWall, keyCpu);

  std::vector<double> commentWall, commentCpu;
  lap.Start();
  search.SetComments(ReadCommentTexts(proc, CommentPlainText));
  lap.Stop(commentWall, commentCpu);
  Report("core: every comment read and kept (once per file)", commentWall, commentCpu);
  std::vector<double> withWall, withCpu;
  for (int r = 0; r < runs; ++r)
    for (const std::string &prefix : Keystrokes("komentarz do skladnika 8")) {
      lap.Start();
      found += search.Find(prefix, true).size();
      lap.Stop(withWall, withCpu);
    }
  Report("core: keystroke, text, link and comment", withWall, withCpu);

  // Core filter.
  const TreeFilter filters[] = {
      {1u << 2}, {(1u << 1) | (1u << 5), true}, {0, false, true, true}, {0x7f}};
  std::vector<double> filterWall, filterCpu;
  FilteredTree shown;
  for (int r = 0; r < runs; ++r)
    for (const TreeFilter &f : filters) {
      lap.Start();
      shown.Build(proc.Tree, f);
      lap.Stop(filterWall, filterCpu);
    }
  Report("core: filter", filterWall, filterCpu);

  // The viewer: the find bar as typed, and the filter buttons, on a window on screen.
  MainWindowOptions options;
  options.arguments = {file};
  options.animate = false;
  options.listenToWindowMessages = false;
  options.documentsFolder = dir.filePath(QStringLiteral("docs"));
  TForm1 window(options);
  window.Navigation()->setDesktopRecentList(QString());
  window.FormCreate();
  QApplication::processEvents();
  FindBar *bar = window.Navigation()->findBar();
  FilterBar *filterBar = window.Navigation()->filterBar();
  // As opened (only the roots show), then with every node open, the worst for the view.
  for (const bool open : {false, true}) {
    if (open) {
      window.findChild<QAction *>(QStringLiteral("TBExpTV"))->trigger();
      QApplication::processEvents();
    }
    const char *state = open ? "every node open" : "as opened";
    window.Navigation()->openFindBar();
    std::vector<double> typedWall, typedCpu;
    for (int r = 0; r < runs; ++r)
      for (const char *text : kTyped) {
        bar->field()->clear();
        for (const QChar c : QString::fromUtf8(text)) {
          lap.Start();
          QTest::sendKeyEvent(QTest::Click, bar->field(), Qt::Key_unknown, QString(c),
                              Qt::NoModifier);
          QApplication::processEvents(); // the view lays out and paints
          lap.Stop(typedWall, typedCpu);
        }
      }
    Report(qPrintable(QStringLiteral("viewer: keystroke, select, scroll, paint (%1)").arg(state)),
           typedWall, typedCpu);
    bar->field()->clear();

    std::vector<double> viewWall, viewCpu;
    for (int r = 0; r < runs; ++r)
      for (QAction *a : {filterBar->overlayAction(2), filterBar->overlayAction(2),
                         filterBar->noteAction(), filterBar->noteAction()}) {
        lap.Start();
        a->trigger();
        QApplication::processEvents();
        lap.Stop(viewWall, viewCpu);
      }
    Report(qPrintable(QStringLiteral("viewer: filter button, relayout, paint (%1)").arg(state)),
           viewWall, viewCpu);
  }

  // The command line: find against info, each as a whole process.
  const QString cli = QStringLiteral(VELLORAN_CLI);
  std::vector<double> info, find;
  for (int r = 0; r < runs; ++r) {
    info.push_back(RunTimed(cli, {QStringLiteral("info"), file}));
    find.push_back(RunTimed(cli, {QStringLiteral("find"), file, QStringLiteral("numer 4")}));
  }
  std::printf("velloran-cli info %.1f ms, find %.1f ms: %.2fx\n", Median(info), Median(find),
              Median(find) / Median(info));
  return found == 0 ? 1 : 0;
}
