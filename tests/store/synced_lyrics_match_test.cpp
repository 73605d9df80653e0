// When a song's .lrc still holds the words its .mll shows.
#include "store/LrcText.h"
#include "store/SyncedLyricsMatch.h"

#include <gtest/gtest.h>

namespace {

TEST(SyncedLyricsMatch, TheStampedTextsOnceInFileOrderAreTheLyricsLines) {
  // Snow has two stamps but gives one line, and it comes before Cold although it is sung at 10
  // seconds and Cold at 5. The bare 00:12 stamp gives no line, and the stamp inside Frost drops
  // out, leaving "Frost lines".
  const QString lrc = QStringLiteral(
      "[ti:Winter Ledger]\n[00:10.00][01:10.00] Snow on the ledger\n[00:05.00]Cold   hands\n[00:12.00]\n"
      "[00:14.00]Frost <00:15.00>lines\n");
  const LrcTimeline timeline = ParseLrcText(lrc);
  struct Case {
    const char* name;
    QString lyrics;
    bool matches;
  };
  // Outer blanks, CRLF and empty lines do not matter, but the run of three blanks inside "Cold
  // hands" does: with one blank it counts as an edited word. Empty lyrics do not match a timeline
  // that has lines.
  const Case cases[] = {
      {"the same lines, stanza breaks and trimming aside",
       QStringLiteral("  Snow on the ledger\r\n\r\nCold   hands\r\n\r\nFrost lines\r\n"), true},
      {"a line sung twice is in the lyrics once",
       QStringLiteral("Snow on the ledger\nCold   hands\nFrost lines"), true},
      {"in time order rather than file order",
       QStringLiteral("Cold   hands\nSnow on the ledger\nFrost lines"), false},
      {"a word edited", QStringLiteral("Snow on the ledger\nCold hands\nFrost lines"), false},
      {"a line more", QStringLiteral("Snow on the ledger\nCold   hands\nFrost lines\nThaw"), false},
      {"a line less", QStringLiteral("Snow on the ledger\nCold   hands"), false},
      {"nothing", QString(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(SyncedLyricsMatch(timeline, c.lyrics), c.matches) << c.name;
}

}  // namespace
