/*
 * Runs one blocking lookup in the lyrics database and turns what comes back into a single answer.
 * With artist and title known, the exact lookup goes first and its 404 leads to a search; without
 * them the text search is the only request. The helpers Answer, Found and Failure build the
 * answers, each with the query's song key and the address last asked.
 */
#include "sources/LrclibLookup.h"

#include <QLoggingCategory>

namespace {
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

// Debug lines, such as the one in Answer, stay off unless the logging rules turn them on.
Q_LOGGING_CATEGORY(lcLrclib, "cantavo.lrclib", QtInfoMsg)

constexpr qint64 kLargestAnswerBytes = 2 * 1024 * 1024;

LrclibAnswer Answer(const LrclibQuery& query,
                    LrclibAnswer::Outcome outcome,
                    const QString& address,
                    const QString& reason) {
  qCDebug(lcLrclib) << query.songKey << address << reason;
  return {query.songKey, outcome, {}, address, reason};
}

LrclibAnswer Found(const LrclibQuery& query, const LrclibTrack& track, const QString& address) {
  return {query.songKey, LrclibAnswer::Outcome::Found, track, address, {}};
}

LrclibAnswer Failure(const LrclibQuery& query, const QString& address, const DownloadResult& result) {
  return Answer(query, LrclibAnswer::Outcome::Failed, address,
                result.error.isEmpty() ? u"the request failed"_s : result.error);
}

// With `song`, artist and title must each match; without it, the whole key must read as the two
// joined.
LrclibAnswer FromSearch(const LrclibQuery& query,
                        const Downloader& downloader,
                        const QString& address,
                        const CancelToken* cancel,
                        const std::optional<SongKeyParts>& song) {
  const DownloadResult result = downloader.Get(address, cancel);
  if (!result.ok) return Failure(query, address, result);
  const std::optional<QList<LrclibTrack>> tracks = ParseLrclibTrackList(result.body);
  // An empty list passes here and ends below as "no result names this song".
  if (!tracks)
    return Answer(query, LrclibAnswer::Outcome::NotFound, address, u"the answer is not a list of tracks"_s);
  const std::optional<LrclibTrack> match =
      song ? FirstMatchingTrack(*tracks, *song) : FirstTrackNamedBy(*tracks, query.songKey);
  if (!match) return Answer(query, LrclibAnswer::Outcome::NotFound, address, u"no result names this song"_s);
  return Found(query, *match, address);
}

}  // namespace

DownloadLimits LrclibDownloadLimits() {
  DownloadLimits limits;
  limits.connectTimeout = 5s;
  limits.totalTimeout = 10s;
  limits.maxBodyBytes = kLargestAnswerBytes;
  return limits;
}

QByteArray LrclibClientHeader() {
  QByteArray header = "Lrclib-Client: Cantavo " CANTAVO_VERSION;
  // A home page on the web only: a packager's address may also be a local
  // file, which tells the database nothing, and without one there is none.
  const QByteArray address = CANTAVO_PROJECT_WEB_ADDRESS;
  const bool webAddress = address.startsWith("https://") || address.startsWith("http://");
  // A line break would end this header and begin another, so an address that holds one is left
  // out.
  if (webAddress && !address.contains('\r') && !address.contains('\n')) header += " (" + address + ')';
  return header;
}

LrclibAnswer LookUpLrclib(const Downloader& downloader, const LrclibQuery& query, const CancelToken* cancel) {
  const std::optional<SongKeyParts> song = query.song ? query.song : SplitSongKey(query.songKey);
  if (!song) return FromSearch(query, downloader, LrclibTextSearchAddress(query), cancel, std::nullopt);

  const QString address = LrclibGetAddress(query, *song);
  const DownloadResult result = downloader.Get(address, cancel);
  // This must come before the test of `ok`: a 404 leads on to the search, while other failed
  // requests end the lookup as Failed.
  if (result.status == 404)
    return FromSearch(query, downloader, LrclibSearchAddress(query, *song), cancel, song);
  if (!result.ok) return Failure(query, address, result);
  const std::optional<LrclibTrack> track = ParseLrclibTrack(result.body);
  if (!track) return Answer(query, LrclibAnswer::Outcome::NotFound, address, u"the answer is not a track"_s);
  // A track without lyrics ends the lookup here; no search follows.
  if (!HasLyrics(*track))
    return Answer(query, LrclibAnswer::Outcome::NotFound, address, u"the track has no lyrics"_s);
  return Found(query, *track, address);
}
