#include "players/PlayerReaders.h"

#include "platform/WindowTitles.h"
#include "players/PlayerWindowChoice.h"

#include <optional>

namespace {

// The title of the player's top-level window, read in two steps: the length first, then into a buffer of
// length + 1, so a title that grew in between is cut to its first `length` characters. A window of the class
// itself is the player's; else its main window among its program's.
std::optional<QString> ReadPlayerTitle(WindowTitles& windows, const QString& className, TitleRule rule) {
  const WindowTitles::ClassSearch found = windows.FindWindows(className);
  const WindowTitles::Handle window =
      found.window != 0 ? found.window : ChoosePlayerWindow(found.programWindows, rule);
  if (window == 0) return std::nullopt;
  const int length = qMax(0, windows.GetWindowTextLength(window));
  return windows.GetWindowText(window, length + 1);
}

// The part before " - Winamp", without the track number: everything up to the
// first "." and the one character after it. Without a "." only the first
// character goes. When nothing would be left (an empty part, or one that ends
// with its first "." as in "Mr. - Winamp") the answer is the empty text.
QString WinampSongKey(const QString& title) {
  const qsizetype suffix = title.indexOf(QLatin1StringView(" - Winamp"));
  const QString part = suffix < 0 ? title : title.left(suffix);
  if (part.contains(QLatin1StringView("Winamp"))) return QString::fromLatin1(kWindowNotFound);

  const qsizetype dot = part.indexOf(u'.') + 1;  // 1-based; 0 when there is none
  qsizetype start = dot + 1;                     // the "." goes, and the one character after it
  // That one character is a whole character, never half of a surrogate pair.
  if (start < part.size() && part[start - 1].isHighSurrogate() && part[start].isLowSurrogate()) ++start;
  return start >= part.size() ? QString() : part.sliced(start);
}

QString WholeTitleUnless(const QString& title, QLatin1StringView idleName) {
  return title.contains(idleName) ? QString::fromLatin1(kWindowNotFound) : title;
}

QString XMPlaySongKey(const QString& title) { return WholeTitleUnless(title, QLatin1StringView("XMPlay")); }

QString WmpSongKey(const QString& title) {
  return WholeTitleUnless(title, QLatin1StringView("Windows Media Player"));
}

QString ReadSong(WindowTitles& windows, const QString& className, TitleRule rule) {
  const std::optional<QString> title = ReadPlayerTitle(windows, className, rule);
  return title ? rule(*title) : QString::fromLatin1(kWindowNotFound);
}

}  // namespace

QString ReadWinampSong(WindowTitles& windows) {
  return ReadSong(windows, QStringLiteral("Winamp v1.x"), WinampSongKey);
}

QString ReadXMPlaySong(WindowTitles& windows) {
  return ReadSong(windows, QStringLiteral("XMPLAY-MAIN"), XMPlaySongKey);
}

QString ReadWmpSong(WindowTitles& windows) {
  return ReadSong(windows, QStringLiteral("WMP Skin Host"), WmpSongKey);
}
