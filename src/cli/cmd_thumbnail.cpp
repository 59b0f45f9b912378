// velloran-cli thumbnail FILE OUT.png [--size N]: a small picture of the procedure for
// file managers (see data/org.quorsoft.Velloran.thumbnailer): the top of its diagram as
// the "Diagram" page draws it, or the first items of its tree where it has no diagram.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "diagram/diagram_view.h"
#include "export/save_file.h"
#include "support/error.h"
#include "tree/icons.h"
#include "tree/tree_view.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace velloran::cli {
namespace {

constexpr int kDefaultSize = 256;
constexpr int kMaxSize = 2048;
// The part of the diagram shown: its top-left corner, at most this wide in surface
// pixels, so that boxes stay recognisable once scaled down.
constexpr int kDiagramSpan = 900;
constexpr int kMargin = 8;
// The tree is drawn in a view of this size before it is scaled.
constexpr int kTreeSpan = 360;

int ParseSize(const std::string &text) {
  if (const auto value = ParseNumber(text, 1, kMaxSize)) return *value;
  throw UsageError("--size expects a number from 1 to " + std::to_string(kMaxSize));
}

// The diagram's top, or a null image when the procedure draws no diagram (or one whose
// layout values cannot be read, which the tree still shows).
QImage DiagramTop(const Procedure &proc) {
  DiagramView view;
  view.setIconProvider([](int index) { return ItemPixmap(index); });
  try {
    view.rebuild(proc.Tree);
  } catch (const Error &) {
    return {};
  }
  const QRect extent = view.diagramExtent();
  if (view.diagram().Count() == 0 || extent.isEmpty()) return {};
  const int width = std::min(extent.right() + kMargin, kDiagramSpan);
  const int height = std::min(extent.bottom() + kMargin, width);
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  view.paintDiagram(painter, image.rect());
  return image;
}

// The tree's first rows as the "Drzewo" page shows them on opening.
QImage TreeTop(Procedure &proc) {
  TQuorTreeView view;
  view.setAttribute(Qt::WA_DontShowOnScreen);
  view.setFrameShape(QFrame::NoFrame);
  view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.resize(kTreeSpan, kTreeSpan);
  view.SetItems(&proc.Tree);
  view.show();
  return view.grab().toImage();
}

} // namespace

int RunThumbnail(const std::vector<std::string> &argv) {
  Args args = ParseArgs(argv, {}, {"--size", "--password"});
  if (args.positional.size() != 2) throw UsageError("expects FILE and OUT.png");
  const int size = args.Value("--size") ? ParseSize(*args.Value("--size")) : kDefaultSize;

  EnsureQtApplication(true); // fonts, icons and the views need a (headless) application
  Procedure proc;
  if (!OpenProcedure(args.positional[0], args, proc)) return kFailure;

  QImage image = DiagramTop(proc);
  if (image.isNull()) image = TreeTop(proc);
  if (image.width() > size || image.height() > size)
    image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);

  const QString out = QString::fromStdString(args.positional[1]);
  SaveDeviceReplacing(out, [&](QIODevice &device) {
    if (!image.save(&device, "PNG")) throw Error(WriteErrorText(out, QStringLiteral("PNG")));
  });
  return kOk;
}

} // namespace velloran::cli
