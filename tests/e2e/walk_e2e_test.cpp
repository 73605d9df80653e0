// A walk over links that stall, through the real program: the window takes
// the user's input while the walk waits for its pages, and a new search ends
// the walk at once. Watched from outside only.
#include "e2e/RoadDesktop.h"
#include "support/FakePlayer.h"
#include "support/FixtureSongs.h"
#include "support/GuiSteps.h"

namespace {
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

// Five links whose pages never finish, then one with the page.
const QString kStallingSong = u"Stalling Sites - Five Then One"_s;

class WalkTest : public RoadDesktop {
protected:
  // A double click in the view opens the search dialog; types the key and presses Search.
  bool SearchByHand(Window window, const QString& songKey) {
    session.Xdotool({u"mousemove"_s, u"--window"_s, QString::number(window), u"150"_s, u"150"_s, u"click"_s,
                     u"--repeat"_s, u"2"_s, u"--delay"_s, u"60"_s, u"1"_s});
    const Window dialog = session.WaitForDialog(*program, u"Artist - Title"_s, 5s);
    if (dialog == 0) return false;
    session.Xdotool({u"type"_s, u"--delay"_s, u"5"_s, songKey});
    return session.Keys({u"Return"_s}) && GuiSession::WaitUntil([&] { return !session.Exists(dialog); });
  }

  // Holds once the walk has asked for the first stalling page.
  bool WalkWaits() {
    return GuiSession::WaitUntil([&] {
      return Requests().contains(u"http://www.azlyrics.com/__stall/lyrics/stallingsites/five.html"_s);
    });
  }

  // Kept out of the source tree: CANTAVO_SCREENSHOT_DIR names where, if anywhere.
  void Screenshot(const QString& name) {
    const QString folder = qEnvironmentVariable("CANTAVO_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
      EXPECT_TRUE(session.Screenshot(folder + u'/' + name));
    }
  }
};

TEST_F(WalkTest, TheMenuOpensWhileTheWalkWaitsAndTheWalkEndsOnTheGoodPage) {
  session.SkipFirstRun();
  const Window window = StartMain();
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(SearchByHand(window, kStallingSong));
  ASSERT_TRUE(WalkWaits());
  Screenshot(u"walk-status-line.png"_s);

  // A right click during the walk opens the options menu; Escape closes it.
  EXPECT_TRUE(GuiSession::WaitUntil(
      [&] {
        session.Xdotool(
            {u"mousemove"_s, u"--window"_s, QString::number(window), u"60"_s, u"60"_s, u"click"_s, u"3"_s});
        return GuiSession::WaitUntil([&] { return session.PopupMenuShown(window); }, 2s);
      },
      5s));
  session.Keys({u"Escape"_s});

  // The stalling pages were all asked for at once: the walk ends with the
  // sixth link's lyrics once the stalls have timed out together.
  EXPECT_TRUE(session.WaitForTitle(window, kStallingSong, 50s)) << session.Title(window).toStdString();
  EXPECT_TRUE(ViewShows(window, kOneLyrics)) << ViewText(window).toStdString();
  EXPECT_TRUE(CloseAndWait(window));
}

TEST_F(WalkTest, ASearchByHandDuringTheWalkEndsItAndShowsTheNewSong) {
  session.SkipFirstRun();
  const Window window = StartMain();
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(SearchByHand(window, kStallingSong));
  ASSERT_TRUE(WalkWaits());

  ASSERT_TRUE(SearchByHand(window, u"Metallica - One"_s));
  EXPECT_TRUE(session.WaitForTitle(window, u"Metallica - One"_s, 10s)) << session.Title(window).toStdString();
  EXPECT_TRUE(ViewShows(window, kOneLyrics)) << ViewText(window).toStdString();
  // The cancelled walk stores nothing under the song it was walking for.
  EXPECT_EQ(StoredBytes(kStallingSong + u".mll"_s), std::nullopt);
  EXPECT_TRUE(CloseAndWait(window));
}

TEST_F(WalkTest, ASongChangeSeenByThePollEndsTheWalkAndShowsTheNewSong) {
  session.SkipFirstRun();
  FakePlayer player{u"winamp"_s, u"Winamp v1.x"_s, u"4. "_s + kStallingSong + u" - Winamp"_s};
  ASSERT_NE(player.Window(), 0u);
  const Window window = StartMain();
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(WalkWaits());

  ASSERT_TRUE(player.SetTitle(u"12. Metallica - One - Winamp"_s));
  EXPECT_TRUE(session.WaitForTitle(window, u"Metallica - One"_s, 10s)) << session.Title(window).toStdString();
  EXPECT_TRUE(ViewShows(window, kOneLyrics)) << ViewText(window).toStdString();
  EXPECT_EQ(StoredBytes(kStallingSong + u".mll"_s), std::nullopt);
  EXPECT_TRUE(CloseAndWait(window));
}

}  // namespace
