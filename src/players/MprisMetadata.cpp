#include "players/MprisMetadata.h"

#include "players/MprisNames.h"

#include <QRegularExpression>
#include <QUrl>
#include <optional>

namespace {

using namespace Qt::Literals::StringLiterals;

const QLatin1StringView kSeparator(" - ");

struct ArtistAndTitle {
  QString artist;
  QString title;
};

// Trimmed, with every run of white space and control characters (a newline
// inside a tag) made one space.
QString Tidied(const QString& text) {
  QString tidied;
  tidied.reserve(text.size());
  bool gap = false;
  for (const QChar c : text) {
    if (c.isSpace() || c.category() == QChar::Other_Control) {
      gap = !tidied.isEmpty();
      continue;
    }
    if (gap) tidied += u' ';
    gap = false;
    tidied += c;
  }
  return tidied;
}

// Players that know no artist often send empty names; those name nobody.
QString JoinedArtists(const QStringList& artists) {
  QStringList named;
  for (const QString& artist : artists)
    if (const QString name = Tidied(artist); !name.isEmpty()) named.append(name);
  return named.join(", "_L1);
}

// "artist - title" in one text, as radio streams and file names hold a song:
// split at the first " - ", with something on both sides.
std::optional<ArtistAndTitle> SplitSong(const QString& text) {
  const qsizetype separator = text.indexOf(kSeparator);
  if (separator <= 0 || separator + kSeparator.size() >= text.size()) return std::nullopt;
  return ArtistAndTitle{text.left(separator), text.mid(separator + kSeparator.size())};
}

bool IsStream(const QString& url) {
  const QString scheme = QUrl(url).scheme();
  return scheme.compare("http"_L1, Qt::CaseInsensitive) == 0 ||
         scheme.compare("https"_L1, Qt::CaseInsensitive) == 0;
}

// An untagged file's player sends its file name as the title: without the
// audio extension and a leading track number ("10_", "10. ", "10 - ", "10 "),
// what is left is usually "artist - title".
QString WithoutFileNameParts(const QString& title, const QString& url) {
  static const QRegularExpression kAudioExtension(
      uR"(\.(aac|aif|aiff|alac|ape|flac|m4a|m4b|mka|mp2|mp3|mpc|oga|ogg|opus|spx|tta|wav|wma|wv)$)"_s,
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression kTrackNumber(uR"(^[0-9]{1,3}(_|\. | - | )(?=.))"_s);
  if (title.isEmpty() || title != Tidied(QUrl(url).fileName())) return title;
  QString name = title;
  name.remove(kAudioExtension);
  name.remove(kTrackNumber);
  return Tidied(name);
}

// A browser's title is the page's: the site's name after it and the video's
// decorations in brackets are no part of the song.
QString WithoutPageDecorations(const QString& title) {
  static const QRegularExpression kSiteSuffix(u" - YouTube$"_s, QRegularExpression::CaseInsensitiveOption);
  static const QString kDecorations = u"(official (music )?video|lyric video|lyrics|audio|hd|4k)"_s;
  static const QRegularExpression kDecoration(
      u"\\("_s + kDecorations + u"\\)|\\["_s + kDecorations + u"\\]"_s,
      QRegularExpression::CaseInsensitiveOption);
  QString cleaned = title;
  cleaned.remove(kSiteSuffix);
  cleaned.remove(kDecoration);
  return Tidied(cleaned);
}

// The artist a browser sends is the channel's name: a title that holds the
// whole song names the artist better.
ArtistAndTitle BrowserSong(const MprisPlayer& player) {
  const QString title = WithoutPageDecorations(Tidied(player.title));
  if (const auto song = SplitSong(title)) return *song;
  return {JoinedArtists(player.artists), title};
}

ArtistAndTitle PlayerSong(const MprisPlayer& player, bool stream) {
  const QString artist = JoinedArtists(player.artists);
  const QString title = WithoutFileNameParts(Tidied(player.title), player.url);
  // Radio in players that keep the station's name in the title and what it
  // plays in a key of their own.
  if (artist.isEmpty())
    if (const auto song = SplitSong(Tidied(player.streamTitle))) return *song;
  // Radio in players that send the station's name as the artist.
  if (stream)
    if (const auto song = SplitSong(title)) return *song;
  // An artist guessed from a title that names it again. The title is tidied,
  // so something follows the separator.
  if (!artist.isEmpty() && title.startsWith(artist + kSeparator))
    return {artist, title.mid(artist.size() + kSeparator.size())};
  if (artist.isEmpty())
    if (const auto song = SplitSong(title)) return *song;
  return {artist, title};
}

}  // namespace

MprisSong MprisSongOf(const MprisPlayer& player) {
  const bool browser = IsBrowserPlayer(player.busName);
  // A stream's length is how long it has played so far, or that of the whole
  // broadcast: not the song's. A browser's stream is a video of its own length.
  const bool stream = !browser && IsStream(player.url);
  const ArtistAndTitle song = browser ? BrowserSong(player) : PlayerSong(player, stream);
  MprisSong answer;
  if (!song.artist.isEmpty() && !song.title.isEmpty()) answer.SongKey = song.artist + kSeparator + song.title;
  answer.BusName = player.busName;
  answer.Artist = song.artist;
  answer.Title = song.title;
  answer.Album = player.album;
  answer.LengthMicroseconds = stream ? 0 : player.lengthMicroseconds;
  answer.Url = player.url;
  answer.LyricsText = player.lyricsText;
  return answer;
}
