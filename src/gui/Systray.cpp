/*
 * Puts an icon with a small menu in the notification area and passes what the user does with it to
 * the TrayWindow. Menu choices arrive through queued connections, activations of the icon through
 * OnActivated.
 */
#include "gui/Systray.h"

#include "gui/StatusNotifierHost.h"

// The window is held by reference and must outlive this object. The host is asked for once, here,
// so one that registers later does not change how clicks are taken.
Systray::Systray(const QIcon& icon, TrayWindow& window)
    : window_(window), activationIsDoubleClick_(StatusNotifierHostRegistered()) {
  menufile2_.setObjectName(QStringLiteral("menufile2"));
  QAction* trayopen = menufile2_.addAction(QStringLiteral("Show"));
  trayopen->setObjectName(QStringLiteral("trayopen"));
  menufile2_.addSeparator()->setObjectName(QStringLiteral("spacetray"));
  QAction* trayexit = menufile2_.addAction(QStringLiteral("Exit"));
  trayexit->setObjectName(QStringLiteral("trayexit"));
  // Queued: each runs once the menu has closed, as a chosen command does.
  connect(
      trayopen, &QAction::triggered, this, [this] { window_.trayopen_Click(); }, Qt::QueuedConnection);
  connect(
      trayexit, &QAction::triggered, this, [this] { window_.trayexit_Click(); }, Qt::QueuedConnection);

  icon_.setIcon(icon);
  icon_.setToolTip(QStringLiteral("Cantavo"));
  icon_.setContextMenu(&menufile2_);
  connect(&icon_, &QSystemTrayIcon::activated, this, &Systray::OnActivated);
  icon_.show();
}

void Systray::OnActivated(QSystemTrayIcon::ActivationReason reason) {
  // With the flag false, a Trigger does nothing and only DoubleClick reaches the window.
  if (reason == QSystemTrayIcon::DoubleClick ||
      (reason == QSystemTrayIcon::Trigger && activationIsDoubleClick_))
    window_.TrayIcon_DblClick();
}

std::unique_ptr<Systray> AddTrayIcon(const QIcon& icon, TrayWindow& window) {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return nullptr;
  return std::make_unique<Systray>(icon, window);
}
