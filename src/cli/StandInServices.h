#pragma once
// The services that a command of the companion tool fills without using them
// as the window does: it has no boxes to show, and no command reads a player
// window through them.
#include "core/MessageBox.h"
#include "platform/WindowTitles.h"
#include "players/MprisBus.h"
#include "web/Browser.h"

// What the window would show in a box, kept for the command to report in its
// own words.
class CollectingMessageBox : public MessageBox {
public:
  void Show(const QString& text) override { shown.append(text); }
  QStringList shown;
};

// For a command that loads no results page.
class NoBrowser : public Browser {
public:
  void Navigate(const QString&) override {}
  bool Busy() const override { return false; }
  QString LocationURL() const override { return QStringLiteral("http:///"); }
  const void* Application() const override { return this; }
  QStringList DocumentLinks() const override { return {}; }
};

class NoPlayerWindows : public WindowTitles {
public:
  Handle FindWindow(const QString&) override { return 0; }
  int GetWindowTextLength(Handle) override { return 0; }
  QString GetWindowText(Handle, int) override { return {}; }
};

// For a command that reads no player on the session bus.
class NoMprisPlayers : public MprisBus {
public:
  QList<MprisPlayer> ListPlayers() override { return {}; }
  void RequestPlayers() override {}
};
