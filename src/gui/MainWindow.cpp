#include "gui/MainWindow.h"

#include "app/OptionsMenu.h"
#include "app/WindowEvents.h"
#include "gui/SearchDialog.h"
#include "gui/X11Frame.h"
#include "lookup/LrclibLyrics.h"
#include "lookup/PollPlayer.h"
#include "lookup/ResultWalk.h"
#include "lookup/ResultsCollection.h"
#include "lookup/SaveLyrics.h"
#include "platform/DesktopWindowTitles.h"
#include "platform/X11WindowTitles.h"
#include "players/SessionMprisBus.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace {
using namespace Qt::Literals::StringLiterals;

// The client area the window opens with, 9060 by 9510 twips at 96 dots per
// inch, until the start-up applies the stored or default geometry.
constexpr QSize kInitialClientSize(604, 634);

// How often, and for how long, a newly shown window looks for its frame's size.
constexpr std::chrono::milliseconds kFrameWatchInterval{10};
constexpr int kFrameWatches = 200;
// How long the start-up waits for the window manager to tell the frame's size.
constexpr std::chrono::milliseconds kFrameRequestLimit{200};

// The players' windows are read over Qt's own X connection where there is one.
std::unique_ptr<WindowTitles> MakeWindowTitles() {
#if QT_CONFIG(xcb)
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
    if (xcb_connection_t* connection = x11->connection())
      return std::make_unique<X11WindowTitles>(connection);
#endif
  return MakeDesktopWindowTitles();
}

QRect ClientAreaIn(const QRect& frame, const QMargins& margins) {
  QRect client = frame.marginsRemoved(margins);
  client.setSize(client.size().expandedTo(QSize(1, 1)));  // never a negative size
  return client;
}

QString ShownText(const QString& text) {
  QString shown = text;
  return shown.replace("\r\n"_L1, "\n"_L1);
}
}  // namespace

MainWindow::MainWindow()
    : store_(LyricsStore::DefaultLyricsFolder()),
      pageFetcher_(downloader_),
      fetcher_(pageFetcher_,
               {[] { QApplication::setOverrideCursor(Qt::WaitCursor); },
                [] { QApplication::restoreOverrideCursor(); }}),
      messages_(this),
      windows_(MakeWindowTitles()),
      services_{store_, settings_, browser_, fetcher_, messages_, *windows_, DesktopMprisBus(), &lrclib_},
      lyricsView_(new QPlainTextEdit(this)),
      optionsMenu_(new QMenu(this)) {
  // Sizable, with a minimize button and no maximize button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  QPalette background = palette();
  background.setColor(QPalette::Window, QColor(224, 224, 224));
  setPalette(background);
  setAutoFillBackground(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(lyricsView_);
  resize(kInitialClientSize);
  desiredFrame_ = QRect(QPoint(0, 0), kInitialClientSize);

  lyricsView_->document()->setDocumentMargin(8);  // the text not right against the frame
  lyricsView_->setContextMenuPolicy(Qt::PreventContextMenu);
  lyricsView_->viewport()->installEventFilter(this);
  // Every edit flows into lyricsView at once, so that every handler reads it.
  connect(lyricsView_, &QPlainTextEdit::textChanged, this, [this] {
    state_.lyricsView.text = lyricsView_->toPlainText().replace(u'\n', "\r\n"_L1);
    shownText_ = state_.lyricsView.text;
  });

  BuildOptionsMenu();

  pollTimer_.setInterval(PollTimer::kIntervalMs);
  connect(&pollTimer_, &QTimer::timeout, this, [this] {
    if (tickHeldBack_) return;  // ticks that could not run yet make one, as a timer's do
    tickHeldBack_ = true;
    Deliver([this] {
      tickHeldBack_ = false;
      if (state_.pollTimer.enabled) OnPollTick(state_, services_);
    });
  });
  browser_.SetDocumentCompleteHandler([this](const void* source, const QString& address) {
    Deliver([this, source, address] { OnResultsPageComplete(state_, services_, source, address); });
  });
  browser_.SetNavigateErrorHandler(
      [this](const QString&, const QString&) { Deliver([this] { OnResultsPageFailed(state_); }); });
  lrclib_.SetAnswerHandler([this](const LrclibAnswer& answer) {
    Deliver([this, answer] { OnLrclibAnswer(state_, services_, answer); });
  });

  connect(&instance_, &SingleInstance::ComeForwardAsked, this, &MainWindow::ComeForward);
  // Any other way out of the program (the session ending) unloads the window too.
  connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindow::Unload);

  frameWatch_.setInterval(kFrameWatchInterval);
  connect(&frameWatch_, &QTimer::timeout, this, &MainWindow::FitFrameToDesiredSize);

  // The native window exists from the start, so that "Always on top" is only
  // ever a change of its state and never a new window, and so that the window
  // manager can be asked about its frame before it is shown.
  createWinId();
  ShowState();
}

MainWindow::~MainWindow() = default;

StartUpOutcome MainWindow::Load() {
  StartUpOutcome outcome = StartUpOutcome::ShowWindow;
  Route([&] { outcome = OnStartUp(state_, services_, *this); });
  return outcome;
}

void MainWindow::ComeForward() {
  if (unloaded_) return;
  showNormal();
  raise();
  activateWindow();
}

void MainWindow::BuildOptionsMenu() {
  auto add = [this](QMenu* menu, const QString& caption, MenuItem MainState::*item, bool checkable,
                    std::function<void()> command) {
    QAction* action = menu->addAction(caption);
    action->setCheckable(checkable);
    menuEntries_.push_back({action, item, std::move(command)});
  };
  add(optionsMenu_, u"Search lyrics"_s, nullptr, false, [this] { OnSearchLyricsClicked(); });
  optionsMenu_->addSeparator();
  add(optionsMenu_, u"Next result"_s, &MainState::nextResultItem, false,
      [this] { OnNextResultClicked(state_, services_); });
  add(optionsMenu_, u"Save Lyrics"_s, &MainState::saveLyricsItem, false,
      [this] { OnSaveLyricsClicked(store_, state_, messages_); });
  optionsMenu_->addSeparator();
  QMenu* playerMenu = optionsMenu_->addMenu(u"Player"_s);
  // One player at most: the items show as a choice of one (the marks
  // themselves come from the state, as every mark does).
  auto* players = new QActionGroup(playerMenu);
  for (const PlayerRow& row : PlayerRows()) {
    add(playerMenu, row.word, row.item, true, [this, &row] { OnPlayerItemClicked(state_, settings_, row); });
    players->addAction(menuEntries_.back().action);
  }
  add(optionsMenu_, u"Detect songs"_s, &MainState::detectSongsItem, true,
      [this] { OnDetectSongsClicked(state_, settings_); });
  add(optionsMenu_, u"Online mode"_s, &MainState::onlineModeItem, true,
      [this] { OnOnlineModeClicked(state_, settings_); });
  add(optionsMenu_, u"Use LRCLIB"_s, &MainState::useLrclibItem, true,
      [this] { OnUseLrclibClicked(state_, settings_); });
  add(optionsMenu_, u"Always on top"_s, &MainState::alwaysOnTopItem, true,
      [this] { OnAlwaysOnTopClicked(state_, settings_, *this); });
  optionsMenu_->addSeparator();
  add(optionsMenu_, u"Help"_s, nullptr, false, [this] { OnHelpClicked(*this); });
}

void MainWindow::OpenSearchDialog() { RunSearchDialogOpener(services_, *this); }

void MainWindow::LeaveTopmostBand() { SetTopmost(false); }

// While the dialog is open the handler that opened it is still running, so
// poll ticks and browser reports wait until it has closed.
void MainWindow::ShowSearchDialogModal() {
  SearchDialog dialog(state_, services_, *this, [this] {
    ShowState();
    SyncTimer();
  });
  dialog.Run();
}

void MainWindow::OnLyricsViewDoubleClicked() { OpenSearchDialog(); }

void MainWindow::OnSearchLyricsClicked() { OpenSearchDialog(); }

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lyricsView_->viewport() &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A second right press soon after the first comes as a double click; it
    // is a press all the same.
    if (mouse->button() == Qt::RightButton) {
      menuPosition_ = mouse->globalPosition().toPoint();
      Route([this] { OnLyricsViewMouseDown(state_, MouseButton::Right, *this); });
      return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton)
      Route([this] { OnLyricsViewDoubleClicked(); });
  }
  return QWidget::eventFilter(watched, event);
}

void MainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The window manager changes the state whenever it likes, also in the
  // middle of a walk; the handler then runs once the walk is over.
  if (event->type() == QEvent::WindowStateChange) Deliver([this] { OnResized(isMinimized(), *this); });
}

// The program ends with its window. Qt ends it by itself only when the last
// shown window closes, and the window may be hidden in the tray.
void MainWindow::closeEvent(QCloseEvent* event) {
  Unload();
  event->accept();
  QCoreApplication::quit();
}

// Once shown, the window is checked to sit in its stored frame. The window
// manager tells the frame's size in a property of the window, and Qt reports
// no event when it arrives: it is looked for every few milliseconds from the
// window's first showing until it is there.
void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!frameFitted_ && !frameWatch_.isActive()) {
    frameWatchesLeft_ = kFrameWatches;
    frameWatch_.start();
  }
}

// A close in the middle of a walk ends its download at once; the walk then
// runs out without waiting on the network, and the program ends.
void MainWindow::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  fetcher_.Cancellation().Cancel();
  pollTimer_.stop();
  OnCloseRequested(*this);
  OnShutDown(settings_, *this);
}

void MainWindow::Route(const std::function<void()>& handler) {
  ++handlerDepth_;
  handler();
  --handlerDepth_;
  ShowState();
  SyncTimer();
  if (handlerDepth_ == 0 && !heldBack_.empty()) QTimer::singleShot(0, this, &MainWindow::RunHeldBack);
}

void MainWindow::Deliver(std::function<void()> handler) {
  if (unloaded_) return;
  if (handlerDepth_ > 0) {
    heldBack_.push_back(std::move(handler));
    return;
  }
  Route(handler);
}

void MainWindow::RunHeldBack() {
  if (handlerDepth_ > 0 || heldBack_.empty() || unloaded_) return;
  const std::function<void()> handler = std::move(heldBack_.front());
  heldBack_.pop_front();
  Route(handler);
}

void MainWindow::ShowState() {
  if (state_.lyricsView.text != shownText_) {
    const QSignalBlocker block(lyricsView_);
    lyricsView_->setPlainText(ShownText(state_.lyricsView.text));
    shownText_ = state_.lyricsView.text;
  }
  if (windowTitle() != state_.caption) setWindowTitle(state_.caption);
  lyricsView_->viewport()->setCursor(state_.lyricsView.pointer == PointerShape::Wait ? Qt::WaitCursor
                                                                                     : Qt::IBeamCursor);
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
  messages_.ShowInformation(title, text);
}

double MainWindow::TwipsPerPixel() const {
  const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
  const double dpi = shown ? shown->logicalDotsPerInch() : 96.0;
  return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

// The stored geometry is the outer frame's. Where the window manager tells the
// frame's size before the window is shown, the client area is placed in the
// frame at once; otherwise it takes the frame's place and size until the
// window has been framed, and is placed in the frame then
// (FitFrameToDesiredSize), which also mends a placement that went astray.
void MainWindow::SetGeometry(GeometryKey key, float twips) {
  // A stored value may be any number a float holds. Window systems place and
  // size windows in 16-bit coordinates, which the frame must still fit in,
  // and past the range of int the rounding would not even be defined: a width
  // of 1E+30 left no window shown.
  constexpr double kLargestCoordinate = 32000.0;
  const double exact = double(twips) / TwipsPerPixel();
  const int pixels = qRound(std::clamp(exact, -kLargestCoordinate, kLargestCoordinate));
  switch (key) {
    case GeometryKey::Top:
      desiredFrame_.moveTop(pixels);
      break;
    case GeometryKey::Left:
      desiredFrame_.moveLeft(pixels);
      break;
    case GeometryKey::Width:
      desiredFrame_.setWidth(pixels);
      break;
    case GeometryKey::Height:
      desiredFrame_.setHeight(pixels);
      break;
  }
  frameFitted_ = false;
  if (!frameBeforeShowing_ && windowHandle())
    frameBeforeShowing_ = X11FrameExtentsBeforeShowing(*windowHandle(), kFrameRequestLimit);
  const QMargins margins = frameBeforeShowing_ ? *frameBeforeShowing_
                           : windowHandle()    ? windowHandle()->frameMargins()
                                               : QMargins();
  setGeometry(ClientAreaIn(desiredFrame_, margins));
}

// On X11 the server is asked where the window and its frame are, and the
// client area is placed past Qt's bookkeeping, which may still hold the
// window manager's placement at mapping time. Elsewhere Qt's frame margins
// serve, once known.
void MainWindow::FitFrameToDesiredSize() {
  QWindow* window = windowHandle();
  if (frameFitted_ || !window || --frameWatchesLeft_ < 0) {
    frameWatch_.stop();
    return;
  }
  if (const std::optional<X11Placement> placement = X11PlacementOf(*window)) {
    if (placement->frame.isNull()) return;  // not framed yet
    frameFitted_ = true;
    if (placement->Frame() != desiredFrame_)
      X11PlaceClientArea(*window, ClientAreaIn(desiredFrame_, placement->frame));
    return;
  }
  if (window->frameMargins().isNull()) return;
  frameFitted_ = true;
  setGeometry(ClientAreaIn(desiredFrame_, window->frameMargins()));
}

float MainWindow::Geometry(GeometryKey key) const {
  QRect frame = frameGeometry();
  if (const QWindow* window = windowHandle()) {
    const std::optional<X11Placement> placement = X11PlacementOf(*window);
    frame = placement ? placement->Frame() : window->frameGeometry();
  }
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
  return float(pixels * TwipsPerPixel());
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
// in the task bar, which is the only way back to it.
bool MainWindow::AddTrayIcon() {
  trayIcon_ = ::AddTrayIcon(windowIcon(), *this);
  return trayIcon_ != nullptr;
}

bool MainWindow::TrayIconExists() const { return trayIcon_ != nullptr; }

void MainWindow::RemoveTrayIcon() { trayIcon_.reset(); }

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
