// The road of a song from the player to the lyrics, through the real program:
// a player window, the poll, the store, the search on the loopback fixture
// server, the walk, the view, the caption and the lyrics file; the search
// dialog, Next result, online mode, the restart. Watched from outside only.
#include "e2e/RoadDesktop.h"
#include "support/EventLoop.h"
#include "support/FakePlayer.h"
#include "support/FixtureSongs.h"
#include "support/GuiSteps.h"
#include "support/MpvPlayer.h"
#include "support/SessionBus.h"

namespace {
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

const QString kOneSecondSite =
    u"Second site, the same invented song,\nGravel roads that hum along,\n\nHere the walk goes one link on."_s;
const QString kOneSearch = u"Metallica One lyrics"_s;

QByteArray Crlf(const QString& text) {
  return (QString(text).replace(u'\n', u"\r\n"_s) + u"\r\n"_s).toUtf8();
}

// The options menu by keyboard: from the top for the lookup's items, from the
// bottom for the options.

class RoadTest : public RoadDesktop {
protected:
  // A double click in the view opens the search dialog; types the key and presses Search.
  bool SearchByHand(Window window, const QString& songKey) {
    session.Xdotool({u"mousemove"_s, u"--window"_s, QString::number(window), u"150"_s, u"150"_s, u"click"_s,
                     u"--repeat"_s, u"2"_s, u"--delay"_s, u"60"_s, u"1"_s});
    const Window dialog = session.WaitForDialog(*program, u"Artist - Title"_s);
    if (dialog == 0) return false;
    session.Xdotool({u"type"_s, u"--delay"_s, u"5"_s, songKey});
    return session.Keys({u"Return"_s}) && GuiSession::WaitUntil([&] { return !session.Exists(dialog); });
  }
};

TEST_F(RoadTest, APlayedSongIsFoundStoredAndShownThenTheStoreAndTheEndOfTheWalkAnswer) {
  ASSERT_TRUE(Store(u"Metallica - Battery"_s, u"Stored lines of our own,\r\nread back from the folder."_s));
  session.SkipFirstRun();
  FakePlayer player{u"winamp"_s, u"Winamp v1.x"_s, u"12. Metallica - One - Winamp"_s};
  ASSERT_NE(player.Window(), 0u);
  const Window window = StartMain();
  ASSERT_NE(window, 0u);

  // Found on the second site tried, shown, captioned and stored with CR LF.
  EXPECT_TRUE(session.WaitForTitle(window, u"Metallica - One"_s, 10s)) << session.Title(window).toStdString();
  EXPECT_TRUE(ViewShows(window, kOneLyrics)) << ViewText(window).toStdString();
  EXPECT_EQ(StoredBytes(u"Metallica - One.mll"_s), Crlf(kOneLyrics));
  // The search first, then the pages of every link the walk may try, asked
  // for ahead all at once, each once.
  const QString darklyrics = u"http://www.darklyrics.com/lyrics/metallica/one.html"_s;
  QStringList web = WebRequests();
  EXPECT_EQ(web.value(0), u"http://search.cantavo.test/pda?hl=en&num=20&q=allintitle:"_s + kOneSearch);
  web = web.mid(1);
  web.sort();
  EXPECT_EQ(web, (QStringList{u"http://www.azlyrics.com/lyrics/metallica/one.html"_s, darklyrics,
                              u"http://www.sing365.com/music/lyric.nsf/one-lyrics-metallica.html"_s}));

  // Next result goes on to the third link, which replaces the view and the file.
  ASSERT_TRUE(ChooseOptionsMenuItem(session, window, {u"Next result"_s}));
  EXPECT_TRUE(ViewShows(window, kOneSecondSite)) << ViewText(window).toStdString();
  EXPECT_EQ(StoredBytes(u"Metallica - One.mll"_s), Crlf(kOneSecondSite));
  EXPECT_EQ(session.Title(window), u"Metallica - One"_s);

  // A stored song comes from the folder: no request reaches the server.
  const qsizetype before = Requests().size();
  ASSERT_TRUE(player.SetTitle(u"7. Metallica - Battery - Winamp"_s));
  EXPECT_TRUE(session.WaitForTitle(window, u"Metallica - Battery"_s, 10s))
      << session.Title(window).toStdString();
  EXPECT_TRUE(ViewShows(window, u"Stored lines of our own,\nread back from the folder.\n"_s))
      << ViewText(window).toStdString();
  EXPECT_EQ(RequestsSince(before), QStringList());

  // A song that no site has: the walk ends with its message and the plain caption.
  ASSERT_TRUE(player.SetTitle(u"3. Metallica - Nowhere - Winamp [Paused]"_s));
  EXPECT_TRUE(ViewShows(window, u"No lyrics found on Metallica - Nowhere"_s))
      << ViewText(window).toStdString();
  EXPECT_EQ(session.Title(window), u"Cantavo"_s);
  EXPECT_TRUE(Searched(u"Metallica Nowhere lyrics"_s));
  EXPECT_EQ(StoredBytes(u"Metallica - Nowhere.mll"_s), std::nullopt);
  EXPECT_EQ(LyricsFolderEntries(), (QStringList{u"Metallica - Battery.mll"_s, u"Metallica - One.mll"_s}));
  EXPECT_TRUE(CloseAndWait(window));
}

TEST_F(RoadTest, ASongSearchedByHandStaysWhileThePlayerKeepsItsSong) {
  ASSERT_TRUE(Store(u"Metallica - Battery"_s, u"Battery, from the folder."_s));
  session.SkipFirstRun();
  FakePlayer player{u"winamp"_s, u"Winamp v1.x"_s, u"12. Metallica - One - Winamp"_s};
  const Window window = StartMain();
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(session.WaitForTitle(window, u"Metallica - One"_s, 10s));

  // Searched online by hand while the player plays on.
  ASSERT_TRUE(SearchByHand(window, u"Metallica - Nowhere"_s));
  EXPECT_TRUE(ViewShows(window, u"No lyrics found on Metallica - Nowhere"_s))
      << ViewText(window).toStdString();
  // A walk without lyrics lets the player's song back in at once.
  EXPECT_TRUE(session.WaitForTitle(window, u"Metallica - One"_s, 10s)) << session.Title(window).toStdString();

  // Found in the store by hand: it stays while the player keeps its song.
  const qsizetype before = Requests().size(), webBefore = WebRequests().size();
  ASSERT_TRUE(SearchByHand(window, u"Metallica - Battery"_s));
  EXPECT_TRUE(session.WaitForTitle(window, u"Cantavo: Metallica - Battery"_s, 5s))
      << session.Title(window).toStdString();
  APollTick();
  EXPECT_EQ(session.Title(window), u"Cantavo: Metallica - Battery"_s);
  EXPECT_TRUE(ViewShows(window, u"Battery, from the folder.\n"_s)) << ViewText(window).toStdString();
  EXPECT_EQ(RequestsSince(before), QStringList());

  // The player's next song is looked up again.
  ASSERT_TRUE(player.SetTitle(u"13. Metallica - Nowhere - Winamp"_s));
  EXPECT_TRUE(ViewShows(window, u"No lyrics found on Metallica - Nowhere"_s))
      << ViewText(window).toStdString();
  EXPECT_EQ(WebRequests().value(webBefore),
            u"http://search.cantavo.test/pda?hl=en&num=20&q=allintitle:Metallica Nowhere lyrics"_s);
  EXPECT_TRUE(CloseAndWait(window));
}

TEST_F(RoadTest, OfflineNothingIsRequestedAndARestartKeepsTheOptionsAndThePlace) {
  ASSERT_TRUE(Store(u"Metallica - Battery"_s, u"Battery, from the folder."_s));
  FakePlayer player{u"winamp"_s, u"Winamp v1.x"_s, u"Winamp 5.92"_s};
  program = session.Start();
  // The first start greets; the next one must not.
  ASSERT_NE(session.WaitForDialog(*program, u"Cantavo - First time run-info"_s), 0u)
      << program->Output().constData();
  ASSERT_TRUE(session.Keys({u"Return"_s}));
  Window window = session.WaitForMainWindow(*program);
  ASSERT_NE(window, 0u);

  ASSERT_TRUE(ChooseOptionsMenuItem(session, window, {u"Online mode"_s}));
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return session.Setting(u"Online"_s) == u"False"_s; }, 5s));
  ASSERT_TRUE(player.SetTitle(u"4. Metallica - Unstored - Winamp"_s));
  APollTick();
  EXPECT_EQ(Requests(), QStringList());
  EXPECT_EQ(session.Title(window), u"Cantavo"_s);
  EXPECT_EQ(LyricsFolderEntries(), QStringList{u"Metallica - Battery.mll"_s});

  // Moved and sized by the user.
  const QRect first = session.FrameGeometry(window);
  ASSERT_TRUE(session.Xdotool({u"windowsize"_s, QString::number(window), u"420"_s, u"380"_s}));
  ASSERT_TRUE(session.Xdotool({u"windowmove"_s, QString::number(window), u"70"_s, u"40"_s}));
  ASSERT_TRUE(GuiSession::WaitUntil(
      [&] {
        const QRect now = session.FrameGeometry(window);
        return now.topLeft() != first.topLeft() && now.size() != first.size();
      },
      5s));
  QThread::msleep(200);  // the last configure events
  const QRect place = session.FrameGeometry(window);
  ASSERT_TRUE(CloseAndWait(window));

  // The same folders again: no greeting, the same place, detection on and online mode off.
  program = session.Start();
  window = session.WaitForMainWindow(*program);
  ASSERT_NE(window, 0u);
  EXPECT_FALSE(session.HasDialog(*program, u"Cantavo - First time run-info"_s));
  EXPECT_TRUE(GuiSession::WaitUntil([&] { return session.FrameGeometry(window) == place; }, 5s))
      << session.FrameGeometry(window).x() << ',' << session.FrameGeometry(window).y() << ' '
      << session.FrameGeometry(window).width() << 'x' << session.FrameGeometry(window).height();
  ASSERT_TRUE(player.SetTitle(u"7. Metallica - Battery - Winamp"_s));
  EXPECT_TRUE(session.WaitForTitle(window, u"Metallica - Battery"_s, 10s))
      << session.Title(window).toStdString();
  ASSERT_TRUE(player.SetTitle(u"5. Metallica - Unstored Too - Winamp"_s));
  APollTick();
  EXPECT_EQ(Requests(), QStringList());
  EXPECT_EQ(session.Title(window), u"Metallica - Battery"_s);
  EXPECT_TRUE(CloseAndWait(window));
}

// A real media player on a bus of the test's own: the road is the same.
TEST_F(RoadTest, AnMprisPlayerIsFollowedLikeAPlayerWindow) {
  if (MpvPlayer::PluginPath().isEmpty()) GTEST_SKIP() << "mpv's MPRIS plugin is not installed";
  TestApplication();
  SessionBus bus;
  ASSERT_FALSE(bus.Address().isEmpty());
  session.SetProgramEnv(u"DBUS_SESSION_BUS_ADDRESS"_s, QString::fromLatin1(bus.Address()));
  session.WriteSettings({{u"Player"_s, u"MPRIS"_s}, {u"FirstRun"_s, u"False"_s}});
  ASSERT_TRUE(Store(u"Metallica - Battery"_s, u"Battery, from the folder."_s));
  QTemporaryDir songs;
  const QString one = songs.filePath(u"one.ogg"_s), battery = songs.filePath(u"battery.ogg"_s);
  ASSERT_TRUE(MpvPlayer::MakeSong(one, {u"Metallica"_s, u"One"_s, u"Fixtures"_s}));
  ASSERT_TRUE(MpvPlayer::MakeSong(battery, {u"Metallica"_s, u"Battery"_s, u"Fixtures"_s}));

  auto player = std::make_unique<MpvPlayer>(one);
  ASSERT_FALSE(player->BusName().isEmpty());
  const Window window = StartMain();
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(session.WaitForTitle(window, u"Metallica - One"_s, 10s)) << session.Title(window).toStdString();
  EXPECT_TRUE(ViewShows(window, kOneLyrics)) << ViewText(window).toStdString();
  EXPECT_EQ(StoredBytes(u"Metallica - One.mll"_s), Crlf(kOneLyrics));
  EXPECT_TRUE(Searched(kOneSearch));

  // Another player with a stored song: from the folder, no request.
  const qsizetype before = Requests().size();
  player.reset();
  player = std::make_unique<MpvPlayer>(battery);
  ASSERT_FALSE(player->BusName().isEmpty());
  EXPECT_TRUE(session.WaitForTitle(window, u"Metallica - Battery"_s, 10s))
      << session.Title(window).toStdString();
  EXPECT_EQ(RequestsSince(before), QStringList());
  EXPECT_TRUE(CloseAndWait(window));
}

// LRCLIB is asked first while "Use LRCLIB" is on, the web search after it
// when it has no lyrics; with the item off, the web search alone.
TEST_F(RoadTest, UseLrclibOnAsksLrclibFirstAndOffGoesStraightToTheWebSearch) {
  session.SkipFirstRun();
  FakePlayer player{u"winamp"_s, u"Winamp v1.x"_s, u"1. Lanterns of Avel - Quiet Meridian - Winamp"_s};
  const Window window = StartMain();
  ASSERT_NE(window, 0u);
  const QString lrclib = u"http://127.0.0.1:%1/lrclib.test/api/"_s.arg(web.Port());

  const QString meridian =
      u"Hold the lantern to the quiet meridian\nCount the hours by the tide\n\n"
      u"Every harbour keeps a candle\nFor the ships that never sailed"_s;
  EXPECT_TRUE(session.WaitForTitle(window, u"Lanterns Of Avel - Quiet Meridian"_s, 10s))
      << session.Title(window).toStdString();
  EXPECT_TRUE(ViewShows(window, meridian)) << ViewText(window).toStdString();
  EXPECT_EQ(StoredBytes(u"Lanterns of Avel - Quiet Meridian.mll"_s), Crlf(meridian));
  ASSERT_EQ(Requests().size(), 1) << Requests().join(u'\n').toStdString();
  EXPECT_TRUE(Requests()[0].startsWith(lrclib + u"get?"_s)) << Requests()[0].toStdString();

  // Nothing on LRCLIB: the web search follows.
  ASSERT_TRUE(player.SetTitle(u"12. Metallica - One - Winamp"_s));
  EXPECT_TRUE(ViewShows(window, kOneLyrics)) << ViewText(window).toStdString();
  EXPECT_TRUE(Requests().value(1).startsWith(lrclib + u"get?"_s)) << Requests().join(u'\n').toStdString();
  EXPECT_TRUE(Searched(kOneSearch));

  // Off: LRCLIB is not asked, even for a song it has.
  ASSERT_TRUE(ChooseOptionsMenuItem(session, window, {u"Use LRCLIB"_s}));
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return session.Setting(u"UseLrclib"_s) == u"False"_s; }, 5s));
  const qsizetype before = Requests().size();
  ASSERT_TRUE(player.SetTitle(u"2. Marrow Bay - Tidal Clock - Winamp"_s));
  EXPECT_TRUE(ViewShows(window, u"No search results on Marrow Bay - Tidal Clock"_s))
      << ViewText(window).toStdString();
  EXPECT_EQ(RequestsSince(before),
            QStringList{
                u"http://search.cantavo.test/pda?hl=en&num=20&q=allintitle:Marrow Bay Tidal Clock lyrics"_s});
  EXPECT_EQ(StoredBytes(u"Marrow Bay - Tidal Clock.lrc"_s), std::nullopt);
  EXPECT_TRUE(CloseAndWait(window));
}

}  // namespace
