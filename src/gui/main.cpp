#include "core/MainState.h"
#include "gui/MainWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Cantavo"));
  MainState state;
  MainWindow window(state);
  window.resize(604, 634);  // 9060 by 9510 twips at 96 dots per inch
  window.show();
  return app.exec();
}
