/*
 * Stands in for the real window in tests. Commands append a short word to one shared list, so a
 * test can check which calls came and in what order. Queries are answered from public fields,
 * which a test fills beforehand or an earlier command has changed, and they leave no entry in the
 * list.
 */
#pragma once
// A ShellWindow that records what the shell's deciding code asked of the window.

#include "app/ShellWindow.h"

#include <QMap>
#include <QStringList>
#include <functional>

class RecordingShell : public ShellWindow {
public:
  bool PreviousInstance() override { return previousInstance; }
  void CallPreviousInstanceForward() override { calls.append(QStringLiteral("forward")); }
  void ShowInformation(const QString& title, const QString& text) override {
    calls.append(QStringLiteral("information"));
    informationTitles.append(title);
    informationTexts.append(text);
  }
  void SetGeometry(GeometryKey key, float twips) override {
    calls.append(QStringLiteral("geometry ") + GeometryKeyName(key));
    geometry[key] = twips;
  }
  // A key that was never set reads as 0.
  float Geometry(GeometryKey key) const override { return geometry.value(key); }
  void SetTopmost(bool on) override {
    calls.append(on ? QStringLiteral("topmost") : QStringLiteral("not topmost"));
    topmost = on;
  }
  void AddTrayIcon() override {
    calls.append(QStringLiteral("tray"));
    // Without an available tray the request is still recorded, but TrayIconExists goes on
    // answering false.
    trayIcon = trayAvailable;
  }
  bool TrayIconExists() const override { return trayIcon; }
  void RemoveTrayIcon() override {
    calls.append(QStringLiteral("tray removed"));
    trayIcon = false;
  }
  void PopupOptionsMenu() override {
    calls.append(QStringLiteral("menu"));
    // Runs at the moment the menu counts as open, after the "menu" entry; left unset, nothing is
    // chosen.
    if (chooseFromMenu) chooseFromMenu();
  }
  void HoldLyricsView(bool held) override {
    calls.append(held ? QStringLiteral("hold") : QStringLiteral("let go"));
  }
  void HideWindow() override { calls.append(QStringLiteral("hide")); }
  void ShowHiddenWindow() override { calls.append(QStringLiteral("show hidden")); }

  bool previousInstance = false;
  bool trayAvailable = false;
  bool trayIcon = false;
  bool topmost = false;
  QMap<GeometryKey, float> geometry;
  QStringList calls;
  QStringList informationTitles, informationTexts;
  std::function<void()> chooseFromMenu;
};
