// cantavo-cli title winamp|wmp|xmplay|mpris: what that player's reader answers
// for the current desktop, exactly as the window's poll would read it.
#include "cli/CliCommand.h"
#include "platform/DesktopWindowTitles.h"
#include "players/MprisReader.h"
#include "players/PlayerReaders.h"
#include "players/SessionMprisBus.h"

#include <QJsonObject>

#ifndef Q_OS_WIN
#include <xcb/xcb.h>
#endif

namespace {

// The readers find no window on a desktop they cannot reach, just as on one
// where the player is not running; the user is told which of the two it was.
void SayWhetherTheDisplayIsReachable() {
#ifndef Q_OS_WIN
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool reachable = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  if (reachable) return;
  const QByteArray display = qgetenv("DISPLAY");
  if (display.isEmpty())
    CliErr() << "cantavo-cli title: DISPLAY is not set, so no player window can be found" << Qt::endl;
  else
    CliErr() << "cantavo-cli title: the display \"" << display
             << "\" cannot be reached, so no player window can be found" << Qt::endl;
#endif
}

struct PlayerReader {
  const char* name;
  QString (*read)(WindowTitles& windows);
};

constexpr PlayerReader kReaders[] = {
    {"winamp", ReadWinampSong},
    {"wmp", ReadWmpSong},
    {"xmplay", ReadXMPlaySong},
};

// The MPRIS answer; with --json also the chosen player's name and its track's details.
int RunMprisTitle(bool json) {
  const MprisSong song = ReadMprisSong(DesktopMprisBus());
  if (!json) {
    WriteCliText(song.SongKey + u'\n');
    return kExitOk;
  }
  const QJsonValue lengthSeconds = song.LengthMicroseconds > 0
                                       ? QJsonValue(double(song.LengthMicroseconds) / 1e6)
                                       : QJsonValue(QJsonValue::Null);
  const QJsonObject answer{
      {QStringLiteral("songKey"), song.SongKey},
      {QStringLiteral("busName"), song.BusName},
      {QStringLiteral("artist"), song.Artist},
      {QStringLiteral("title"), song.Title},
      {QStringLiteral("album"), song.Album},
      {QStringLiteral("lengthMicroseconds"), song.LengthMicroseconds},
      {QStringLiteral("length_seconds"), lengthSeconds},
      {QStringLiteral("url"), song.Url},
  };
  WriteCliJson(answer);
  return kExitOk;
}

int RunTitle(const QStringList& args) {
  if (args.size() == 1) {
    for (const PlayerReader& reader : kReaders) {
      if (args[0] == QLatin1StringView(reader.name)) {
        SayWhetherTheDisplayIsReachable();
        const std::unique_ptr<WindowTitles> windows = MakeDesktopWindowTitles();
        WriteCliText(reader.read(*windows) + u'\n');
        return kExitOk;
      }
    }
  }
  if (!args.isEmpty() && args[0] == QLatin1StringView("mpris")) {
    if (args.size() == 1) return RunMprisTitle(false);
    if (args.size() == 2 && args[1] == QLatin1StringView("--json")) return RunMprisTitle(true);
  }
  CliErr() << "cantavo-cli title: give one player: winamp, wmp, xmplay or mpris [--json]" << Qt::endl;
  return kExitUsage;
}

const CliCommandRegistration registration({
    "title",
    "winamp|wmp|xmplay|mpris [--json]",
    "print the song key that player's reader takes from its window title (or, for mpris, from the "
    "playing player on the session bus) now; mpris --json adds the player's bus name, the artist, title, "
    "album, length and address of its track",
    RunTitle,
});

}  // namespace
