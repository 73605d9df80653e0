#pragma once
// Test doubles of the platform pieces, and a bundle of Services for tests of
// the deciding code. The lyrics store and the settings are real files in a
// temporary folder.

#include "core/MainState.h"
#include "core/MessageBox.h"
#include "core/Services.h"
#include "extractors/PageFetcher.h"
#include "platform/WindowTitles.h"
#include "players/MprisBus.h"
#include "store/LyricsStore.h"
#include "store/SettingsStore.h"
#include "web/Browser.h"
#include "web/Downloader.h"
#include "web/WebBrowser.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <optional>
#include <stdexcept>

// Records each box's text; a failed automatic save in the words the window shows.
class RecordingMessageBox : public MessageBox {
public:
  void Show(const QString& text) override { shown.append(text); }
  void ShowSaveFailure(StoreFailure failure) override { shown.append(StoreFailureMessage(failure)); }
  QStringList shown;
};

class FakeBrowser : public Browser {
public:
  void Navigate(const QString& address) override { navigated.append(address); }
  bool Busy() const override { return busy; }
  QString LocationURL() const override { return location; }
  const void* Application() const override { return this; }
  QStringList DocumentLinks() const override {
    if (linksUnreadable) throw std::runtime_error("document unreadable");
    return links;
  }

  // Raises DocumentComplete as the real browser would for a top-level page.
  void Complete(const void* source, const QString& address) {
    if (onDocumentComplete_) onDocumentComplete_(source, address);
  }
  // Raises NavigateError as the real browser would for a page that failed.
  void Fail(const QString& address, const QString& reason) {
    if (onNavigateError_) onNavigateError_(address, reason);
  }

  QStringList navigated;
  bool busy = false;
  QString location = QStringLiteral("http:///");
  QStringList links;
  bool linksUnreadable = false;
};

// Serves pages by address; an address without a page is a failed download.
class FakePageFetcher : public PageFetcher {
public:
  bool FetchResultPage(MainState& state) override {
    const QString address = state.resultLinks.selectedLink();
    fetched.append(address);
    if (erring.contains(address)) throw std::runtime_error("the fetch failed with an error");
    auto it = pages.constFind(address);
    if (it == pages.constEnd()) return false;
    state.lyricsView.text = *it;
    return true;
  }

  // Downloading ahead: with holdPages, the pages asked for stay on their way
  // until the test lets them arrive.
  void DownloadAhead(const QStringList& addresses) override {
    askedAhead.append(addresses);
    onTheWay.clear();
    if (holdPages) onTheWay = QSet<QString>(addresses.begin(), addresses.end());
  }
  void StopDownloadsAhead() override {
    ++stops;
    onTheWay.clear();
  }
  bool PageReady(const QString& address) const override { return !onTheWay.contains(address); }

  QHash<QString, QString> pages;
  QStringList erring;  // addresses whose fetch lets an error escape
  QStringList fetched;
  bool holdPages = false;
  QSet<QString> onTheWay;
  QList<QStringList> askedAhead;
  int stops = 0;
};

class FakeWindowTitles : public WindowTitles {
public:
  Handle FindWindow(const QString& className) override {
    const int i = int(classes.indexOf(className));
    return i < 0 ? 0 : Handle(i + 1);
  }
  ClassSearch FindWindows(const QString& className) override {
    if (const Handle window = FindWindow(className)) return {window, {}};
    return {0, programWindows.value(className)};
  }
  int GetWindowTextLength(Handle window) override { return int(titles.value(int(window) - 1).size()); }
  QString GetWindowText(Handle window, int maxCount) override {
    return titles.value(int(window) - 1).left(qMax(0, maxCount - 1));
  }
  void SetWindow(const QString& className, const QString& title) {
    const int i = int(classes.indexOf(className));
    if (i < 0) {
      classes.append(className);
      titles.append(title);
    } else {
      titles[i] = title;
    }
  }
  // Windows known only by their program, for the class; each shown or hidden.
  // Returns their handles in the order given.
  std::vector<Handle> SetProgramWindows(const QString& className,
                                        const std::vector<std::pair<QString, bool>>& windows) {
    std::vector<ProgramWindow>& list = programWindows[className];
    list.clear();
    std::vector<Handle> handles;
    for (const auto& [title, shown] : windows) {
      classes.append(QString());  // a slot for the title, found by no class
      titles.append(title);
      list.push_back({Handle(titles.size()), title, shown});
      handles.push_back(Handle(titles.size()));
    }
    return handles;
  }

  QStringList classes;
  QStringList titles;
  QHash<QString, std::vector<ProgramWindow>> programWindows;
};

// The players a session bus would list, as the test sets them. A background
// read is only counted: the test hands its answer over itself.
class FakeMprisBus : public MprisBus {
public:
  QList<MprisPlayer> ListPlayers() override {
    ++reads;
    return players;
  }
  void RequestPlayers() override { ++requests; }

  QList<MprisPlayer> players;
  int reads = 0;
  int requests = 0;
};

// Everything a lookup, a walk or a poll needs, with the store in a fresh
// temporary lyrics folder and the settings in a temporary file.
struct TestServices {
  QTemporaryDir dir;
  QString lyricsFolder = dir.path() + QStringLiteral("/lyrics");
  bool folderMade = QDir().mkpath(lyricsFolder);
  LyricsStore store{lyricsFolder};
  SettingsStore settings{dir.path() + QStringLiteral("/Cantavo.conf")};
  FakeBrowser browser;
  FakePageFetcher fetcher;
  RecordingMessageBox messages;
  FakeWindowTitles windows;
  FakeMprisBus mpris;
  Services services{store, settings, browser, fetcher, messages, windows, mpris};
};

// The services as the program has them, over the real web and the real user
// folders that the test has set (its proxy points the web at the fixture
// server); only the message boxes, the players' windows and the bus are doubles.
struct RealWebServices {
  explicit RealWebServices(DownloadLimits limits = {}) : browser(limits), downloader(limits) {}

  LyricsStore store{LyricsStore::DefaultLyricsFolder()};
  SettingsStore settings;
  WebBrowser browser;
  Downloader downloader;
  WebPageFetcher fetcher{downloader};
  RecordingMessageBox messages;
  FakeWindowTitles windows;
  FakeMprisBus mpris;
  Services services{store, settings, browser, fetcher, messages, windows, mpris};
};
