#include "lookup/StartLookup.h"

#include "core/MainState.h"
#include "core/ProperCase.h"
#include "core/Services.h"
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
  const LyricsStore::ReadResult file = LyricsStore::ReadLyricsFile(path);
  if (!file.ok) {
    state.lyricsView.text = QStringLiteral("Could not read ") + QDir::toNativeSeparators(path) +
                            QStringLiteral(": ") + file.reason;
    return LookupOutcome::NothingDone;
  }
  DropLrclibRequest(state, services);
  state.lyricsView.text = file.text;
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
  QString host = services.settings.GetSetting(Settings::SearchHost.key);
  if (host.isEmpty()) host = Settings::SearchHost.fallback;
  return QStringLiteral("http://") + host + QStringLiteral("/pda?hl=en&num=20&q=allintitle:");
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
