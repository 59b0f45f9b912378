// Comments and notes of every shape in the comment pane itself: a shown QTextEdit, as the
// main window builds it, timed from the stored text to a fully laid-out pane; then the
// same document printed to PDF, as the notes page prints it. Prints its figures:
//   bench_rich_text [MiB, default 10]          every shape, each in a process of its own
//   bench_rich_text --shape NAME [MiB]        one shape in this process
// Peak memory is the process's maximum resident set, so every shape runs alone.
#include "bench_common.h"
#include "print/print.h"
#include "support/rich_text.h"

#include <QApplication>
#include <QPrinter>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace velloran;

namespace {

using Clock = std::chrono::steady_clock;

long PeakRssMiB() { return bench::PeakRssKiB() / 1024; }

double Ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

const char kRtfHead[] = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 "
                        "Arial;}}{\\colortbl;\\red200\\green0\\blue0;}\\pard\\f0\\fs20 ";

// Repeats `piece(i)` until the text reaches `bytes`.
std::string Fill(std::string text, size_t bytes, const std::function<std::string(long)> &piece,
                 const char *tail = "") {
  for (long i = 0; text.size() < bytes; ++i)
    text += piece(i);
  return text + tail;
}

std::string Number(long i) { return std::to_string(i); }

// A one-megabyte document as an author writes it: formatted paragraphs, a table every
// so often, one picture.
std::string MixedDocument(size_t bytes) {
  // A 2x2 picture, red over blue.
  std::string png = "89504e470d0a1a0a0000000d4948445200000002000000020802000000fdd49a73000000"
                    "1149444154789c63f8cfc000440c60f23f001bf203fdf3e74bb10000000049454e44ae4260"
                    "82";
  std::string text = kRtfHead;
  text += "{\\pict\\pngblip\\picw2\\pich2\\picwgoal1440\\pichgoal1440 " + png + "}\\par ";
  return Fill(
      text, bytes,
      [](long i) {
        std::string p = "\\pard\\qj\\sa120 Akapit " + Number(i) +
                        ": {\\b Zaż\\'f3łć} g\\'eaślą {\\i jaźń} \\cf1 czerwony\\cf0 , tekst "
                        "uzasadnienia wyroku w sprawie o sygnaturze I C " +
                        Number(i) + "/19, po rozpoznaniu na rozprawie.\\par ";
        if (i % 40 == 39) {
          p += "\\trowd\\cellx2000\\cellx4000\\cellx6000";
          for (int r = 0; r < 5; ++r)
            p += "\\pard\\intbl Nr " + Number(r) + "\\cell Czynność\\cell 2019-03-07\\cell\\row ";
          p += "\\pard ";
        }
        return p;
      },
      "}");
}

struct Shape {
  const char *name;
  std::function<std::string(size_t)> make;
};

const std::vector<Shape> &Shapes() {
  static const std::vector<Shape> shapes = {
      {"rtf-1mb-mixed", [](size_t) { return MixedDocument(1 << 20); }},
      {"plain-lines",
       [](size_t n) {
         return Fill("", n, [](long i) { return "Linia " + Number(i) + " notatki.\r\n"; });
       }},
      {"plain-tabs",
       [](size_t n) {
         return Fill("", n, [](long i) {
           return Number(i) + "\tWniosek\t2019-03-07\t" + Number(i * 7) + "\tT\r\n";
         });
       }},
      {"plain-endless-word", [](size_t n) { return std::string(n, 'x'); }},
      {"rtf-paragraphs",
       [](size_t n) {
         return Fill(
             kRtfHead, n, [](long i) { return "Akapit " + Number(i) + " {\\b tekstu}.\\par "; },
             "}");
       }},
      {"rtf-list-items",
       [](size_t n) {
         return Fill(
             kRtfHead, n,
             [](long i) {
               return "{\\pntext\\f0 " + Number(i + 1) +
                      ".\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta.}}\\fi-360\\li720 "
                      "punkt " +
                      Number(i) + "\\par ";
             },
             "}");
       }},
      {"rtf-table-cells",
       [](size_t n) {
         return Fill(
             kRtfHead, n,
             [](long i) {
               std::string row = "\\trowd\\cellx1000\\cellx2000\\cellx3000\\cellx4000";
               for (int c = 0; c < 4; ++c)
                 row += "\\pard\\intbl " + Number(i) + "." + Number(c) + "\\cell";
               return row + "\\row ";
             },
             "}");
       }},
      // As Word writes a table: padding, every side bordered, cells merged down and across.
      {"rtf-merged-table-cells",
       [](size_t n) {
         return Fill(
             kRtfHead, n,
             [](long i) {
               const std::string box = "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                                       "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
               std::string row = "\\trowd\\trgaph108" + box +
                                 (i % 4 == 0 ? "\\clvmgf" : "\\clvmrg") + "\\cellx1000" + box +
                                 "\\cellx2000" + box + "\\clmgf\\cellx3000" + box +
                                 "\\clmrg\\cellx4000";
               for (int c = 0; c < 4; ++c)
                 row += "\\pard\\intbl " + Number(i) + "." + Number(c) + "\\cell";
               return row + "\\row ";
             },
             "}");
       }},
      // Word's nested tables: every outer cell holds a table of two rows.
      {"rtf-nested-table-cells",
       [](size_t n) {
         return Fill(
             kRtfHead, n,
             [](long i) {
               std::string row = "\\trowd\\trgaph108\\cellx3000\\cellx6000\\pard\\intbl\\itap1 " +
                                 Number(i) + "\\cell\\pard\\intbl\\itap2 ";
               for (int r = 0; r < 2; ++r)
                 row += Number(i) + ".a\\nestcell " + Number(r) +
                        ".b\\nestcell{\\*\\nesttableprops\\trowd\\cellx1400\\cellx2800"
                        "\\nestrow}{\\nonesttables\\par}";
               return row + "\\pard\\intbl\\itap1 pod\\cell\\row ";
             },
             "}");
       }},
      {"rtf-endless-word",
       [](size_t n) { return std::string(kRtfHead) + std::string(n, 'y') + "}"; }},
  };
  return shapes;
}

int RunShape(int argc, char **argv, const Shape &shape, size_t bytes) {
  const std::string stored = shape.make(bytes);
  QApplication app(argc, argv);
  QTextEdit pane;
  pane.setReadOnly(true);
  pane.resize(440, 560);
  pane.show();
  QApplication::processEvents();

  const auto start = Clock::now();
  LoadTextIntoRichEdit(stored, &pane);
  const double built = Ms(start);
  pane.repaint(); // what the user sees first
  const double shown = Ms(start);
  // The scroll bar's range needs the whole document laid out.
  const int pages = pane.document()->pageCount();
  QApplication::processEvents();
  const double laidOut = Ms(start);
  const long paneRss = PeakRssMiB();

  const auto printStart = Clock::now();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const std::string pdf = "/tmp/bench_rich_text_" + std::to_string(getpid()) + ".pdf";
  printer.setOutputFileName(QString::fromStdString(pdf));
  PrintNotes(*pane.document(), QStringLiteral("bench"), printer);
  const double printed = Ms(printStart);
  std::remove(pdf.c_str());

  std::printf("%-20s %6.2f MB  built %7.0f ms  shown %7.0f ms  laid out %7.0f ms (%d pp)"
              "  peak %5ld MiB  | printed %7.0f ms  peak %5ld MiB\n",
              shape.name, stored.size() / 1e6, built, shown, laidOut, pages, paneRss, printed,
              PeakRssMiB());
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  // Runs without a desktop unless told otherwise; the children inherit it.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (argc >= 3 && std::strcmp(argv[1], "--shape") == 0) {
    const size_t mib = argc >= 4 ? std::strtoul(argv[3], nullptr, 10) : 10;
    for (const Shape &shape : Shapes())
      if (std::strcmp(shape.name, argv[2]) == 0) return RunShape(argc, argv, shape, mib << 20);
    std::fprintf(stderr, "no shape %s\n", argv[2]);
    return 2;
  }
  const std::string mib = argc >= 2 ? argv[1] : "10";
  std::printf("comment pane (440x560) and notes printing, %s MiB of each shape\n", mib.c_str());
  std::fflush(stdout);
  for (const Shape &shape : Shapes()) {
    const pid_t child = fork();
    if (child == 0) {
      execl("/proc/self/exe", argv[0], "--shape", shape.name, mib.c_str(), nullptr);
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
  }
  return 0;
}
