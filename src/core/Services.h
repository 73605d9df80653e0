#pragma once
// What the deciding code works on besides MainState: the store, the settings,
// the browser, the page fetch, message boxes and the window titles. The window
// and the companion tool own the real ones; tests pass doubles or real ones.

class LyricsStore;
class SettingsStore;
class Browser;
class PageFetcher;
class MessageBox;
class WindowTitles;

struct Services {
  LyricsStore& store;
  SettingsStore& settings;
  Browser& webgoogle;
  PageFetcher& fetcher;
  MessageBox& messages;
  WindowTitles& windows;
};
