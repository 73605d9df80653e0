#pragma once
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <memory>

// What the icon's events do; the main window holds these handlers.
class TrayWindow {
public:
  virtual ~TrayWindow() = default;
  // A double click on the icon, or a StatusNotifierItem host's activation.
  virtual void TrayIcon_DblClick() = 0;
  virtual void trayopen_Click() = 0;  // "Show"
  virtual void trayexit_Click() = 0;  // "Exit"
};

// The notification-area icon: the main window's icon with the tip "Cantavo",
// and its menu `menufile2` ("Show", a separator, "Exit") on the right button.
class Systray : public QObject {
  Q_OBJECT
public:
  // Shows the icon; it leaves the notification area with this object.
  Systray(const QIcon& icon, TrayWindow& window);

private:
  void OnActivated(QSystemTrayIcon::ActivationReason reason);

  TrayWindow& window_;
  QMenu menufile2_;
  QSystemTrayIcon icon_;
  // A StatusNotifierItem host reports a click as an activation, and never a
  // double click; an XEmbed tray reports a single click the same way.
  bool activationIsDoubleClick_;
};

// Adds the icon, once, at start-up. Without a notification area on the
// desktop there is none (nullptr), and the program runs on without it.
std::unique_ptr<Systray> AddTrayIcon(const QIcon& icon, TrayWindow& window);
