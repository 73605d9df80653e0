// cantavo-cli lookup "artist - title"|--player mpris [--online|--offline]
// [--json]: the window's lookup without a window, for the song given or the
// one the MPRIS player plays now. The store first; then the lyrics that the
// playing music holds; then, in online mode,
// LRCLIB when the setting "UseLrclib" allows it, and the results page through
// the real browser and the walk through the site table, storing lyrics as the
// window would.
#include "app/StartUp.h"
#include "cli/CliCommand.h"
#include "cli/StandInServices.h"
#include "core/MainState.h"
#include "core/Services.h"
#include "extractors/PageFetcher.h"
#include "lookup/LrclibLyrics.h"
#include "lookup/PlayingTrack.h"
#include "lookup/ResultsCollection.h"
#include "lookup/StartLookup.h"
#include "players/MprisReader.h"
#include "players/PlayerReaders.h"
#include "players/SessionMprisBus.h"
#include "sources/LrclibSource.h"
#include "store/LyricsStore.h"
#include "store/SettingsStore.h"
#include "web/Downloader.h"
#include "web/WebBrowser.h"

#include <QDir>
#include <QEventLoop>
#include <QJsonObject>
#include <QTimer>
#include <chrono>
#include <optional>

namespace {
using namespace Qt::Literals::StringLiterals;

// The whole lookup's limit: the results page and the walk over its links.
constexpr std::chrono::seconds kOverallTimeout{90};

struct LookupArguments {
  QString songKey;
  bool mprisPlayer = false;    // the song the MPRIS player plays, in place of a key
  std::optional<bool> online;  // as the settings say when not given
  bool json = false;
};

std::optional<LookupArguments> ParseArguments(const QStringList& args) {
  LookupArguments parsed;
  bool haveKey = false;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    if (arg == "--player"_L1) {
      if (haveKey || i + 1 == args.size() || args[i + 1] != "mpris"_L1) return std::nullopt;
      parsed.mprisPlayer = haveKey = true;
      ++i;
    } else if (arg == "--online"_L1 || arg == "--offline"_L1) {
      const bool online = arg == "--online"_L1;
      if (parsed.online && *parsed.online != online) return std::nullopt;
      parsed.online = online;
    } else if (arg == "--json"_L1) {
      parsed.json = true;
    } else if (arg.startsWith("--"_L1) || haveKey) {
      return std::nullopt;
    } else {
      parsed.songKey = arg;
      haveKey = true;
    }
  }
  if (parsed.songKey.isEmpty() && !parsed.mprisPlayer) return std::nullopt;
  return parsed;
}

enum class Outcome { Stored, Found, NoLyrics, NoResults, NothingDone, TimedOut };

QString OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::Stored:
      return u"stored"_s;
    case Outcome::Found:
      return u"found"_s;
    case Outcome::NoLyrics:
      return u"no-lyrics"_s;
    case Outcome::NoResults:
      return u"no-results"_s;
    case Outcome::NothingDone:
      return u"nothing-done"_s;
    case Outcome::TimedOut:
      return u"timed-out"_s;
  }
  return {};
}

// Why found lyrics were not saved, in the user's words.
QString SaveFailureReason(StoreFailure failure) {
  switch (failure) {
    case StoreFailure::PathNotFound:
      return u"the lyrics folder is missing or is not a folder"_s;
    case StoreFailure::PermissionDenied:
      return u"the lyrics folder or file may not be written to"_s;
    case StoreFailure::DiskFull:
      return u"the disk is full"_s;
    case StoreFailure::PathFileAccess:
      return u"the lyrics file could not be written"_s;
    case StoreFailure::BadFileName:
      return u"the song key cannot be a file name"_s;
  }
  return {};
}

// Says on standard error what the window would have shown in boxes, a failed
// save of the lyrics in plain words; false when a save failed.
bool ReportMessages(const std::vector<CollectingMessageBox::Message>& shown) {
  bool saved = true;
  for (const CollectingMessageBox::Message& message : shown) {
    if (message.saveFailure) {
      CliErr() << "cantavo-cli lookup: could not save the lyrics: " << SaveFailureReason(*message.saveFailure)
               << Qt::endl;
      saved = false;
    } else {
      CliErr() << message.text << Qt::endl;
    }
  }
  return saved;
}

// Waits for the browser's report on the results page and runs its handler.
Outcome AwaitResultsPage(MainState& state, Services& services, WebBrowser& browser) {
  QEventLoop loop;
  std::optional<Outcome> outcome;
  browser.SetDocumentCompleteHandler([&](const void* source, const QString& address) {
    OnResultsPageComplete(state, services, source, address);
    if (state.extractionStatus == ExtractionStatus::Found)
      outcome = Outcome::Found;
    else if (services.fetcher.Cancellation().IsCancelled())
      outcome = Outcome::TimedOut;  // the walk ran into the deadline
    else
      outcome = Outcome::NoLyrics;
    loop.quit();
  });
  browser.SetNavigateErrorHandler([&](const QString& address, const QString& reason) {
    CliErr() << "cantavo-cli lookup: the results page " << address << " could not be loaded: " << reason
             << Qt::endl;
    OnResultsPageFailed(state);
    outcome = Outcome::NoResults;
    loop.quit();
  });
  QTimer::singleShot(kOverallTimeout, &loop, &QEventLoop::quit);
  loop.exec();
  if (!outcome) {
    CliErr() << "cantavo-cli lookup: no results page within " << kOverallTimeout.count() << " s" << Qt::endl;
    return Outcome::TimedOut;
  }
  if (*outcome == Outcome::TimedOut)
    CliErr() << "cantavo-cli lookup: no lyrics within " << kOverallTimeout.count() << " s" << Qt::endl;
  return *outcome;
}

// Who gave the lyrics shown: "store", "player", "sidecar", "tags", "lrclib"
// or "web"; "" when none did.
struct Answerer {
  QString name;
  QString source;             // the music's file, or the LRCLIB request, that answered
  bool syncedStored = false;  // LRCLIB's synced lyrics stored beside the lyrics file
};

// Waits for LRCLIB's answer and runs its handler: its lyrics end the lookup,
// anything else has sent the web search. nullopt when no answer came.
std::optional<LrclibEnd> AwaitLrclibAnswer(MainState& state,
                                           Services& services,
                                           LrclibSource& lrclib,
                                           Answerer& answerer) {
  QEventLoop loop;
  std::optional<LrclibEnd> end;
  lrclib.SetAnswerHandler([&](const LrclibAnswer& answer) {
    end = OnLrclibAnswer(state, services, answer);
    if (answer.outcome == LrclibAnswer::Outcome::Failed)
      CliErr() << "cantavo-cli lookup: LRCLIB did not answer (" << answer.reason << "); searching the web"
               << Qt::endl;
    answerer.source = answer.address;
    loop.quit();
  });
  QTimer::singleShot(kOverallTimeout, &loop, &QEventLoop::quit);
  loop.exec();
  if (!end)
    CliErr() << "cantavo-cli lookup: no answer from LRCLIB within " << kOverallTimeout.count() << " s"
             << Qt::endl;
  return end;
}

Outcome AwaitLyrics(MainState& state,
                    Services& services,
                    WebBrowser& browser,
                    LrclibSource& lrclib,
                    Answerer& answerer) {
  if (lrclib.Pending()) {
    const std::optional<LrclibEnd> end = AwaitLrclibAnswer(state, services, lrclib, answerer);
    if (!end) return Outcome::TimedOut;
    if (*end != LrclibEnd::WebSearchSent) {
      answerer.name = u"lrclib"_s;
      answerer.syncedStored = *end == LrclibEnd::ShownAndSynced;
      return Outcome::Found;
    }
  }
  const Outcome outcome = AwaitResultsPage(state, services, browser);
  if (outcome == Outcome::Found) answerer.name = u"web"_s;
  return outcome;
}

QString OriginName(MusicLyrics::Origin origin) {
  switch (origin) {
    case MusicLyrics::Origin::Player:
      return u"player"_s;
    case MusicLyrics::Origin::Sidecar:
      return u"sidecar"_s;
    case MusicLyrics::Origin::Tags:
      return u"tags"_s;
  }
  return {};
}

void Print(const LookupArguments& args,
           const QString& songKey,
           Outcome outcome,
           const MainState& state,
           const Answerer& answerer,
           bool saved) {
  if (!args.json) {
    const QString& text = state.lyricsView.text;
    WriteCliText(text.isEmpty() || text.endsWith(u'\n') ? text : text + u'\n');
    return;
  }
  QJsonObject object{{u"key"_s, songKey}, {u"outcome"_s, OutcomeName(outcome)}};
  if (!answerer.name.isEmpty()) {
    object.insert(u"answered"_s, answerer.name);
    object.insert(u"synced_stored"_s, answerer.syncedStored);
  }
  if (!answerer.source.isEmpty()) {
    object.insert(u"source"_s, answerer.source);
  } else if (outcome == Outcome::Found && answerer.name == "web"_L1) {
    object.insert(u"source"_s, state.resultLinks.selectedLink());
    object.insert(u"site"_s, state.triedSiteKey);
  }
  if (outcome == Outcome::Found) object.insert(u"saved"_s, saved);
  object.insert(u"text"_s, state.lyricsView.text);
  WriteCliJson(object);
}

int RunLookup(const QStringList& rawArgs) {
  const std::optional<LookupArguments> args = ParseArguments(rawArgs);
  if (!args) {
    CliErr() << "cantavo-cli lookup: give one song key \"artist - title\" or --player mpris, and at most one "
                "of --online and --offline, and --json"
             << Qt::endl;
    return kExitUsage;
  }

  LyricsStore store(LyricsStore::DefaultLyricsFolder());
  QDir().mkpath(store.Folder());  // as start-up does, so that found lyrics can be stored
  SettingsStore settings;
  WebBrowser browser;
  const Downloader downloader;
  WebPageFetcher fetcher(downloader);
  CollectingMessageBox messages;
  NoPlayerWindows windows;
  LrclibSource lrclib;
  Services services{store, settings, browser, fetcher, messages, windows, DesktopMprisBus(), &lrclib};

  MainState state;
  RestoreLookupSwitches(state, settings);
  if (args->online) state.onlineModeItem.checked = *args->online;
  QString songKey = args->songKey;
  if (args->mprisPlayer) {
    // Read as the window's poll reads it, details and all.
    const MprisSong song = ReadMprisSong(services.mpris);
    if (song.SongKey == QLatin1StringView(kWindowNotFound)) {
      CliErr() << "cantavo-cli lookup: no MPRIS player is playing a song" << Qt::endl;
      return kExitNegative;
    }
    songKey = state.lastPlayerSong = song.SongKey;
    state.playingTrack = PlayingTrackOf(song);
  }

  // The results page and the walk over its links share the one limit.
  fetcher.Cancellation().SetDeadline(std::chrono::steady_clock::now() + kOverallTimeout);
  Outcome outcome = Outcome::NothingDone;
  Answerer answerer;
  MusicLyricsShown music;
  switch (StartLookup(state, services, songKey, false, &music)) {
    case LookupOutcome::FromStore:
      outcome = Outcome::Stored;
      answerer.name = u"store"_s;
      break;
    case LookupOutcome::FromMusic:
      outcome = Outcome::Found;
      answerer = {OriginName(music.origin), music.source, music.syncedStored};
      break;
    case LookupOutcome::SearchSent:
      outcome = AwaitLyrics(state, services, browser, lrclib, answerer);
      break;
    case LookupOutcome::NothingDone:
      // A stored file that could not be read says so in the view instead.
      if (state.lyricsView.text.isEmpty())
        CliErr() << "cantavo-cli lookup: no stored lyrics for " << songKey << ", and online mode is off"
                 << Qt::endl;
      break;
  }
  // A failed save leaves the outcome as it was: the lyrics were found and are shown.
  const bool saved = ReportMessages(messages.shown);
  Print(*args, songKey, outcome, state, answerer, saved);
  return outcome == Outcome::Stored || outcome == Outcome::Found ? kExitOk : kExitNegative;
}

const CliCommandRegistration registration({
    "lookup",
    "\"artist - title\"|--player mpris [--online|--offline] [--json]",
    "show the song's lyrics (or those of the song the MPRIS player plays) from the store, else from the "
    "music "
    "itself or the web, storing them, as the window does",
    RunLookup,
});

}  // namespace
