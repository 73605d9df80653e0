#pragma once
// What the deciding code works on besides MainState: the store, the settings,
// the browser, the page fetch, message boxes, the window titles and the media
// players on the session bus. The window and the companion tool own the real
// ones; tests pass doubles or real ones. Every one is given where a Services
// is made, the session bus reader too: one left out would be the desktop's own.

class LyricsStore;
class SettingsStore;
class Browser;
class PageFetcher;
class MessageBox;
class WindowTitles;
class MprisBus;
class LrclibSource;

struct Services {
  LyricsStore& store;
  SettingsStore& settings;
  Browser& browser;
  PageFetcher& fetcher;
  MessageBox& messages;
  WindowTitles& windows;
  MprisBus& mpris;
  // Asked before the web search when "Use LRCLIB" is on; none: the web search only.
  LrclibSource* lrclib = nullptr;
};
