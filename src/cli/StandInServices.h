#pragma once
// The services that a command of the companion tool fills without using them
// as the window does: it has no boxes to show, and no command reads a player
// window through them.
#include "core/MessageBox.h"
#include "platform/WindowTitles.h"
#include "players/MprisBus.h"
#include "store/StoreFailure.h"
#include "web/Browser.h"

#include <optional>
#include <vector>

// What the window would show in a box, kept in order for the command to
// report in its own words: a box's text, or the failure of an automatic save.
class CollectingMessageBox : public MessageBox {
public:
  struct Message {
    QString text;
    std::optional<StoreFailure> saveFailure;  // in place of the text
  };
  void Show(const QString& text) override { shown.push_back({text, std::nullopt}); }
  void ShowSaveFailure(StoreFailure failure) override { shown.push_back({QString(), failure}); }
  std::vector<Message> shown;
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
