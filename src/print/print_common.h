// Helpers shared by tree and diagram printing.
#pragma once

#include "dialogs/dialog_kit.h" // MulDiv, the platform's multiply-divide

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

namespace velloran {

/// Bitmaps that go to the printer (icon cells, the diagram page) are drawn at this many
/// device pixels per screen pixel, so they stay sharp on paper; their geometry is
/// still counted in screen pixels.
constexpr qreal kPrintBitmapPixelRatio = 2.0;
/// A diagram page bitmap that would take more than this many bytes at that ratio is
/// drawn at screen resolution instead, so tall diagrams still fit in memory.
constexpr qint64 kSharpDiagramBudget = qint64(512) << 20;

/// Lines of a text, broken at CR, LF or CR LF; a last break adds no empty line.
std::vector<std::string_view> SplitLines(std::string_view text);
QStringList SplitLines(const QString &text);

/// a × b / c rounded to the nearest integer, ties to even.
int RoundedQuotientEven(int a, int b, int c);

} // namespace velloran
