/*
 * Parses the database's JSON into tracks, picks the track that belongs to a song and makes the
 * text to show for it. Parsing checks only the JSON's shape, so a track may come out with every
 * field empty. HasLyrics then decides whether it is of use, by way of LrclibViewText, and both
 * search functions apply it along with their comparison of names.
 */
#include "sources/LrclibTrack.h"

#include "core/ControlCharacters.h"
#include "core/LineEnds.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

namespace {
using namespace Qt::Literals::StringLiterals;

// A text field: null, missing and any value that is not text all read as "";
// JSON escapes can carry any control character, and none of them is text.
QString TextField(const QJsonObject& object, QLatin1StringView name) {
  const QJsonValue value = object.value(name);
  return value.isString() ? WithoutControlCharacters(value.toString()) : QString();
}

std::optional<LrclibTrack> TrackFrom(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  LrclibTrack track;
  track.trackName = TextField(object, "trackName"_L1);
  track.artistName = TextField(object, "artistName"_L1);
  track.albumName = TextField(object, "albumName"_L1);
  // A missing duration, or one that is not a number, reads as 0.
  track.duration = object.value("duration"_L1).toDouble(0);
  track.instrumental = object.value("instrumental"_L1).toBool(false);
  track.plainLyrics = TextField(object, "plainLyrics"_L1);
  track.syncedLyrics = TextField(object, "syncedLyrics"_L1);
  return track;
}

std::optional<QJsonDocument> ParsedJson(const QByteArray& json) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError) return std::nullopt;
  return document;
}

// LRC time stamps at the start of a line ("[01:02.34]", one or more) and the
// tag lines that hold no lyrics ("[ar: ...]", "[length: ...]").
QString WithoutTimeStamps(const QString& synced) {
  // Several stamps in a row go together with one space after them: "[00:01.20][00:05.00] La"
  // becomes "La".
  static const QRegularExpression stamps(uR"(^(\[\d+:\d+(?:[.:]\d+)?\])+ ?)"_s,
                                         QRegularExpression::MultilineOption);
  static const QRegularExpression tags(uR"(^\[[A-Za-z]+:[^\]\n]*\]\r?\n?)"_s,
                                       QRegularExpression::MultilineOption);
  QString text = synced;
  // Tags go before stamps: in the other order "[00:01.00][all: oh]" would first become "[all: oh]"
  // and then be removed as a tag line.
  text.remove(tags);
  text.remove(stamps);
  return text;
}

}  // namespace

std::optional<LrclibTrack> ParseLrclibTrack(const QByteArray& json) {
  const std::optional<QJsonDocument> document = ParsedJson(json);
  if (!document || !document->isObject()) return std::nullopt;
  // Even "{}" gives a track here, with default fields.
  return TrackFrom(document->object());
}

std::optional<QList<LrclibTrack>> ParseLrclibTrackList(const QByteArray& json) {
  const std::optional<QJsonDocument> document = ParsedJson(json);
  if (!document || !document->isArray()) return std::nullopt;
  QList<LrclibTrack> tracks;
  for (const QJsonValue& value : document->array())
    if (std::optional<LrclibTrack> track = TrackFrom(value)) tracks.append(std::move(*track));
  return tracks;
}

bool HasLyrics(const LrclibTrack& track) {
  // Testing the text as shown means that synced lyrics made up of bare stamps count as none.
  return track.instrumental || !LrclibViewText(track).trimmed().isEmpty();
}

QString FoldedName(const QString& name) { return name.simplified().toCaseFolded(); }

std::optional<LrclibTrack> FirstMatchingTrack(const QList<LrclibTrack>& tracks, const SongKeyParts& song) {
  const QString artist = FoldedName(song.artist);
  const QString title = FoldedName(song.title);
  // A track with the right names but no lyrics is passed over, so a later one can still match.
  for (const LrclibTrack& track : tracks)
    if (FoldedName(track.artistName) == artist && FoldedName(track.trackName) == title && HasLyrics(track))
      return track;
  return std::nullopt;
}

std::optional<LrclibTrack> FirstTrackNamedBy(const QList<LrclibTrack>& tracks, const QString& songKey) {
  const QString key = FoldedName(songKey);
  // Folding after the join drops the space that an empty artist would leave in front: "" and "Bar"
  // still match the key "bar".
  for (const LrclibTrack& track : tracks)
    if (FoldedName(track.artistName + u' ' + track.trackName) == key && HasLyrics(track)) return track;
  return std::nullopt;
}

QString LrclibViewText(const LrclibTrack& track) {
  if (track.instrumental) return u"[Instrumental]"_s;
  // Plain lyrics of nothing but white space count as missing, so the synced ones get their turn.
  if (!track.plainLyrics.trimmed().isEmpty()) return WithCrLfLineEnds(track.plainLyrics);
  return WithCrLfLineEnds(WithoutTimeStamps(track.syncedLyrics));
}
