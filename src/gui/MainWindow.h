#pragma once
#include "core/MainState.h"

#include <QMainWindow>

class QPlainTextEdit;

// The main window: a view of MainState and a router of its events.
class MainWindow : public QMainWindow {
  Q_OBJECT
public:
  explicit MainWindow(MainState& state);

  // Shows the state: view text (LF in the widget, CR LF in kjelde), caption, pointer.
  void ShowState();

private:
  MainState& state_;
  QPlainTextEdit* kjelde_;
};
