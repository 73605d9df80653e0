#include "gui/MainWindow.h"

#include "app/OptionsMenu.h"
#include "app/OptionsMenuRows.h"
#include "app/SyncedView.h"
#include "app/WindowEvents.h"
#include "app/WindowKeys.h"
#include "gui/DesktopServices.h"
#include "gui/SearchDialog.h"
#include "gui/SyncedLyricsFollower.h"
#include "gui/Twips.h"
#include "lookup/LrclibLyrics.h"
#include "lookup/PollPlayer.h"
#include "lookup/ResultWalk.h"
#include "lookup/ResultsCollection.h"
#include "lookup/SaveLyrics.h"
#include "players/MprisBus.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWindow>

namespace {
using namespace Qt::Literals::StringLiterals;

// The client area the window opens with, 9060 by 9510 twips at 96 dots per
// inch, until the start-up applies the stored or default geometry.
constexpr QSize kInitialClientSize(604, 634);

QString ShownText(const QString& text) {
  QString shown = text;
  return shown.replace("\r\n"_L1, "\n"_L1);
}
}  // namespace

MainWindow::MainWindow(DesktopServices& services)
    : desktop_(services),
      handlers_({[this] {
                   ShowState();
                   SyncTimer();
                 },
                 [this] { QTimer::singleShot(0, this, [this] { handlers_.RunNextHeldBack(); }); }}),
      trayWatch_([this](bool available) {
        handlers_.Deliver([this, available] { OnTrayAvailabilityChanged(available, *this); });
      }),
      frame_(*this, QRect(QPoint(0, 0), kInitialClientSize)) {
  desktop_.messages.SetOwner(this);
  createWindowFrame();
  // The native window exists from the start, so that "Always on top" is only
  // ever a change of its state and never a new window, and so that the window
  // manager can be asked about its frame before it is shown: asked first, it
  // answers while the rest of the window is made.
  createWinId();
  frame_.AskFrameBeforeShowing();
  createLyricsView();
  createOptionsMenu();
  createPollTimer();
  connectServices();
  ShowState();
}

// Sizable, with a minimize button and no maximize button.
void MainWindow::createWindowFrame() {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  // The light grey behind the view on a light palette; a dark palette keeps
  // its own window colour, so that text drawn on it in the palette's light
  // text colour stays readable.
  QPalette background = palette();
  if (background.color(QPalette::Window).lightness() >= 128) {
    background.setColor(QPalette::Window, QColor(224, 224, 224));
    setPalette(background);
  }
  setAutoFillBackground(true);
  resize(kInitialClientSize);
}

void MainWindow::createLyricsView() {
  lyricsView_ = new QPlainTextEdit(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(lyricsView_);
  walkStatus_ = new QLabel(this);
  walkStatus_->setContentsMargins(4, 2, 4, 2);
  walkStatus_->hide();
  layout->addWidget(walkStatus_);
  lyricsView_->document()->setDocumentMargin(8);  // the text not right against the frame
  lyricsView_->setContextMenuPolicy(Qt::PreventContextMenu);
  lyricsView_->viewport()->installEventFilter(this);
  lyricsView_->installEventFilter(this);
  synced_ = new SyncedLyricsFollower(*lyricsView_, state_, desktop_.store);
  // Every edit flows into the state at once, so that every handler reads it.
  connect(lyricsView_, &QPlainTextEdit::textChanged, this, [this] {
    state_.lyricsView.text = lyricsView_->toPlainText().replace(u'\n', "\r\n"_L1);
    shownText_ = state_.lyricsView.text;
    synced_->OnTyped();
    synced_->Update(desktop_.services.mpris.chosenOwner);
  });
}

void MainWindow::createPollTimer() {
  pollTimer_.setInterval(PollTimer::kIntervalMs);
  connect(&pollTimer_, &QTimer::timeout, this, [this] {
    synced_->OnTick();
    if (tickHeldBack_) return;  // ticks that could not run yet make one, as a timer's do
    tickHeldBack_ = true;
    handlers_.Deliver([this] {
      tickHeldBack_ = false;
      if (state_.pollTimer.enabled) OnPollTick(state_, desktop_.services);
    });
  });
}

// The services' reports and the desktop's requests come from outside the
// user's input: each waits for the handler that runs.
void MainWindow::connectServices() {
  Services& services = desktop_.services;
  desktop_.browser.SetDocumentCompleteHandler([this, &services](const void* source, const QString& address) {
    handlers_.Deliver(
        [this, &services, source, address] { OnResultsPageComplete(state_, services, source, address); });
  });
  desktop_.browser.SetNavigateErrorHandler(
      [this](const QString&, const QString&) { handlers_.Deliver([this] { OnResultsPageFailed(state_); }); });
  desktop_.lrclib.SetAnswerHandler([this, &services](const LrclibAnswer& answer) {
    handlers_.Deliver([this, &services, answer] { OnLrclibAnswer(state_, services, answer); });
  });
  services.mpris.SetPlayersHandler([this, &services](const QList<MprisPlayer>& players) {
    handlers_.Deliver([this, &services, players] { OnMprisPlayersRead(state_, services, players); });
  });
  desktop_.fetcher.SetPageArrivedHandler(
      [this, &services] { handlers_.Deliver([this, &services] { OnWalkPageArrived(state_, services); }); });
  connect(&instance_, &SingleInstance::ComeForwardAsked, this, &MainWindow::ComeForward);
  // Any other way out of the program (the session ending) unloads the window too.
  connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindow::Unload);
}

// The bus reader outlives the window.
MainWindow::~MainWindow() { desktop_.services.mpris.SetPlayersHandler({}); }

StartUpOutcome MainWindow::Load() {
  StartUpOutcome outcome = StartUpOutcome::ShowWindow;
  handlers_.Run([&] { outcome = OnStartUp(state_, desktop_.services, *this); });
  return outcome;
}

void MainWindow::ComeForward() {
  if (handlers_.Closed()) return;
  showNormal();
  raise();
  activateWindow();
}

void MainWindow::createOptionsMenu() {
  optionsMenu_ = new QMenu(this);
  auto add = [this](QMenu* menu, const QString& caption, MenuItem MainState::*item, bool checkable,
                    std::function<void()> command) {
    QAction* action = menu->addAction(caption);
    action->setCheckable(checkable);
    menuEntries_.push_back({action, item, std::move(command)});
  };
  for (const OptionsMenuRow& row : OptionsMenuRows()) {
    switch (row.kind) {
      case OptionsMenuRow::Kind::Separator:
        optionsMenu_->addSeparator();
        break;
      case OptionsMenuRow::Kind::Command:
        add(optionsMenu_, row.caption, row.item, row.checkable, CommandOf(row.command));
        break;
      case OptionsMenuRow::Kind::PlayerMenu: {
        QMenu* playerMenu = optionsMenu_->addMenu(row.caption);
        // One player at most: the items show as a choice of one (the marks
        // themselves come from the state, as every mark does).
        auto* players = new QActionGroup(playerMenu);
        for (const PlayerRow& player : PlayerRows()) {
          add(playerMenu, player.word, player.item, true,
              [this, &player] { OnPlayerItemClicked(state_, desktop_.settings, player); });
          players->addAction(menuEntries_.back().action);
        }
        break;
      }
    }
  }
}

std::function<void()> MainWindow::CommandOf(MenuCommand command) {
  switch (command) {
    case MenuCommand::SearchLyrics:
      return [this] { OnSearchLyricsClicked(); };
    case MenuCommand::NextResult:
      return [this] { OnNextResultClicked(state_, desktop_.services); };
    case MenuCommand::SaveLyrics:
      return [this] { OnSaveLyricsClicked(desktop_.store, state_, desktop_.messages); };
    case MenuCommand::DetectSongs:
      return [this] { OnDetectSongsClicked(state_, desktop_.settings); };
    case MenuCommand::OnlineMode:
      return [this] { OnOnlineModeClicked(state_, desktop_.services); };
    case MenuCommand::UseLrclib:
      return [this] { OnUseLrclibClicked(state_, desktop_.settings); };
    case MenuCommand::SyncedLyrics:
      return [this] { OnSyncedLyricsClicked(state_, desktop_.settings); };
    case MenuCommand::LyricsEarlier:
      return [this] { synced_->MoveLyrics(+1, desktop_.messages); };
    case MenuCommand::LyricsLater:
      return [this] { synced_->MoveLyrics(-1, desktop_.messages); };
    case MenuCommand::AlwaysOnTop:
      return [this] { OnAlwaysOnTopClicked(state_, desktop_.settings, *this); };
    case MenuCommand::Help:
      break;
  }
  return [this] { OnHelpClicked(*this); };
}

void MainWindow::OpenSearchDialog() { RunSearchDialogOpener(desktop_.services, *this); }

void MainWindow::LeaveTopmostBand() { SetTopmost(false); }

// While the dialog is open the handler that opened it is still running, so
// poll ticks and browser reports wait until it has closed.
void MainWindow::ShowSearchDialogModal() {
  SearchDialog dialog(state_, desktop_.services, *this, [this] {
    ShowState();
    SyncTimer();
  });
  dialog.Run();
}

void MainWindow::OnLyricsViewDoubleClicked() { OpenSearchDialog(); }

void MainWindow::OnSearchLyricsClicked() { OpenSearchDialog(); }

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lyricsView_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (const std::optional<KeyCommand> command = KeyCommandOf(key->key(), key->modifiers())) {
      RunKeyCommand(*command);
      return true;
    }
  }
  if (watched == lyricsView_->viewport() &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A second right press soon after the first comes as a double click; it
    // is a press all the same.
    if (mouse->button() == Qt::RightButton) {
      menuPosition_ = mouse->globalPosition().toPoint();
      handlers_.Run([this] { OnLyricsViewMouseDown(state_, MouseButton::Right, *this); });
      return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton)
      handlers_.Run([this] { OnLyricsViewDoubleClicked(); });
  }
  return QWidget::eventFilter(watched, event);
}

void MainWindow::RunKeyCommand(KeyCommand command) {
  switch (command) {
    case KeyCommand::OptionsMenu: {
      // At the text cursor, or at the view's corner when the cursor is scrolled out of sight; the
      // menu opens as the right press opens it.
      const QWidget* viewport = lyricsView_->viewport();
      const QPoint cursor = lyricsView_->cursorRect().bottomLeft();
      menuPosition_ = viewport->mapToGlobal(viewport->rect().contains(cursor) ? cursor : QPoint(0, 0));
      handlers_.Run([this] { OnLyricsViewMouseDown(state_, MouseButton::Right, *this); });
      break;
    }
    case KeyCommand::SearchLyrics:
      handlers_.Run([this] { OpenSearchDialog(); });
      break;
    case KeyCommand::Help:
      handlers_.Run([this] { OnHelpClicked(*this); });
      break;
  }
}

void MainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The window manager changes the state whenever it likes, also in the
  // middle of a walk; the handler then runs once the walk is over.
  if (event->type() == QEvent::WindowStateChange)
    handlers_.Deliver([this] { OnResized(isMinimized(), *this); });
}

// The program ends with its window. Qt ends it by itself only when the last
// shown window closes, and the window may be hidden in the tray.
void MainWindow::closeEvent(QCloseEvent* event) {
  Unload();
  event->accept();
  QCoreApplication::quit();
}

// Once shown, the window is checked to sit in its stored frame.
void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  frame_.WindowShown();
  if (shown_) return;
  shown_ = true;
  // This event comes before the window is mapped: the work waits for the
  // event loop, and so runs while the window manager maps the window.
  QTimer::singleShot(0, this, &MainWindow::AfterFirstShow);
}

// Asking the desktop whether it has a notification area takes a few
// milliseconds (a session-bus connection and a question to the X server),
// which the window's first paint does not wait for.
void MainWindow::AfterFirstShow() {
  if (handlers_.Closed()) return;
  X11SendQueuedRequests();
  if (trayIconDue_) trayIcon_ = ::AddTrayIcon(windowIcon(), *this);
  trayIconDue_ = false;
  trayWatch_.Start();
}

// A close in the middle of a walk ends its downloads at once, and the program ends.
void MainWindow::Unload() {
  if (handlers_.Closed()) return;
  handlers_.Close();
  desktop_.fetcher.Cancellation().Cancel();
  desktop_.fetcher.StopDownloadsAhead();
  pollTimer_.stop();
  OnCloseRequested(*this);
  OnShutDown(desktop_.settings, *this);
}

void MainWindow::ShowState() {
  if (state_.lyricsView.text != shownText_) {
    const QSignalBlocker block(lyricsView_);
    lyricsView_->setPlainText(ShownText(state_.lyricsView.text));
    shownText_ = state_.lyricsView.text;
  }
  synced_->Update(desktop_.services.mpris.chosenOwner);
  if (windowTitle() != state_.caption) setWindowTitle(state_.caption);
  lyricsView_->viewport()->setCursor(state_.lyricsView.pointer == PointerShape::Wait ? Qt::WaitCursor
                                                                                     : Qt::IBeamCursor);
  const QString walkStatus = WalkStatusText(state_);
  walkStatus_->setText(walkStatus);
  walkStatus_->setVisible(!walkStatus.isEmpty());
  if (trayIcon_) trayIcon_->SetToolTip(walkStatus.isEmpty() ? u"Cantavo"_s : u"Cantavo: "_s + walkStatus);
  for (const MenuEntry& entry : menuEntries_) {
    if (!entry.item) continue;
    const MenuItem& item = state_.*entry.item;
    entry.action->setEnabled(item.enabled);
    if (entry.action->isCheckable()) entry.action->setChecked(item.checked);
  }
}

void MainWindow::SyncTimer() {
  if (state_.pollTimer.enabled && !pollTimer_.isActive())
    pollTimer_.start();
  else if (!state_.pollTimer.enabled && pollTimer_.isActive())
    pollTimer_.stop();
}

bool MainWindow::PreviousInstance() { return instance_.AnotherCopyRuns(); }

void MainWindow::CallPreviousInstanceForward() { instance_.CallFirstCopyForward(); }

void MainWindow::ShowInformation(const QString& title, const QString& text) {
  desktop_.messages.ShowInformation(title, text);
}

double MainWindow::TwipsPerScreenPixel() const {
  const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
  return TwipsPerPixel(shown ? shown->logicalDotsPerInch() : 0.0);
}

void MainWindow::SetGeometry(GeometryKey key, float twips) {
  const int pixels = FramePixelsFromTwips(twips, TwipsPerScreenPixel());
  QRect frame = frame_.DesiredFrame();
  switch (key) {
    case GeometryKey::Top:
      frame.moveTop(pixels);
      break;
    case GeometryKey::Left:
      frame.moveLeft(pixels);
      break;
    case GeometryKey::Width:
      frame.setWidth(pixels);
      break;
    case GeometryKey::Height:
      frame.setHeight(pixels);
      break;
  }
  frame_.SetDesiredFrame(frame);
}

float MainWindow::Geometry(GeometryKey key) const {
  const QRect frame = frame_.CurrentFrame();
  int pixels = 0;
  switch (key) {
    case GeometryKey::Top:
      pixels = frame.top();
      break;
    case GeometryKey::Left:
      pixels = frame.left();
      break;
    case GeometryKey::Width:
      pixels = frame.width();
      break;
    case GeometryKey::Height:
      pixels = frame.height();
      break;
  }
  return float(pixels * TwipsPerScreenPixel());
}

// The window's state changes in place (no unmap, no flicker): the window
// system is told through the native window, the widget's own flags are set
// to match without telling it again.
void MainWindow::SetTopmost(bool topmost) {
  const Qt::WindowFlags flags = windowFlags().setFlag(Qt::WindowStaysOnTopHint, topmost);
  overrideWindowFlags(flags);
  if (QWindow* window = windowHandle()) window->setFlags(flags);
}

// Without a notification area no icon is made; a minimized window then stays
// in the task bar, which is the only way back to it. Asked for at start-up,
// before the window is shown, the icon comes once it is.
void MainWindow::AddTrayIcon() {
  if (!shown_) {
    trayIconDue_ = true;
    return;
  }
  trayIcon_ = ::AddTrayIcon(windowIcon(), *this);
}

bool MainWindow::TrayIconExists() const { return trayIcon_ != nullptr; }

void MainWindow::RemoveTrayIcon() {
  trayIconDue_ = false;
  trayIcon_.reset();
}

void MainWindow::OnTrayIconDoubleClicked() { ComeForward(); }

// In front, and no longer above other windows, whatever "Always on top" shows:
// its check mark and the stored setting stay as they are.
void MainWindow::OnTrayShowClicked() {
  ComeForward();
  SetTopmost(false);
}

void MainWindow::OnTrayExitClicked() { close(); }

void MainWindow::PopupOptionsMenu() {
  ShowState();
  QAction* chosen = optionsMenu_->exec(menuPosition_);
  if (!chosen) return;
  for (const MenuEntry& entry : menuEntries_)
    if (entry.action == chosen) entry.command();
}

// Held still while the options menu and its command run: no drawing (the view
// shows what it showed when the menu opened) and no input.
void MainWindow::HoldLyricsView(bool held) {
  if (held) {
    viewHadFocus_ = lyricsView_->hasFocus();
    lyricsView_->setUpdatesEnabled(false);
    lyricsView_->setEnabled(false);
  } else {
    lyricsView_->setEnabled(true);
    if (viewHadFocus_) lyricsView_->setFocus();
    lyricsView_->setUpdatesEnabled(true);
  }
}

void MainWindow::HideWindow() { hide(); }

void MainWindow::ShowHiddenWindow() {
  if (isHidden()) ComeForward();
}
