// Program entry of the viewer.
#include <QApplication>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velloran"));
  return 0;
}
