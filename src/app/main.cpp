// Program entry of the viewer: the support units' start-up, the window message names,
// the application title, the main window, the event loop; the settings are written back
// after the window is gone.
//
// VELLORAN_STARTUP_REPORT=<file> makes the viewer write what it showed after start-up
// (caption, visible controls, status text, node count, milliseconds from start to the
// painted tree) as JSON to that file and end; the start-up benchmark and the tests of the
// self-contained viewer read it.
#include "app/application_end.h"
#include "app/desktop_setup.h"
#include "app/main_window.h"
#include "app/window_messages.h"
#include "dialogs/dialog_kit.h"
#include "dialogs/message_dialog.h"
#include "support/error.h"
#include "support/qt_platform.h"
#include "support/settings.h"
#include "tree/tree_view.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

namespace {

void WriteStartupReport(const velloran::TForm1 &window, qint64 elapsedMs, const QString &path) {
  QJsonObject report;
  report.insert(QStringLiteral("caption"), window.windowTitle());
  const QAction *open = window.findChild<QAction *>(QStringLiteral("TBOtworz"));
  report.insert(QStringLiteral("openVisible"), open && open->isVisible());
  report.insert(QStringLiteral("statusBarVisible"), window.statusBar()->isVisible());
  report.insert(QStringLiteral("statusText"), window.StatusText());
  report.insert(QStringLiteral("filePath"), window.FilePath());
  report.insert(QStringLiteral("payload"), window.PayloadMode());
  report.insert(QStringLiteral("nodes"), window.OpenProcedure().Tree.Count());
  report.insert(QStringLiteral("startupMs"), elapsedMs);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    file.write(QJsonDocument(report).toJson(QJsonDocument::Indented));
}

} // namespace

int main(int argc, char **argv) {
  QElapsedTimer sinceStart;
  sinceStart.start();
  QApplication app(argc, argv);
  velloran::SetUpDesktopApplication();

  velloran::InstallQtPlatformServices();
  velloran::SupportUnits support; // error log name, data folder, settings; writes them at exit
  velloran::RegisterWindowMessages();

  const QString reportPath = qEnvironmentVariable("VELLORAN_STARTUP_REPORT");
  velloran::MainWindowOptions options;
  options.executablePath = QCoreApplication::applicationFilePath();
  options.arguments = QCoreApplication::arguments().mid(1);
  options.animate = reportPath.isEmpty();
  options.placementSettings = &velloran::Settings();

  int rc = 0;
  {
    velloran::TForm1 window(options);
    try {
      window.FormCreate();
    } catch (const velloran::SilentAbort &) {
    } catch (const std::exception &e) {
      // What escapes start-up gets the platform's own report, and the window stays.
      QMessageBox::critical(nullptr, velloran::ApplicationTitle(), velloran::FailureText(e));
    }
    if (!reportPath.isEmpty()) {
      // Once the event loop has painted the window, the tree is on screen.
      QTimer::singleShot(0, &window, [&] {
        window.Tree()->viewport()->repaint();
        WriteStartupReport(window, sinceStart.elapsed(), reportPath);
        QCoreApplication::quit();
      });
    }
    // A close or terminate message (or a wrong password) during start-up has ended the
    // program before its event loop could start.
    if (!velloran::ApplicationEnding()) rc = QApplication::exec();
  }
  return rc;
}
