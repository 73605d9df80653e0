#include "lookup/StartLookup.h"

#include "core/MainState.h"
#include "core/ProperCase.h"
#include "core/Services.h"
#include "lookup/ResultWalk.h"
#include "sources/LrclibSource.h"
#include "store/LyricsStore.h"
#include "store/SettingKeys.h"
#include "store/SettingsStore.h"
#include "web/Browser.h"

#include <QDir>
#include <QUrl>

namespace {

// The search text goes into the request as one query value, so that an "&"
// ("Simon & Garfunkel") does not end it, a "#" does not cut the rest off and a
// "+" does not turn into a space: everything but the unreserved characters is
// percent-encoded, from UTF-8.
QString EncodedQueryValue(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

// A lookup that shows or asks for another song makes any LRCLIB answer still
// on its way stale.
void DropLrclibRequest(MainState& state, Services& services) {
  if (services.lrclib) services.lrclib->Cancel();
  state.lrclibSongKey.clear();
}

LookupOutcome ShowStoredLyrics(MainState& state,
                               Services& services,
                               const QString& path,
                               const QString& songKey,
                               bool fromDialog) {
  LyricsFileRead file = LyricsStore::ReadLyricsFile(path);
  if (const ReadFailure* failure = std::get_if<ReadFailure>(&file)) {
    state.lyricsView.text = QStringLiteral("Could not read ") + QDir::toNativeSeparators(path) +
                            QStringLiteral(": ") + failure->reason;
    return LookupOutcome::NothingDone;
  }
  DropLrclibRequest(state, services);
  state.lyricsView.text = std::move(std::get<QString>(file));
  state.caption = fromDialog ? QStringLiteral("Cantavo: ") + ProperCase(songKey) : ProperCase(songKey);
  if (fromDialog) state.playerSongAtSearch = state.lastPlayerSong;
  state.currentSongKey = songKey;
  return LookupOutcome::FromStore;
}

void SendLrclibRequest(MainState& state, Services& services, const QString& songKey) {
  state.lrclibSongKey.clear();
  state.extractionStatus = ExtractionStatus::Pending;
  services.lrclib->Request(LrclibQueryFor(state, services, songKey));
  state.currentSongKey = songKey;
  state.lyricsView.pointer = PointerShape::Wait;
}
}  // namespace

void SendWebSearch(MainState& state, Services& services, const QString& songKey) {
  const QString address = SearchUrlPrefix(services) + EncodedQueryValue(SearchText(songKey));
  DropLrclibRequest(state, services);
  state.extractionStatus = ExtractionStatus::Pending;
  services.browser.Navigate(address);
  state.currentSongKey = songKey;
  state.lyricsView.pointer = PointerShape::Wait;
}

LrclibQuery LrclibQueryFor(const MainState& state, const Services& services, const QString& songKey) {
  LrclibQuery query;
  query.baseAddress = services.settings.GetSetting(Settings::LrclibAddress.key);
  if (query.baseAddress.trimmed().isEmpty()) query.baseAddress = Settings::LrclibAddress.fallback;
  query.songKey = songKey;
  if (state.playingTrack.songKey == songKey) {
    const PlayingTrackDetails& track = state.playingTrack;
    if (!track.artist.isEmpty() && !track.title.isEmpty())
      query.song = SongKeyParts{track.artist, track.title};
    query.album = state.playingTrack.album;
    query.durationSeconds = LrclibDurationSeconds(state.playingTrack.lengthMicroseconds);
  }
  return query;
}

QString SearchUrlPrefix(const Services& services) {
  const QString configured = services.settings.GetSetting(Settings::SearchHost.key);
  // The default host takes https only (it is on the browsers' HSTS preload
  // list), so a browser never asks it over http; a host of the user's own
  // keeps the scheme it was set up with.
  const QString scheme = configured.isEmpty() ? QStringLiteral("https://") : QStringLiteral("http://");
  const QString host = configured.isEmpty() ? QString(Settings::SearchHost.fallback) : configured;
  return scheme + host + QStringLiteral("/pda?hl=en&num=20&q=allintitle:");
}

QString SearchText(const QString& songKey) {
  QString text = songKey;
  text.remove(QStringLiteral(" -"));
  return text + QStringLiteral(" lyrics");
}

LookupOutcome StartLookup(MainState& state,
                          Services& services,
                          const QString& songKey,
                          bool fromDialog,
                          MusicLyricsShown* music) {
  // A new song leaves the walk for the old one behind, and its downloads.
  StopWalk(state, services);
  if (const std::optional<QString> path = services.store.FindLyricsFile(songKey))
    return ShowStoredLyrics(state, services, *path, songKey, fromDialog);
  if (const std::optional<MusicLyrics> lyrics = PlayingMusicLyrics(state, songKey)) {
    DropLrclibRequest(state, services);
    if (fromDialog) state.playerSongAtSearch = state.lastPlayerSong;
    const MusicLyricsShown shown = ShowMusicLyrics(state, services, songKey, *lyrics);
    if (music) *music = shown;
    return LookupOutcome::FromMusic;
  }
  if (!state.onlineModeItem.checked) return LookupOutcome::NothingDone;
  if (fromDialog) state.playerSongAtSearch = state.lastPlayerSong;
  if (state.useLrclibItem.checked && services.lrclib)
    SendLrclibRequest(state, services, songKey);
  else
    SendWebSearch(state, services, songKey);
  return LookupOutcome::SearchSent;
}
