#pragma once
#include "app/SearchDialogHandlers.h"

#include <QDialog>
#include <functional>

struct MainState;
struct Services;
class QLineEdit;
class QPushButton;

// The search dialog: a view of its form and a router of its events to
// the handlers of the same names. Modal; made afresh for every opening.
class SearchDialog : public QDialog {
  Q_OBJECT
public:
  // `stateShown` is called after every handler that may change the main
  // window's state, so that the window shows it and its poll timer follows.
  SearchDialog(MainState& state, Services& services, QWidget& mainWindow, std::function<void()> stateShown);

  // Loads the form over the main window and runs the dialog until it closes.
  void Run();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
  // The window frame's close, and any other close that is neither button.
  void reject() override;

private:
  void OnSearchClicked();
  void OnCancelClicked();
  void ShowForm();
  void CloseWhenUnloaded();

  MainState& state_;
  Services& services_;
  QWidget& mainWindow_;
  std::function<void()> stateShown_;
  SearchForm form_;
  QLineEdit* searchEdit_;
  QPushButton* cancelButton_;
  QPushButton* searchButton_;
};
