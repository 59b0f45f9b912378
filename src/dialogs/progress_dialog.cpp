#include "dialogs/progress_dialog.h"

#include "dialogs/dialog_kit.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QWidget>

#include <climits>

namespace velloran {

namespace {
// Often enough for the button and painting to feel immediate, seldom enough that the
// work is not slowed by the event processing.
constexpr int kEventsEveryMs = 30;
constexpr int kBarSteps = 1000;
} // namespace

ProgressDialog::ProgressDialog(const QString &caption, const QString &text, QWidget *owner,
                               int delayMs)
    : caption_(caption), text_(text), owner_(owner), delayMs_(delayMs) {
  // Only a window closed while the work runs means "stop"; one never shown does not.
  if (owner_ && !owner_->isVisible()) owner_ = nullptr;
  sinceStart_.start();
}

ProgressDialog::~ProgressDialog() {
  if (dialog_) QGuiApplication::restoreOverrideCursor();
}

void ProgressDialog::Show() {
  // Built only now: QProgressDialog would otherwise decide by itself when to appear.
  dialog_ = std::make_unique<QProgressDialog>(text_, QStringLiteral("Anuluj"), 0, kBarSteps);
  dialog_->setObjectName(QStringLiteral("ProgressDialog"));
  dialog_->setWindowTitle(caption_);
  dialog_->setWindowModality(Qt::ApplicationModal);
  dialog_->setAutoReset(false);
  dialog_->setAutoClose(false);
  dialog_->setMinimumDuration(INT_MAX);
  dialog_->setMinimumWidth(360);
  QObject::connect(dialog_.get(), &QProgressDialog::canceled, [this] { cancelled_ = true; });
  dialog_->adjustSize();
  CentreOnScreen(dialog_.get());
  IgnoreEarlyPresses(dialog_.get());
  dialog_->show();
  // Over the hourglass of the command: the button must look pressable.
  QGuiApplication::setOverrideCursor(Qt::BusyCursor);
}

bool ProgressDialog::Step(std::uint64_t done, std::uint64_t total) {
  if (cancelled_) return false;
  if (owner_ && !owner_->isVisible()) {
    cancelled_ = true;
    return false;
  }
  if (!dialog_) {
    if (sinceStart_.elapsed() < delayMs_) return true;
    Show();
  } else if (sinceEvents_.isValid() && sinceEvents_.elapsed() < kEventsEveryMs) {
    return true;
  }
  const int value = total == 0 ? 0 : static_cast<int>(std::min(done, total) * kBarSteps / total);
  dialog_->setValue(value);
  QCoreApplication::processEvents();
  sinceEvents_.start();
  return !cancelled_;
}

} // namespace velloran
