#pragma once
// The main window `MainWindow`: shows MainState (the lyrics view, the caption,
// the pointer, the menu marks) and routes its events to the handlers of the
// same names. It owns the state and the real services.

#include "app/SearchDialogOpener.h"
#include "app/ShellWindow.h"
#include "app/StartUp.h"
#include "core/MainState.h"
#include "core/Services.h"
#include "extractors/PageFetch.h"
#include "gui/QtMessageBox.h"
#include "gui/SingleInstance.h"
#include "gui/TrayIcon.h"
#include "gui/WaitingPageFetcher.h"
#include "sources/LrclibSource.h"
#include "store/LyricsStore.h"
#include "store/SettingsStore.h"
#include "web/Downloader.h"
#include "web/WebBrowser.h"

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QPlainTextEdit;
class WindowTitles;

class MainWindow : public QWidget, private ShellWindow, private SearchDialogWindow, private TrayWindow {
  Q_OBJECT
public:
  MainWindow();
  ~MainWindow() override;

  // OnStartUp. EndProgram: another copy runs, and this one is to end unseen.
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
  bool AddTrayIcon() override;
  bool TrayIconExists() const override;
  void RemoveTrayIcon() override;
  void PopupOptionsMenu() override;
  void HoldLyricsView(bool held) override;
  void HideWindow() override;

  // SearchDialogWindow
  void LeaveTopmostBand() override;
  void ShowSearchDialogModal() override;

  // TrayWindow
  void OnTrayIconDoubleClicked() override;
  void OnTrayShowClicked() override;
  void OnTrayExitClicked() override;

  void BuildOptionsMenu();
  void OpenSearchDialog();
  void OnLyricsViewDoubleClicked();
  void OnSearchLyricsClicked();

  // Runs one handler, then shows the state and sets the poll timer as the state says.
  void Route(const std::function<void()>& handler);
  // A handler that comes from outside the user's input (a poll tick, the
  // browser's reports): held back while another handler runs, so that nothing
  // runs in the middle of a walk or under an open menu or box.
  void Deliver(std::function<void()> handler);
  void RunHeldBack();
  void ShowState();
  void SyncTimer();
  void Unload();
  double TwipsPerPixel() const;
  void FitFrameToDesiredSize();

  MainState state_;
  LyricsStore store_;
  SettingsStore settings_;
  WebBrowser browser_;
  Downloader downloader_;
  WebPageFetcher pageFetcher_;
  WaitingPageFetcher fetcher_;
  QtMessageBox messages_;
  std::unique_ptr<WindowTitles> windows_;
  LrclibSource lrclib_;
  Services services_;
  SingleInstance instance_;

  QPlainTextEdit* lyricsView_;
  QString shownText_;  // the view text as last put into or read from the widget
  QMenu* optionsMenu_;
  std::vector<MenuEntry> menuEntries_;
  QPoint menuPosition_;
  QTimer pollTimer_;

  int handlerDepth_ = 0;
  std::deque<std::function<void()>> heldBack_;
  bool tickHeldBack_ = false;
  bool unloaded_ = false;
  std::unique_ptr<TrayIcon> trayIcon_;
  bool viewHadFocus_ = false;

  // The outer frame asked for at start-up, in pixels; the client size is fitted
  // to it once the window manager has told the frame's size.
  QRect desiredFrame_;
  bool frameFitted_ = true;                     // until the start-up asks for a frame
  std::optional<QMargins> frameBeforeShowing_;  // told by the window manager before the first showing
  QTimer frameWatch_;
  int frameWatchesLeft_ = 0;
};
