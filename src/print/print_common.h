// Helpers shared by tree, diagram and notes printing.
#pragma once

#include "dialogs/dialog_kit.h" // MulDiv, the platform's multiply-divide

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velloran {

/// Bitmaps that go to the printer (icon cells, the diagram page) are drawn at this many
/// device pixels per screen pixel, so they stay sharp on paper; their geometry is
/// still counted in screen pixels.
constexpr int kPrintBitmapPixelRatio = 2;
/// A diagram whose page bitmaps would hold more than this many bytes in all at that ratio
/// is drawn at screen resolution instead: every bitmap pixel costs encoding time in the
/// print job, and a sharp diagram of hundreds of pages would take minutes.
constexpr qint64 kSharpDiagramBudget = qint64(512) << 20;

/// Lines of a text, broken at CR, LF or CR LF; a last break adds no empty line.
std::vector<std::string_view> SplitLines(std::string_view text);
QStringList SplitLines(const QString &text);

/// a × b / c rounded to the nearest integer, ties to even.
int RoundedQuotientEven(int a, int b, int c);

class PrinterCanvas;
/// Runs a print job's painting: a failure aborts the job and is reported as prefix + its
/// message (Windows-1250); a job the user cancelled is aborted without a word.
void RunGuarded(PrinterCanvas &canvas, const std::string &prefix,
                const std::function<void(const std::string &)> &report,
                const std::function<void()> &job);

} // namespace velloran
