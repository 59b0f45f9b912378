/*
 * Supplies dialog helpers that share one piece of state: the frame margins the window manager last
 * reported. FrameWatch attaches once per top-level window, waits for its first exposure, records
 * the frame and runs the queued callbacks. CentreOnScreen and MovePointerToCentre queue such
 * callbacks to correct a placement made with a guessed frame. EarlyPressFilter swallows early
 * presses on a freshly shown dialog, and AddDialogButtons lays out the bottom row and sets the
 * default button.
 */
#include "dialogs/dialog_kit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QStyleHints>
#include <QWindow>

#include <cstdint>

namespace velloran {

// Rounds on magnitudes, then applies the sign. 7 * 1 / 2 gives (7 + 1) / 2 = 4, and -7 * 1 / 2
// gives -4, so halves move away from zero. A zero divisor returns -1.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  int64_t product = static_cast<int64_t>(a) * b;
  int64_t half = (c < 0 ? -static_cast<int64_t>(c) : c) / 2;
  bool negative = (product < 0) != (c < 0);
  int64_t magnitude = (product < 0 ? -product : product) + half;
  int64_t quotient = magnitude / (c < 0 ? -static_cast<int64_t>(c) : c);
  return static_cast<int>(negative ? -quotient : quotient);
}

// Integer division by the 52 letters: a total advance of 364 pixels gives a width of 7.
QSize AverageCharSize(const QFont &font) {
  static const QString letters =
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  QFontMetrics metrics(font);
  return QSize(metrics.horizontalAdvance(letters) / 52, metrics.height());
}

QString ApplicationTitle() { return QStringLiteral("Velloran"); }

namespace {

QMargins lastFrame;

// Follows a top-level window to its first exposure: by then the window manager has put
// it into its frame, and the frame can be read.
class FrameWatch : public QObject {
public:
  // Reuses a watch already among the window's children, so callbacks from several callers share
  // one filter and run at the same exposure.
  static FrameWatch *Of(QWidget *window) {
    for (QObject *child : window->children())
      if (auto *watch = dynamic_cast<FrameWatch *>(child)) return watch;
    return new FrameWatch(window);
  }
  void Add(std::function<void(const QMargins &)> settled) {
    settled_.push_back(std::move(settled));
  }

protected:
  // Passes through every event other than the handle's own exposure. A null frame does not
  // overwrite lastFrame. setParent(nullptr) hides this watch from Of, so a callback that calls
  // WhenFramed gets a fresh one. deleteLater keeps the object alive while this handler is still
  // running.
  bool eventFilter(QObject *watched, QEvent *event) override {
    QWindow *handle = window_->windowHandle();
    if (event->type() != QEvent::Expose || watched != handle || !handle->isExposed()) return false;
    handle->removeEventFilter(this);
    const QMargins frame = handle->frameMargins();
    if (!frame.isNull()) lastFrame = frame;
    const auto settled = std::move(settled_);
    setParent(nullptr);
    deleteLater();
    for (const auto &call : settled)
      call(frame);
    return false;
  }

private:
  explicit FrameWatch(QWidget *window) : QObject(window), window_(window) {
    // winId() creates the native window, so windowHandle() exists before the filter is installed.
    window->winId();
    window->windowHandle()->installEventFilter(this);
  }

  QWidget *window_;
  std::vector<std::function<void(const QMargins &)>> settled_;
};

QPoint CentreOf(const QWidget *widget) {
  return widget->mapToGlobal(QPoint(widget->width() / 2, widget->height() / 2));
}

// Drops presses on one dialog's buttons and links from its showing until the double-click
// interval is over.
class EarlyPressFilter : public QObject {
public:
  explicit EarlyPressFilter(QWidget *dialog) : QObject(dialog), dialog_(dialog) {
    dialog->installEventFilter(this);
  }

protected:
  // The dialog's Show starts the clock and installs the filter application-wide, because presses
  // are delivered to the child widgets. The first press after the interval removes that
  // application filter. A release is swallowed only after a swallowed press, so a button never
  // sees a release without its press.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == dialog_ && event->type() == QEvent::Show) {
      shown_.start();
      qApp->installEventFilter(this);
      return false;
    }
    if (!shown_.isValid()) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (!OnDialog(watched)) return false;
      if (shown_.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
        dropping_ = true;
        return true;
      }
      qApp->removeEventFilter(this);
      return false;
    case QEvent::MouseButtonRelease:
      if (!dropping_ || !OnDialog(watched)) return false;
      dropping_ = false;
      return true;
    default:
      return false;
    }
  }

private:
  // Counts only buttons and labels whose top-level window is this dialog.
  bool OnDialog(QObject *watched) const {
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != dialog_) return false;
    return qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLabel *>(widget);
  }

  QWidget *dialog_;
  QElapsedTimer shown_;
  bool dropping_ = false;
};

} // namespace

QMargins LastFrameMargins() { return lastFrame; }

void WhenFramed(QWidget *window, std::function<void(const QMargins &)> settled) {
  FrameWatch::Of(window)->Add(std::move(settled));
}

// With no primary screen, an 800 x 600 area is used. On a 1920-wide screen, a 400-wide client with
// 1-pixel side borders is 402 wide outside, so the frame's left edge goes to 759 and the client's
// to 760.
void CentreOnScreen(QWidget *window, int outerHeight) {
  QScreen *screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 800, 600);
  window->winId();
  const bool shown = window->isVisible();
  QMargins frame = window->windowHandle()->frameMargins();
  // Until the window manager has framed the window, the frame it gave the last one stands
  // in, as it will most likely frame this one alike.
  if (!shown && frame.isNull() && !(window->windowFlags() & Qt::FramelessWindowHint))
    frame = lastFrame;
  const int outerWidth = window->width() + frame.left() + frame.right();
  const int height =
      outerHeight >= 0 ? outerHeight : window->height() + frame.top() + frame.bottom();
  const QPoint frameTopLeft(area.x() + (area.width() - outerWidth) / 2,
                            area.y() + (area.height() - height) / 2);
  // Placed by its client area: whether Qt's move() means the frame or the client area
  // depends on what Qt has learnt of the frame so far.
  window->setGeometry(QRect(frameTopLeft + QPoint(frame.left(), frame.top()), window->size()));
  if (shown) return;
  // Keeps the frame used now and re-centres only if the real one differs. By then the window is
  // visible, so the second call queues nothing more.
  WhenFramed(window, [window, outerHeight, frame](const QMargins &real) {
    if (real != frame) CentreOnScreen(window, outerHeight);
  });
}

// The QPointer makes the later callback do nothing if the widget is gone by the time the window is
// framed.
void MovePointerToCentre(QWidget *widget) {
  const QPoint placed = CentreOf(widget);
  QCursor::setPos(placed);
  QWidget *window = widget->window();
  if (window->isVisible()) return;
  WhenFramed(window, [target = QPointer<QWidget>(widget), placed](const QMargins &) {
    // Centring by the real frame may have moved the window; the pointer goes with it
    // unless the user has moved it meanwhile.
    if (target && QCursor::pos() == placed) QCursor::setPos(CentreOf(target));
  });
}

// The filter is a child object of the dialog, so it is deleted with it.
void IgnoreEarlyPresses(QWidget *dialog) { new EarlyPressFilter(dialog); }

namespace {
int beepCount = 0;
}

// Counts every call, whether or not the platform actually makes a sound.
void DefaultBeep() {
  ++beepCount;
  QApplication::beep();
}

int DefaultBeepCount() { return beepCount; }

// The table is indexed by the enum's value, so its order must match TDialogButtonKind. Cancel and
// Close both end the dialog with result 2. The buttons' top sits 45 pixels above the client
// bottom.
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
    // In a 300-wide client, one button sits at 112; two sit at 65 and 160. Three start at 150 -
    // 265 / 2 = 18 and step by 95: 18, 113 and 208.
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
  // An out-of-range defaultIndex leaves no default button and does not move the pointer.
  if (defaultIndex >= 0 && defaultIndex < count) {
    QPushButton *button = buttons[static_cast<size_t>(defaultIndex)];
    button->setDefault(true);
    MovePointerToCentre(button);
  }
  return buttons;
}

} // namespace velloran
