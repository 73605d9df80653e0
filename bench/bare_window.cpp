// The peer of the start-up and memory figures: the least a Qt Widgets program
// with what the window shows at start (one text view and a tray icon) costs.
#include <QApplication>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QPlainTextEdit view;
  view.resize(420, 520);
  view.show();
  QPixmap icon(22, 22);
  icon.fill(Qt::darkBlue);
  QSystemTrayIcon tray{QIcon(icon)};
  tray.show();
  return app.exec();
}
