// The song that any player metadata names: reading it never fails, and a song
// key found is its artist and title, each trimmed, without control characters
// or runs of white space.
//
// The input is the player's fields, separated by NUL: the program part of the
// bus name, the artists (separated by U+001F), the title, the address and the
// stream title.
#include "FuzzInput.h"
#include "players/MprisMetadata.h"

#include <cstdlib>

namespace {

bool IsTidy(const QString& text) {
  if (text.isEmpty()) return false;
  if (text.front().isSpace() || text.back().isSpace()) return false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].category() == QChar::Other_Control) return false;
    if (text[i].isSpace() && (text[i] != u' ' || (i > 0 && text[i - 1].isSpace()))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QStringList fields = FuzzText(data, size).split(QChar(0));
  const auto field = [&](qsizetype i) { return fields.value(i); };
  MprisPlayer player;
  player.busName = QStringLiteral("org.mpris.MediaPlayer2.") + field(0);
  player.artists = field(1).split(QChar(0x1f));
  player.title = field(2);
  player.url = field(3);
  player.streamTitle = field(4);
  const MprisSong song = MprisSongOf(player);
  if (song.SongKey == QLatin1StringView(kWindowNotFound)) return 0;
  if (!IsTidy(song.Artist) || !IsTidy(song.Title)) std::abort();
  if (song.SongKey != song.Artist + QStringLiteral(" - ") + song.Title) std::abort();
  return 0;
}
