#include "players/PlayerReaders.h"

#include "platform/WindowTitles.h"

#include <optional>

namespace {

// The title of the top-level window of the class, read the way the classic
// calls read it: the length first, then into a buffer of length + 1, so a
// title that grew in between is cut to its first `length` characters.
std::optional<QString> ReadPlayerTitle(WindowTitles& windows, const QString& className) {
  const WindowTitles::Handle window = windows.FindWindow(className);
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
  qsizetype start = dot + 1;                      // the "." goes, and the one character after it
  // That one character is a whole character, never half of a surrogate pair.
  if (start < part.size() && part[start - 1].isHighSurrogate() && part[start].isLowSurrogate()) ++start;
  return start >= part.size() ? QString() : part.sliced(start);
}

QString WholeTitleUnless(const std::optional<QString>& title, QLatin1StringView idleName) {
  if (!title || title->contains(idleName)) return QString::fromLatin1(kWindowNotFound);
  return *title;
}

}  // namespace

QString ReadWinampSong(WindowTitles& windows) {
  const std::optional<QString> title = ReadPlayerTitle(windows, QStringLiteral("Winamp v1.x"));
  return title ? WinampSongKey(*title) : QString::fromLatin1(kWindowNotFound);
}

QString ReadXMPlaySong(WindowTitles& windows) {
  return WholeTitleUnless(ReadPlayerTitle(windows, QStringLiteral("XMPLAY-MAIN")), QLatin1StringView("XMPlay"));
}

QString ReadWmpSong(WindowTitles& windows) {
  return WholeTitleUnless(ReadPlayerTitle(windows, QStringLiteral("WMP Skin Host")),
                          QLatin1StringView("Windows Media Player"));
}
