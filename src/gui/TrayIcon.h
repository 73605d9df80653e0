#pragma once
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>
#include <memory>

// What the icon's events do; the main window holds these handlers.
class TrayWindow {
public:
  virtual ~TrayWindow() = default;
  // A double click on the icon, or a StatusNotifierItem host's activation.
  virtual void OnTrayIconDoubleClicked() = 0;
  virtual void OnTrayShowClicked() = 0;  // "Show"
  virtual void OnTrayExitClicked() = 0;  // "Exit"
};

// The notification-area icon: the main window's icon with the tip "Cantavo",
// and its menu ("Show", a separator, "Exit") on the right button.
class TrayIcon : public QObject {
  Q_OBJECT
public:
  // Shows the icon; it leaves the notification area with this object.
  TrayIcon(const QIcon& icon, TrayWindow& window);

  // The window puts a waiting walk's progress here, and "Cantavo" back after it.
  void SetToolTip(const QString& tip) { icon_.setToolTip(tip); }

private:
  void OnActivated(QSystemTrayIcon::ActivationReason reason);

  TrayWindow& window_;
  QMenu menu_;
  QSystemTrayIcon icon_;
  // A StatusNotifierItem host reports a click as an activation, and never a
  // double click; an XEmbed tray reports a single click the same way.
  bool activationIsDoubleClick_;
};

// Watches whether the desktop has a notification area, as trays come and go
// (a panel restarted, a session whose tray starts late): from Start() on,
// `changed` is called with the news. A look costs nothing while a tray is
// there, and one round trip to the X server while none is.
class TrayWatch : public QObject {
  Q_OBJECT
public:
  explicit TrayWatch(std::function<void(bool available)> changed);
  // Takes the first look, and looks again every two seconds.
  void Start();

private:
  std::function<void(bool)> changed_;
  bool available_ = false;
  QTimer timer_;
};

// Adds the icon, once, at start-up. Without a notification area on the
// desktop there is none (nullptr), and the program runs on without it.
std::unique_ptr<TrayIcon> AddTrayIcon(const QIcon& icon, TrayWindow& window);
