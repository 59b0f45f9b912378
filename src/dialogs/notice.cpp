/*
 * Shows a frameless, always-on-top tool window with bold yellow text on blue, sized to the text
 * and centred, then blocks in a local event loop for the given time. The window lives on the
 * stack, so it is destroyed when the function returns. ShowDoneNotice uses it with a fixed word
 * for half a second.
 */
#include "dialogs/notice.h"

#include "dialogs/dialog_kit.h"

#include <QEventLoop>
#include <QFontMetrics>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace velloran {

void ShowNotice(const QString &text, double seconds) {
  QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  window.setObjectName(QStringLiteral("Notice"));
  // Shown without activating, so keyboard focus stays where it was.
  window.setAttribute(Qt::WA_ShowWithoutActivating);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(0, 0, 255));
  palette.setColor(QPalette::WindowText, QColor(255, 255, 0));
  window.setPalette(palette);
  window.setAutoFillBackground(true);

  // Measured in the regular weight: the bold face is put on only after measuring.
  const QFontMetrics metrics(window.font());
  const QStringList lines = text.split(QLatin1Char('\r'));
  int width = 0;
  if (lines.size() > 1)
    for (const QString &line : lines)
      width = std::max(width, metrics.horizontalAdvance(line));
  // With a single line the loop is skipped and the whole text is measured, as for "Wykonano".
  if (width == 0) width = metrics.horizontalAdvance(text);
  // Adds 15 pixels of width, and height for each CR-separated line plus 5.
  window.resize(width + 15, static_cast<int>(lines.size()) * metrics.height() + 5);
  QFont bold = window.font();
  bold.setBold(true);
  window.setFont(bold);

  auto *label = new QLabel(&window);
  label->setObjectName(QStringLiteral("NoticeText"));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setText(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
  label->setGeometry(0, 0, window.width(), window.height());

  CentreOnScreen(&window);
  window.show();
  // Paints at once so the text is visible before the wait starts.
  window.repaint();
  QEventLoop loop;
  // Negative durations clamp to zero; 0.5 seconds gives 500 ms.
  QTimer::singleShot(std::max(0, static_cast<int>(seconds * 1000)), &loop, &QEventLoop::quit);
  loop.exec();
}

void ShowDoneNotice() { ShowNotice(QStringLiteral("Wykonano"), 0.5); }

} // namespace velloran
