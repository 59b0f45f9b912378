// Progress of a long command on the GUI thread, with "Anuluj". The program has one
// thread: the work itself calls Step now and then, and while the dialog is up each call
// also lets the window system in (painting, the button, window messages), as the notice
// window does while it waits. The dialog is application-modal, so no other command can
// start meanwhile.
#pragma once

#include "support/progress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace velloran {

class ProgressDialog : public ProgressMonitor {
public:
  /// The usual wait before the dialog appears: shorter work shows only the hourglass.
  static constexpr int kDefaultDelayMs = 1000;

  /// Nothing is shown yet; the clock starts now. A visible `owner` going hidden meanwhile
  /// (its window closed, e.g. by a window message) counts as a cancel.
  ProgressDialog(const QString &caption, const QString &text, QWidget *owner = nullptr,
                 int delayMs = kDefaultDelayMs);
  ~ProgressDialog() override;
  ProgressDialog(const ProgressDialog &) = delete;
  ProgressDialog &operator=(const ProgressDialog &) = delete;

  /// Shows the dialog once the delay has passed, moves its bar and processes pending
  /// events (at most every few dozen milliseconds). False once the user has cancelled.
  bool Step(std::uint64_t done, std::uint64_t total) override;

  bool Cancelled() const { return cancelled_; }
  /// The dialog while it is shown (tests press its button), else nullptr.
  QProgressDialog *Dialog() const { return dialog_.get(); }

private:
  void Show();

  QString caption_, text_;
  QPointer<QWidget> owner_;
  int delayMs_;
  QElapsedTimer sinceStart_, sinceEvents_;
  std::unique_ptr<QProgressDialog> dialog_;
  bool cancelled_ = false;
};

} // namespace velloran
