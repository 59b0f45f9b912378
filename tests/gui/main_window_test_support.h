// Shared by the main-window tests: answers the modal dialogs a command opens (message
// boxes, prompts, file and property dialogs) and records what they showed, stands in for
// the desktop's opener, makes windows that stay off the bus, and writes procedure files
// from the fixture writer.
#pragma once

#include "app/main_window.h"
#include "iep_writer.h"
#include "support/files.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct SeenDialog {
  QString kind;    ///< "simple", "message", "prompt", "file", "sheet" or the class name
  QString caption; ///< window title
  QString text;    ///< message or prompt label
  bool masked = false;
};

/// Polls for the active modal window and answers it: message boxes with their first
/// button, prompts with the next queued answer (an empty answer cancels), file dialogs
/// through `onFileDialog`, anything else by closing it.
class ModalWatcher : public QObject {
public:
  ModalWatcher() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
  }

  QList<SeenDialog> seen;
  QStringList answers;
  std::function<void(QFileDialog *)> onFileDialog;

  QStringList Texts() const {
    QStringList out;
    for (const SeenDialog &d : seen)
      out << d.text;
    return out;
  }

private:
  void Poll() {
    QWidget *w = QApplication::activeModalWidget();
    if (!w) return;
    if (handled_.contains(w)) {
      // An answer that did not close the dialog: close it, so the test fails rather
      // than waits for ever.
      if (handled_.value(w).elapsed() > 3000) {
        seen << SeenDialog{QStringLiteral("stuck"), w->windowTitle(), QString(), false};
        handled_[w].start();
        if (auto *dialog = qobject_cast<QDialog *>(w))
          dialog->reject();
        else
          w->close();
      }
      return;
    }
    handled_[w].start();
    // Dialogs live on the stack: a later one may reuse the address.
    QObject::connect(w, &QObject::destroyed, this, [this, w] { handled_.remove(w); });
    SeenDialog d;
    d.caption = w->windowTitle();
    if (auto *box = qobject_cast<QMessageBox *>(w)) {
      d.kind = QStringLiteral("simple");
      d.text = box->text();
      seen << d;
      box->accept();
      return;
    }
    if (auto *files = qobject_cast<QFileDialog *>(w)) {
      d.kind = QStringLiteral("file");
      d.text = files->nameFilters().join(QStringLiteral(";;"));
      seen << d;
      if (onFileDialog)
        onFileDialog(files);
      else
        files->reject();
      return;
    }
    const QString name = w->objectName();
    if (name == QLatin1String("TMessageForm")) {
      d.kind = QStringLiteral("message");
      if (auto *label = w->findChild<QLabel *>(QStringLiteral("Message"))) d.text = label->text();
      seen << d;
      if (auto *b = w->findChild<QPushButton *>()) b->click();
      return;
    }
    if (name == QLatin1String("AskTextForm")) {
      d.kind = QStringLiteral("prompt");
      if (auto *label = w->findChild<QLabel *>(QStringLiteral("Prompt"))) d.text = label->text();
      auto *edit = w->findChild<QLineEdit *>(QStringLiteral("Edit"));
      d.masked = edit && edit->echoMode() == QLineEdit::Password;
      seen << d;
      const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
      if (edit) edit->setText(answer);
      if (auto *b = w->findChild<QPushButton *>(answer.isEmpty() ? QStringLiteral("Cancel")
                                                                 : QStringLiteral("OK")))
        b->click();
      return;
    }
    d.kind = name == QLatin1String("TFormRapDlg")
                 ? QStringLiteral("sheet")
                 : QString::fromLatin1(w->metaObject()->className());
    // A property sheet is known by its first row, as name=value.
    if (auto *grid = w->findChild<QTableWidget *>())
      if (grid->rowCount() > 0 && grid->item(0, 0) && grid->item(0, 1))
        d.text = grid->item(0, 0)->text() + QLatin1Char('=') + grid->item(0, 1)->text();
    seen << d;
    if (auto *dialog = qobject_cast<QDialog *>(w))
      dialog->reject();
    else
      w->close();
  }

  QTimer timer_;
  QHash<QWidget *, QElapsedTimer> handled_;
};

/// Chooses a file in a non-native file dialog as a user typing its path would, and accepts.
/// (selectFile() leaves the name field alone while the field has the focus, and the dialog
/// then accepts nothing.)
inline void ChooseFile(QFileDialog *dialog, const QString &path) {
  if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
    edit->setText(path);
  else
    dialog->selectFile(path);
  static_cast<QDialog *>(dialog)->accept();
}

/// Records what a command asked the desktop to open, instead of opening it.
class FakeOpener : public velloran::ShellOpener {
public:
  bool Open(const std::string &path) override {
    opened.push_back(path);
    return true;
  }
  std::vector<std::string> opened;
};

/// A window started with these command-line arguments that shows at once, listens to no
/// bus and keeps its temp folder under home.
inline velloran::MainWindowOptions QuietWindowOptions(const QStringList &arguments,
                                                      const QString &home) {
  velloran::MainWindowOptions options;
  options.arguments = arguments;
  options.animate = false;
  options.listenToWindowMessages = false;
  options.documentsFolder = home;
  return options;
}

/// The same on the procedure at path.
inline velloran::MainWindowOptions QuietWindowOptions(const QString &path, const QString &home) {
  return QuietWindowOptions(QStringList{path}, home);
}

/// The file's bytes, or "<missing>" when it cannot be read.
inline QByteArray ReadAll(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

/// Writes a procedure file and returns its path.
inline QString WriteProcedure(const QString &path, const velloran::fixture::Description &d) {
  velloran::fixture::WriteIepFile(d, path.toStdString());
  return path;
}

} // namespace testing_support
