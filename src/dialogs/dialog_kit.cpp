#include "dialogs/dialog_kit.h"

#include "dialogs/property_sheet.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QWindow>

#include <cmath>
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

namespace {

QLabel *AddLink(QWidget *dialog, const QString &text, int left, int top) {
  auto *label = new QLabel(dialog);
  label->setTextFormat(Qt::RichText);
  label->setText(
      QStringLiteral("<a href=\"#\" style=\"color:#0000ff; text-decoration:underline\">%1</a>")
          .arg(text.toHtmlEscaped()));
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  label->setCursor(Qt::PointingHandCursor);
  label->adjustSize();
  label->move(left, top);
  return label;
}

// Delphi-style Round: halves go to the even neighbour.
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

} // namespace

void AddDialogLinks(TFormRapDlg *dialog) {
  const int top = dialog->height() - 50;
  const int lineHeight = QFontMetrics(dialog->font()).height();
  QLabel *copy = AddLink(dialog, QStringLiteral("Kopiuj"), 20, top);
  copy->setObjectName(QStringLiteral("LCopy"));
  QObject::connect(copy, &QLabel::linkActivated, dialog, [dialog] { dialog->LCopyClick(); });
  QLabel *save =
      AddLink(dialog, QStringLiteral("Zapisz ..."), 20, RoundHalfEven(1.5 * lineHeight) + top);
  save->setObjectName(QStringLiteral("LSave"));
  QObject::connect(save, &QLabel::linkActivated, dialog, [dialog] { dialog->LSaveClick(); });
}

} // namespace velloran
