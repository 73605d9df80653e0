#pragma once
// The real services of the desktop program, made once in main() and lent to
// the main window: the lyrics folder, the settings, the web, the players'
// windows and the session bus, LRCLIB and the message boxes.

#include "core/Services.h"
#include "extractors/PrefetchingPageFetcher.h"
#include "gui/QtMessageBox.h"
#include "players/SessionMprisBus.h"
#include "sources/LrclibSource.h"
#include "store/LyricsStore.h"
#include "store/SettingsStore.h"
#include "web/Downloader.h"
#include "web/WebBrowser.h"

#include <memory>

class WindowTitles;

struct DesktopServices {
  // Needs the application object: the players' windows are read over its display connection.
  DesktopServices();
  ~DesktopServices();
  DesktopServices(const DesktopServices&) = delete;
  DesktopServices& operator=(const DesktopServices&) = delete;

  LyricsStore store;
  SettingsStore settings;
  WebBrowser browser;
  Downloader downloader;
  PrefetchingPageFetcher fetcher;
  QtMessageBox messages;
  std::unique_ptr<WindowTitles> windows;
  LrclibSource lrclib;
  Services services;
};
