/*
 * Tells from a bus name which program a player belongs to, by cutting the program's part out and
 * comparing it with two fixed lists.
 */
#include "players/MprisNames.h"

#include <QStringView>
#include <algorithm>
#include <array>

namespace {

using namespace Qt::Literals::StringLiterals;

// Each program names its player "org.mpris.MediaPlayer2.PROGRAM", with
// ".instance…" after it when it runs more than once (or always, as browsers do).
constexpr std::array kBrowsers{"chromium"_L1, "chrome"_L1, "firefox"_L1, "brave"_L1,
                               "vivaldi"_L1,  "msedge"_L1, "edge"_L1,    "plasma-browser-integration"_L1};
constexpr std::array kProxies{"playerctld"_L1, "osdlyrics"_L1};
constexpr QLatin1StringView kPlayerPrefix("org.mpris.MediaPlayer2.");

QStringView Program(const QString& busName) {
  if (!IsPlayerName(busName)) return {};
  const QStringView rest = QStringView(busName).mid(kPlayerPrefix.size());
  // Up to the next dot, or all of it when there is none, as left(-1) gives the whole view:
  // "org.mpris.MediaPlayer2.firefox.instance1" gives "firefox".
  return rest.left(rest.indexOf(u'.'));
}

// The whole program name must match, letter case included; a bus name that is no player's gives an
// empty program, which is in neither list.
template <std::size_t N>
bool IsOneOf(const QString& busName, const std::array<QLatin1StringView, N>& programs) {
  const QStringView program = Program(busName);
  return std::any_of(programs.begin(), programs.end(),
                     [&](QLatin1StringView name) { return program == name; });
}

}  // namespace

bool IsPlayerName(const QString& busName) { return busName.startsWith(kPlayerPrefix); }

bool IsBrowserPlayer(const QString& busName) { return IsOneOf(busName, kBrowsers); }

bool IsMprisProxy(const QString& busName) { return IsOneOf(busName, kProxies); }
