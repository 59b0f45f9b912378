// Printing to PDF through velloran-cli: the diagram's time against the same procedure's
// tree, and the peak memory of each run, for the 100 000-item test procedure and a
// 10 000-item flat group. The targets are a diagram within 3 times the tree's time and
// every print within 1 GiB.
//
//   bench_print [RUNS]            the two procedures (median of RUNS runs, default 1)
//   bench_print --hostile         also a tree 40 000 levels deep and an item with 50 MiB of
//                                 text (built in memory), and the diagram of 3 000 and
//                                 6 000 items full of document links
//
// Each print runs under /usr/bin/time, which reports the child's CPU time and peak
// resident memory; on a loaded machine the CPU ratio is the steadier of the two.
#include "diagram/diagram_view.h"
#include "iep_writer.h"
#include "print/print.h"
#include "tree/icons.h"
#include "tree/node_tree.h"
#include "tree/tree_view.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Measure {
  double wall = 0, cpu = 0; // seconds
  double peakMiB = 0;
  bool ok = false;
};

// Waits for a run under /usr/bin/time and reads its report.
Measure Finish(QProcess &p) {
  Measure m;
  if (!p.waitForFinished(3600 * 1000)) return m;
  const QString err = QString::fromLocal8Bit(p.readAllStandardError());
  const qsizetype at = err.lastIndexOf(QStringLiteral("@@ "));
  if (at < 0) return m;
  const QStringList f = err.mid(at + 3).simplified().split(u' ');
  if (f.size() < 4) return m;
  m.wall = f[0].toDouble();
  m.cpu = f[1].toDouble() + f[2].toDouble();
  m.peakMiB = f[3].toDouble() / 1024.0;
  m.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  return m;
}

// Runs velloran-cli with args under /usr/bin/time.
Measure Run(const QStringList &args) {
  QProcess p;
  p.setStandardOutputFile(QProcess::nullDevice());
  p.start(QStringLiteral("/usr/bin/time"),
          QStringList{QStringLiteral("-f"), QStringLiteral("@@ %e %U %S %M"),
                      QStringLiteral(VELLORAN_CLI)} +
              args);
  return Finish(p);
}

Measure Median(std::vector<Measure> runs) {
  const auto by = [&](auto field) {
    std::sort(runs.begin(), runs.end(),
              [field](const Measure &a, const Measure &b) { return a.*field < b.*field; });
    return runs[runs.size() / 2].*field;
  };
  Measure m;
  m.wall = by(&Measure::wall);
  m.cpu = by(&Measure::cpu);
  m.peakMiB = by(&Measure::peakMiB);
  m.ok = std::all_of(runs.begin(), runs.end(), [](const Measure &r) { return r.ok; });
  return m;
}

Measure Print(const QString &file, const char *page, const QString &pdf, int runs) {
  std::vector<Measure> all;
  for (int i = 0; i < runs; ++i)
    all.push_back(Run({QStringLiteral("print"), file, QStringLiteral("--page"),
                       QString::fromLatin1(page), QStringLiteral("--pdf"), pdf}));
  return Median(all);
}

const char *Verdict(bool within) { return within ? "ok" : "OVER"; }

bool Compare(const char *name, const QString &file, const QTemporaryDir &dir, int runs) {
  const Measure tree = Print(file, "tree", dir.filePath(QStringLiteral("tree.pdf")), runs);
  const Measure diagram = Print(file, "diagram", dir.filePath(QStringLiteral("diagram.pdf")), runs);
  if (!tree.ok || !diagram.ok) {
    std::printf("%s: a print failed\n", name);
    return false;
  }
  const double wallRatio = diagram.wall / tree.wall, cpuRatio = diagram.cpu / tree.cpu;
  const double peak = std::max(tree.peakMiB, diagram.peakMiB);
  std::printf("%s\n", name);
  std::printf("  tree:    %7.2f s wall %7.2f s CPU %7.1f MiB peak\n", tree.wall, tree.cpu,
              tree.peakMiB);
  std::printf("  diagram: %7.2f s wall %7.2f s CPU %7.1f MiB peak\n", diagram.wall, diagram.cpu,
              diagram.peakMiB);
  std::printf("  diagram/tree: %.2fx wall, %.2fx CPU (target 3x: %s); peak %.1f MiB (1 GiB: %s)\n",
              wallRatio, cpuRatio, Verdict(std::min(wallRatio, cpuRatio) <= 3.0), peak,
              Verdict(peak <= 1024));
  return std::min(wallRatio, cpuRatio) <= 3.0 && peak <= 1024;
}

// The hostile shapes are built in memory: the reader now refuses such files (a tree text
// over 128 MiB, a line over 1 MiB), but printing must stay bounded whatever tree it gets.
void BuildHostile(const std::string &kind, velloran::TQuorTreeNodes &tree) {
  const auto item = [&tree](velloran::TQuorTreeNode *parent, std::string text) {
    velloran::TQuorTreeNode *n = tree.AddChild(parent, std::move(text));
    velloran::TPt &r = n->Record();
    r.Set(2, "Sprawa");
    r.Set(3, "  N");
    r.Set(10, "1 ");
    for (int e : {27, 28, 32})
      r.Set(e, "-1");
    r.Set(29, "126");
    r.Set(30, "27");
    r.Set(31, "SB");
    return n;
  };
  if (kind == "deep") {
    velloran::TQuorTreeNode *n = nullptr;
    for (int i = 0; i < 40000; ++i)
      n = item(n, "Poziom " + std::to_string(i));
  } else {
    velloran::TQuorTreeNode *group = item(nullptr, "Grupa");
    std::string text;
    while (text.size() < (std::size_t(50) << 20))
      text += "tekst skladnika ";
    item(group, std::move(text));
    item(group, "Po dlugim");
  }
}

// The child's side of a hostile run: build, print to pdf, exit.
int PrintHostile(const std::string &kind, const std::string &page, const QString &pdf) {
  using namespace velloran;
  TQuorTreeNodes tree;
  BuildHostile(kind, tree);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printer.setPageSize(QPageSize(QPageSize::A4));
  bool failed = false;
  const PrintErrorReport report = [&failed](const std::string &) { failed = true; };
  if (page == "tree") {
    const TQuorTreeView view;
    const TreePrintSource source = ViewerTreeSource(&tree, view.font());
    RunPrintJob(printer, "T", {}, [&](PrinterCanvas &c) { PrintTree(c, source, "T", report); });
  } else {
    DiagramView view;
    view.setIconProvider([](int index, qreal dpr) { return ItemPixmap(index, dpr); });
    view.rebuild(tree);
    DiagramPrintSource source = ViewerDiagramSource(view);
    RunPrintJob(printer, "T", {}, [&](PrinterCanvas &c) { PrintDiagram(c, source, "T", report); });
  }
  return failed ? 1 : 0;
}

// Runs this program's hostile print under /usr/bin/time.
Measure RunHostile(const char *kind, const char *page, const QString &pdf) {
  QProcess p;
  p.setStandardOutputFile(QProcess::nullDevice());
  p.start(QStringLiteral("/usr/bin/time"),
          {QStringLiteral("-f"), QStringLiteral("@@ %e %U %S %M"),
           QCoreApplication::applicationFilePath(), QStringLiteral("--hostile-run"),
           QString::fromLatin1(kind), QString::fromLatin1(page), pdf});
  return Finish(p);
}

void Hostile(const QTemporaryDir &dir) {
  using namespace velloran::fixture;
  std::printf("hostile sizes (peak memory, 1 GiB allowed)\n");
  for (const char *kind : {"deep", "long"})
    for (const char *page : {"tree", "diagram"}) {
      const Measure m = RunHostile(kind, page, dir.filePath(QStringLiteral("h.pdf")));
      std::printf("  %-26s %-7s %7.2f s %7.1f MiB %s%s\n",
                  std::string(kind) == "deep" ? "tree 40 000 levels deep"
                                              : "item with 50 MiB of text",
                  page, m.wall, m.peakMiB, Verdict(m.peakMiB <= 1024), m.ok ? "" : " (failed)");
    }
  // Building the diagram of many document links, against the 100 000-item procedure.
  std::printf("document links (velloran-cli diagram)\n");
  const QString big = dir.filePath(QStringLiteral("big.iep"));
  const auto diagram = [](const QString &file) {
    return Run({QStringLiteral("diagram"), file, QStringLiteral("--json")});
  };
  const Measure reference = diagram(big);
  std::printf("  100 000 items:           %6.2f s\n", reference.wall);
  for (auto [items, links] : {std::pair{3000, 40}, std::pair{6000, 20}}) {
    const QString file = dir.filePath(QStringLiteral("links.iep"));
    WriteIepFile(LinkedProcedure(items, links), file.toStdString());
    const Measure m = diagram(file);
    std::printf("  %d items x %d links: %6.2f s (%s)\n", items, links, m.wall,
                m.wall <= reference.wall ? "faster than the 100 000 items" : "SLOWER");
  }
}

} // namespace

int main(int argc, char **argv) {
  if (argc == 5 && std::string(argv[1]) == "--hostile-run") {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return PrintHostile(argv[2], argv[3], QString::fromLocal8Bit(argv[4]));
  }
  QCoreApplication app(argc, argv);
  const bool hostile = argc > 1 && std::string(argv[1]) == "--hostile";
  const int runs = !hostile && argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  if (!QFile::exists(QStringLiteral("/usr/bin/time"))) {
    std::fprintf(stderr, "bench_print needs /usr/bin/time (Debian package time)\n");
    return 1;
  }
  QTemporaryDir dir;
  using namespace velloran::fixture;
  const QString big = dir.filePath(QStringLiteral("big.iep"));
  WriteIepFile(BigProcedure(100000, false, 1), big.toStdString());
  const QString flat = dir.filePath(QStringLiteral("flat.iep"));
  WriteIepFile(BigProcedure(10000, true, 1), flat.toStdString());
  bool within = Compare("100 000-item procedure", big, dir, runs);
  within = Compare("10 000-item flat group", flat, dir, runs) && within;
  if (hostile) Hostile(dir);
  return within ? 0 : 1;
}
