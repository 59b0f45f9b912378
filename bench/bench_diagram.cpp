// Building and painting the diagram of a 100 000-item procedure: the time to rebuild
// (the work of showing the "Diagram" page) and to paint one viewport at several scroll
// positions, for a mixed tree and for one flat group (where every connector runs up to
// the same parent).
//   bench_diagram                   print the figures
//   bench_diagram --render FILE PNG render the whole diagram of FILE into PNG
#include "diagram/diagram_view.h"
#include "document/reader.h"
#include "iep_writer.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace velloran;
using Clock = std::chrono::steady_clock;

namespace {

double MsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

bool Read(const std::string &bytes, Procedure &proc) {
  MemoryInput in(bytes);
  return ReadProcedure(in, 0, bytes.size(), proc, nullptr).Ok();
}

double PaintViewport(DiagramView &view, QImage &img, QPoint origin) {
  const auto t0 = Clock::now();
  QPainter p(&img);
  p.translate(-origin);
  const QRect region(origin, img.size());
  p.fillRect(region, Qt::white);
  view.paintDiagram(p, region);
  return MsSince(t0);
}

void Run(const char *name, bool flat) {
  const auto t0 = Clock::now();
  const std::string bytes = fixture::IepBytes(fixture::BigProcedure(100000, flat, 1));
  const double writeMs = MsSince(t0);
  Procedure proc;
  auto t1 = Clock::now();
  if (!Read(bytes, proc)) {
    std::printf("%s: reading failed\n", name);
    return;
  }
  const double readMs = MsSince(t1);
  // The generated items store no height; give them the usual 27 so that boxes are drawn.
  for (int i = 0; i < proc.Tree.Count(); ++i) {
    TPt &r = proc.Tree.NodeAt(i)->Record();
    if (r.Get(30) == "-1") r.Set(30, "27");
  }

  DiagramView view;
  view.resize(1024, 768);
  t1 = Clock::now();
  view.rebuild(proc.Tree);
  const double firstMs = MsSince(t1);
  t1 = Clock::now();
  view.rebuild(proc.Tree);
  const double againMs = MsSince(t1);
  TDiagram core;
  core.Init();
  t1 = Clock::now();
  core.Rebuild(proc.Tree);
  const double coreMs = MsSince(t1);

  const QRect ext = view.diagramExtent();
  std::printf("%s: %d items, %d elements, diagram %d x %d px (file written in %.0f ms, read "
              "in %.0f ms)\n",
              name, proc.Tree.Count(), view.diagram().Count(), ext.right() + 1, ext.bottom() + 1,
              writeMs, readMs);
  std::printf("  rebuild: first %.1f ms, again %.1f ms (model alone %.1f ms)\n", firstMs, againMs,
              coreMs);

  QImage img(1024, 768, QImage::Format_RGB32);
  PaintViewport(view, img, {0, 0}); // font and glyph caches
  for (double at : {0.0, 0.5, 0.999}) {
    const QPoint origin(0, static_cast<int>(at * (ext.bottom() - 768)));
    double total = 0;
    const int reps = 20;
    for (int k = 0; k < reps; ++k)
      total += PaintViewport(view, img, origin);
    std::printf("  paint 1024 x 768 viewport at y = %d: %.2f ms\n", origin.y(), total / reps);
  }
  // Scrolling: 200 steps of 120 pixels from the middle, each step painting the viewport.
  const int mid = ext.bottom() / 2;
  double total = 0, worst = 0;
  for (int k = 0; k < 200; ++k) {
    const double ms = PaintViewport(view, img, {0, mid + 120 * k});
    total += ms;
    worst = std::max(worst, ms);
  }
  std::printf("  scroll 200 steps: mean %.2f ms, worst %.2f ms per viewport\n", total / 200, worst);
}

int Render(const char *file, const char *png) {
  Procedure proc;
  if (!LoadProcedure(file, nullptr, proc, nullptr).Ok()) {
    std::fprintf(stderr, "cannot read %s\n", file);
    return 1;
  }
  DiagramView view;
  view.resize(800, 600);
  view.rebuild(proc.Tree);
  QImage img(QSize(view.diagramExtent().right() + 12, view.diagramExtent().bottom() + 12),
             QImage::Format_RGB32);
  QPainter p(&img);
  p.fillRect(img.rect(), Qt::white);
  view.paintDiagram(p, img.rect());
  p.end();
  return img.save(png) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  if (argc == 4 && std::string(argv[1]) == "--render") return Render(argv[2], argv[3]);
  Run("mixed tree", false);
  Run("one flat group", true);
  return 0;
}
