/*
 * Builds the request addresses from a query and prepares the values that go into them. The three
 * address functions share Base for the part up to the "?" and Pair for each encoded parameter.
 */
#include "sources/LrclibRequest.h"

#include <QUrl>
#include <cmath>

namespace {
using namespace Qt::Literals::StringLiterals;

constexpr qint64 kLongestDurationSeconds = 3600;

// Every value goes in percent-encoded from UTF-8, so that an "&", "#" or "+"
// in a name stays part of that name.
QString Pair(QLatin1StringView name, const QString& value) {
  return name + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString Base(const QLatin1StringView route, const LrclibQuery& query) {
  // White space and trailing slashes go first, as each route brings its own slash: "api//" with
  // "/get?" gives "api/get?".
  QString base = query.baseAddress.trimmed();
  while (base.endsWith(u'/')) base.chop(1);
  return base + route;
}

}  // namespace

std::optional<SongKeyParts> SplitSongKey(const QString& songKey) {
  const qsizetype separator = songKey.indexOf(" - "_L1);
  if (separator < 0) return std::nullopt;
  // Only the first separator splits, and its three characters are skipped: "A - B - C" gives "A"
  // and "B - C".
  SongKeyParts parts{songKey.left(separator).trimmed(), songKey.mid(separator + 3).trimmed()};
  if (parts.artist.isEmpty() || parts.title.isEmpty()) return std::nullopt;
  return parts;
}

qint64 LrclibDurationSeconds(qint64 lengthMicroseconds) {
  // Rounding comes before the range check: 3600400000 gives 3600 and is kept, 3600500000 gives
  // 3601 and so 0.
  const qint64 seconds = std::llround(double(lengthMicroseconds) / 1e6);
  return seconds >= 1 && seconds <= kLongestDurationSeconds ? seconds : 0;
}

QString LrclibGetAddress(const LrclibQuery& query, const SongKeyParts& song) {
  QString address = Base("/get?"_L1, query) + Pair("artist_name"_L1, song.artist) + u'&' +
                    Pair("track_name"_L1, song.title);
  if (!query.album.trimmed().isEmpty()) address += u'&' + Pair("album_name"_L1, query.album.trimmed());
  if (query.durationSeconds > 0)
    address += u'&' + Pair("duration"_L1, QString::number(query.durationSeconds));
  return address;
}

QString LrclibSearchAddress(const LrclibQuery& query, const SongKeyParts& song) {
  return Base("/search?"_L1, query) + Pair("track_name"_L1, song.title) + u'&' +
         Pair("artist_name"_L1, song.artist);
}

QString LrclibTextSearchAddress(const LrclibQuery& query) {
  return Base("/search?"_L1, query) + Pair("q"_L1, query.songKey.trimmed());
}
