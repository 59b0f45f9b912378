// Drives modal dialogs from a test: a poll that acts on the first matching dialog once it
// is up, and gives up (closing whatever is modal) so that a failure cannot hang the run.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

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

} // namespace testing_support
