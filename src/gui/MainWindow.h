#pragma once
// The main window: shows MainState (the lyrics view, the caption, the pointer,
// the menu marks) and routes its events to their handlers, in the order the
// handler queue keeps. It owns the state; the services are lent by main().

#include "app/HandlerQueue.h"
#include "app/OptionsMenuRows.h"
#include "app/SearchDialogOpener.h"
#include "app/ShellWindow.h"
#include "app/StartUp.h"
#include "app/WindowKeys.h"
#include "core/MainState.h"
#include "gui/SingleInstance.h"
#include "gui/TrayIcon.h"
#include "gui/X11Frame.h"

#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class SyncedLyricsFollower;
struct DesktopServices;

class MainWindow : public QWidget, private ShellWindow, private SearchDialogWindow, private TrayWindow {
  Q_OBJECT
public:
  explicit MainWindow(DesktopServices& services);
  ~MainWindow() override;

  // The start-up. EndProgram: another copy runs, and this one is to end unseen.
  StartUpOutcome Load();

  // Brings the window back in its normal state and in front (asked by a second copy).
  void ComeForward();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  struct MenuEntry {
    QAction* action;
    MenuItem MainState::*item;  // its check mark and enabled state; null when it has none
    std::function<void()> command;
  };

  // ShellWindow
  bool PreviousInstance() override;
  void CallPreviousInstanceForward() override;
  void ShowInformation(const QString& title, const QString& text) override;
  void SetGeometry(GeometryKey key, float twips) override;
  float Geometry(GeometryKey key) const override;
  void SetTopmost(bool topmost) override;
  void AddTrayIcon() override;
  bool TrayIconExists() const override;
  void RemoveTrayIcon() override;
  void PopupOptionsMenu() override;
  void HoldLyricsView(bool held) override;
  void HideWindow() override;
  void ShowHiddenWindow() override;

  // SearchDialogWindow
  void LeaveTopmostBand() override;
  void ShowSearchDialogModal() override;

  // TrayWindow
  void OnTrayIconDoubleClicked() override;
  void OnTrayShowClicked() override;
  void OnTrayExitClicked() override;

  // Construction, step by step.
  void createWindowFrame();
  void createLyricsView();
  void createOptionsMenu();
  void createPollTimer();
  void connectServices();
  void AfterFirstShow();

  std::function<void()> CommandOf(MenuCommand command);
  void OpenSearchDialog();
  void OnLyricsViewDoubleClicked();
  void OnSearchLyricsClicked();
  void RunKeyCommand(KeyCommand command);

  void ShowState();
  void SyncTimer();
  void Unload();
  double TwipsPerScreenPixel() const;

  MainState state_;
  DesktopServices& desktop_;
  SingleInstance instance_;
  HandlerQueue handlers_;

  QPlainTextEdit* lyricsView_ = nullptr;
  QLabel* walkStatus_ = nullptr;            // under the view while a walk waits for its pages
  SyncedLyricsFollower* synced_ = nullptr;  // owned by the lyrics view
  QString shownText_;                       // the view text as last put into or read from the widget
  QMenu* optionsMenu_ = nullptr;
  std::vector<MenuEntry> menuEntries_;
  QPoint menuPosition_;
  QTimer pollTimer_;
  bool tickHeldBack_ = false;
  std::unique_ptr<TrayIcon> trayIcon_;
  bool trayIconDue_ = false;  // asked for before the window was first shown
  TrayWatch trayWatch_;
  bool shown_ = false;  // the window has been shown once
  bool viewHadFocus_ = false;
  FrameFitter frame_;
};
