// cantavo-cli title winamp|wmp|xmplay: what that player's reader answers for
// the current desktop, exactly as the window's poll would read it.
#include "cli/CliCommand.h"
#include "platform/DesktopWindowTitles.h"
#include "players/PlayerReaders.h"

namespace {

struct PlayerReader {
  const char* name;
  QString (*read)(WindowTitles& windows);
};

constexpr PlayerReader kReaders[] = {
    {"winamp", ReadWinampSong},
    {"wmp", ReadWmpSong},
    {"xmplay", ReadXMPlaySong},
};

int RunTitle(const QStringList& args) {
  if (args.size() == 1) {
    for (const PlayerReader& reader : kReaders) {
      if (args[0] == QLatin1StringView(reader.name)) {
        const std::unique_ptr<WindowTitles> windows = MakeDesktopWindowTitles();
        WriteCliText(reader.read(*windows) + u'\n');
        return kExitOk;
      }
    }
  }
  CliErr() << "cantavo-cli title: give one player: winamp, wmp or xmplay" << Qt::endl;
  return kExitUsage;
}

const CliCommandRegistration registration({
    "title",
    "winamp|wmp|xmplay",
    "print the song key that player's reader takes from its window title now",
    RunTitle,
});

}  // namespace
