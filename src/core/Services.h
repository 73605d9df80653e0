#pragma once
// What the deciding code works on besides MainState: the store, the settings,
// the browser, the page fetch, message boxes, the window titles and the media
// players on the session bus. The window and the companion tool own the real
// ones; tests pass doubles or real ones. The session bus reader defaults to
// the program's own, so that every Services reads the same bus.

class LyricsStore;
class SettingsStore;
class Browser;
class PageFetcher;
class MessageBox;
class WindowTitles;
class MprisBus;
class LrclibSource;

// The program's own session bus reader (made with the MPRIS reader).
MprisBus& DesktopMprisBus();

struct Services {
  LyricsStore& store;
  SettingsStore& settings;
  Browser& browser;
  PageFetcher& fetcher;
  MessageBox& messages;
  WindowTitles& windows;
  MprisBus& mpris = DesktopMprisBus();
  // Asked before the web search when "Use LRCLIB" is on; none: the web search only.
  LrclibSource* lrclib = nullptr;
};
