/*
 * Shows the notification-area icon and, separately, polls whether there is an area to show it in.
 * TrayIcon passes menu choices and activations to its TrayWindow, while TrayWatch reports changes
 * through a callback and neither creates nor removes an icon itself.
 */
#include "gui/TrayIcon.h"

#include "gui/StatusNotifierHost.h"

TrayIcon::TrayIcon(const QIcon& icon, TrayWindow& window)
    : window_(window), activationIsDoubleClick_(StatusNotifierHostRegistered()) {
  menu_.setObjectName(QStringLiteral("trayMenu"));
  QAction* showAction = menu_.addAction(QStringLiteral("Show"));
  showAction->setObjectName(QStringLiteral("showAction"));
  menu_.addSeparator()->setObjectName(QStringLiteral("traySeparator"));
  QAction* exitAction = menu_.addAction(QStringLiteral("Exit"));
  exitAction->setObjectName(QStringLiteral("exitAction"));
  // Queued: each runs once the menu has closed, as a chosen command does.
  connect(
      showAction, &QAction::triggered, this, [this] { window_.OnTrayShowClicked(); }, Qt::QueuedConnection);
  connect(
      exitAction, &QAction::triggered, this, [this] { window_.OnTrayExitClicked(); }, Qt::QueuedConnection);

  icon_.setIcon(icon);
  icon_.setToolTip(QStringLiteral("Cantavo"));
  icon_.setContextMenu(&menu_);
  connect(&icon_, &QSystemTrayIcon::activated, this, &TrayIcon::OnActivated);
  icon_.show();
}

void TrayIcon::OnActivated(QSystemTrayIcon::ActivationReason reason) {
  // Other reasons, such as the right button's Context, fall through, as the menu set on the icon
  // answers that one.
  if (reason == QSystemTrayIcon::DoubleClick ||
      (reason == QSystemTrayIcon::Trigger && activationIsDoubleClick_))
    window_.OnTrayIconDoubleClicked();
}

TrayWatch::TrayWatch(std::function<void(bool available)> changed) : changed_(std::move(changed)) {
  timer_.setInterval(2000);
  connect(&timer_, &QTimer::timeout, this, [this] {
    const bool available = QSystemTrayIcon::isSystemTrayAvailable();
    // Only a difference from the last look is passed on: looks of true, false, false, true after a
    // start at true give two calls, false and then true.
    if (available == available_) return;
    available_ = available;
    changed_(available);
  });
}

void TrayWatch::Start() {
  // The first look is stored without calling `changed_`, so the caller has to find out the
  // starting state on its own.
  available_ = QSystemTrayIcon::isSystemTrayAvailable();
  timer_.start();
}

std::unique_ptr<TrayIcon> AddTrayIcon(const QIcon& icon, TrayWindow& window) {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return nullptr;
  return std::make_unique<TrayIcon>(icon, window);
}
