#include "dialogs/dialog_kit.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFontMetrics>
#include <QScreen>
#include <QWindow>

#include <cstdint>

namespace velloran {

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  int64_t product = static_cast<int64_t>(a) * b;
  int64_t half = (c < 0 ? -static_cast<int64_t>(c) : c) / 2;
  bool negative = (product < 0) != (c < 0);
  int64_t magnitude = (product < 0 ? -product : product) + half;
  int64_t quotient = magnitude / (c < 0 ? -static_cast<int64_t>(c) : c);
  return static_cast<int>(negative ? -quotient : quotient);
}

QSize AverageCharSize(const QFont &font) {
  static const QString letters =
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  QFontMetrics metrics(font);
  return QSize(metrics.horizontalAdvance(letters) / 52, metrics.height());
}

QString ApplicationTitle() { return QGuiApplication::applicationDisplayName(); }

void CentreOnScreen(QWidget *window, int outerHeight) {
  QScreen *screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 800, 600);
  // Creating the platform window first lets the platform report its frame, so that the
  // outer size, not the client size, is centred where the platform can tell.
  window->winId();
  QMargins frame;
  if (QWindow *handle = window->windowHandle()) frame = handle->frameMargins();
  const int outerWidth = window->width() + frame.left() + frame.right();
  if (outerHeight < 0) outerHeight = window->height() + frame.top() + frame.bottom();
  window->move(area.x() + (area.width() - outerWidth) / 2,
               area.y() + (area.height() - outerHeight) / 2);
}

void MovePointerToCentre(QWidget *widget) {
  QCursor::setPos(widget->mapToGlobal(QPoint(widget->width() / 2, widget->height() / 2)));
}

namespace {
int beepCount = 0;
}

void DefaultBeep() {
  ++beepCount;
  QApplication::beep();
}

int DefaultBeepCount() { return beepCount; }

std::vector<QPushButton *>
AddDialogButtons(QDialog *dialog, const std::vector<TDialogButtonKind> &kinds, int defaultIndex) {
  struct Kind {
    const char *caption;
    int result;
  };
  static const Kind table[] = {{"OK", 1}, {"&Nie", 7}, {"Anuluj", 2}, {"&Zamknij", 2}};
  constexpr int width = 75, height = 25, gap = 10;
  const int clientWidth = dialog->width();
  const int top = dialog->height() - height - 20;
  const int count = static_cast<int>(kinds.size());

  std::vector<QPushButton *> buttons;
  for (int i = 0; i < count; ++i) {
    const Kind &kind = table[static_cast<int>(kinds[static_cast<size_t>(i)])];
    auto *button = new QPushButton(QString::fromUtf8(kind.caption), dialog);
    int left;
    if (count == 1)
      left = (clientWidth - width) / 2;
    else if (count == 2)
      left = i == 0 ? clientWidth / 2 - width - gap : clientWidth / 2 + gap;
    else // never asked for; a centred row with the two-button spacing
      left = clientWidth / 2 - (count * width + (count - 1) * 2 * gap) / 2 + i * (width + 2 * gap);
    button->setGeometry(left, top, width, height);
    const int result = kind.result;
    QObject::connect(button, &QPushButton::clicked, dialog,
                     [dialog, result] { dialog->done(result); });
    buttons.push_back(button);
  }
  if (defaultIndex >= 0 && defaultIndex < count) {
    QPushButton *button = buttons[static_cast<size_t>(defaultIndex)];
    button->setDefault(true);
    MovePointerToCentre(button);
  }
  return buttons;
}

} // namespace velloran
