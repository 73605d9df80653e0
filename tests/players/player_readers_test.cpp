/*
 * Feeds window titles to the player readers through a fake window list and compares the song text
 * they return. A table names, for each title, the reader, the window class it looks for and the
 * answer wanted; the loop builds a fresh fake per row, so no window carries over from one row to
 * the next. A second test makes the length query and the text read disagree, because a reader asks
 * for the two separately and the title may change in between.
 */
#include "players/PlayerReaders.h"
#include "support/Doubles.h"

#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Reader = QString (*)(WindowTitles&);

struct TitleCase {
  const char* player;
  Reader read;
  const char* windowClass;
  std::optional<QString> title;  // nullopt: no window of the class
  QString expected;
};

const QString kNotFound = QString::fromLatin1(kWindowNotFound);

// The rows pin exact answers, odd ones included. Text up to the first dot counts as the track
// number, so "Dr. Dre - Still D.R.E. - Winamp" gives "Dre - Still D.R.E."; with no dot one
// character goes, and "Foo" becomes "oo". An empty title gives an empty string, while a missing
// window gives kNotFound.
std::vector<TitleCase> TitleCases() {
  const auto winamp = [](std::optional<QString> title, QString expected) {
    return TitleCase{"Winamp", ReadWinampSong, "Winamp v1.x", std::move(title), std::move(expected)};
  };
  const auto xmplay = [](std::optional<QString> title, QString expected) {
    return TitleCase{"XMPlay", ReadXMPlaySong, "XMPLAY-MAIN", std::move(title), std::move(expected)};
  };
  const auto wmp = [](std::optional<QString> title, QString expected) {
    return TitleCase{"WMP", ReadWmpSong, "WMP Skin Host", std::move(title), std::move(expected)};
  };
  return {
      winamp("12. Metallica - One - Winamp", "Metallica - One"),
      winamp("3. AC/DC - Thunderstruck - Winamp [Paused]", "AC/DC - Thunderstruck"),
      winamp("Winamp 5.2", kNotFound),
      winamp("7. Foo - Bar", "Foo - Bar"),
      winamp("Foo - Bar - Winamp", "oo - Bar"),
      winamp("Dr. Dre - Still D.R.E. - Winamp", "Dre - Still D.R.E."),
      winamp("4. Winamp Lovers - Song - Winamp", kNotFound),
      winamp("12.  - Winamp", ""),
      winamp("Mr. - Winamp", ""),
      winamp(" - Winamp", ""),
      winamp("12.", ""),
      winamp("", ""),
      winamp("12. Foo - Bar  - Winamp", "Foo - Bar "),
      winamp("1. a - b - winamp", "a - b - winamp"),
      winamp(u"5. Sólrún Hæð - Fjörið - Winamp"_s, u"Sólrún Hæð - Fjörið"_s),
      winamp(u"🎵 Foo - Bar - Winamp"_s, " Foo - Bar"),
      winamp(std::nullopt, kNotFound),

      xmplay("XMPlay", kNotFound),
      xmplay("XMPlay 3.8", kNotFound),
      xmplay("Metallica - One", "Metallica - One"),
      xmplay("xmplay fans - Song", "xmplay fans - Song"),
      xmplay(" 1. Foo - Bar ", " 1. Foo - Bar "),
      xmplay(u"Мумий Тролль - Утекай"_s, u"Мумий Тролль - Утекай"_s),
      xmplay("", ""),
      xmplay(std::nullopt, kNotFound),

      wmp("Windows Media Player", kNotFound),
      wmp("Metallica - One - Windows Media Player", kNotFound),
      wmp("Metallica - One", "Metallica - One"),
      wmp("windows media player", "windows media player"),
      wmp(u"坂本龍一 - Merry Christmas Mr. Lawrence"_s, u"坂本龍一 - Merry Christmas Mr. Lawrence"_s),
      wmp("", ""),
      wmp(std::nullopt, kNotFound),
  };
}

TEST(PlayerReaders, TitleToSongKey) {
  for (const TitleCase& c : TitleCases()) {
    FakeWindowTitles windows;
    // A decoy whose title parses as a song: a reader that ignored the class would return it and
    // fail the rows with no window.
    windows.SetWindow(QStringLiteral("Some Other Window"), QStringLiteral("1. Other - Song - Winamp"));
    if (c.title) windows.SetWindow(QString::fromLatin1(c.windowClass), *c.title);
    EXPECT_EQ(c.read(windows), c.expected)
        << c.player << " title \"" << c.title.value_or("<no window>").toStdString() << "\"";
  }
}

// The title changes between the length query and the read.
class ChangingTitle : public FakeWindowTitles {
public:
  // Replaces the length alone; the text still comes from the base class, so the two calls can
  // contradict each other.
  int GetWindowTextLength(Handle) override { return lengthBefore; }
  int lengthBefore = 0;
};

TEST(PlayerReaders, TitleThatChangesBetweenLengthAndReadIsCutToTheFirstLength) {
  ChangingTitle windows;
  windows.SetWindow(QStringLiteral("XMPLAY-MAIN"), QStringLiteral("Metallica - One"));
  // Nine characters is just "Metallica" out of the fifteen in the title.
  windows.lengthBefore = 9;
  EXPECT_EQ(ReadXMPlaySong(windows), "Metallica");
  // A length beyond the real title must add nothing to the answer.
  windows.lengthBefore = 40;
  EXPECT_EQ(ReadXMPlaySong(windows), "Metallica - One");

  windows.SetWindow(QStringLiteral("Winamp v1.x"), QStringLiteral("12. Metallica - One - Winamp"));
  windows.lengthBefore = 19;  // "12. Metallica - One": the suffix was not there yet
  EXPECT_EQ(ReadWinampSong(windows), "Metallica - One");
}

}  // namespace
