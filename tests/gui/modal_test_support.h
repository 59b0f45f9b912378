// Drives modal dialogs from a test: a poll that acts on the first matching dialog once it
// is up, and gives up (closing whatever is modal) so that a failure cannot hang the run.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>

namespace testing_support {

/// Runs act on the first modal dialog that match accepts; after five seconds without one,
/// closes whatever is modal and warns.
inline void WhenModal(std::function<bool(QWidget *)> match, std::function<void(QWidget *)> act) {
  auto *timer = new QTimer;
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QObject::connect(timer, &QTimer::timeout, [=] {
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && match(modal)) {
      timer->stop();
      timer->deleteLater();
      act(modal);
    } else if (clock->elapsed() > 5000) {
      timer->stop();
      timer->deleteLater();
      if (modal) modal->close();
      qWarning("no matching modal dialog appeared");
    }
  });
  timer->start(10);
}

/// The text prompts of AskText, AskValue and AskPassword.
inline bool IsPrompt(QWidget *w) { return w->objectName() == QLatin1String("AskTextForm"); }

/// Where the window manager has put a window's outer frame. (QWidget::frameGeometry() may
/// still hold what Qt knew before the window was framed.)
inline QRect OuterFrame(const QWidget *w) { return w->windowHandle()->frameGeometry(); }

/// True once the window's outer frame is centred on the screen, with outerHeight standing
/// in for the frame's height when given; waits up to a second for the window manager.
inline bool WaitUntilCentred(const QWidget *w, int outerHeight = -1) {
  const QRect screen = w->screen()->geometry();
  return QTest::qWaitFor(
      [&] {
        const QRect f = OuterFrame(w);
        const int height = outerHeight < 0 ? f.height() : outerHeight;
        return f.x() == (screen.width() - f.width()) / 2 && f.y() == (screen.height() - height) / 2;
      },
      1000);
}

/// Dialogs drop the presses of their first double-click interval. A short interval keeps
/// the waits below short; double clicks that tests send are double clicks whatever it is.
inline void UseShortDoubleClickInterval() {
  QGuiApplication::styleHints()->setMouseDoubleClickInterval(150);
}

/// A test that clicks a dialog with the mouse waits out its early presses first.
inline void WaitOutEarlyPresses() {
  QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

} // namespace testing_support
