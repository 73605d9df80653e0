// The real program with a player window and the loopback LRCLIB database: the
// playing song's lyrics come from LRCLIB, are shown under the song's caption,
// and are stored with their synced form beside them.
#include "support/FakePlayer.h"
#include "support/FileBytes.h"
#include "support/FixtureWeb.h"
#include "support/GuiSession.h"

#include <gtest/gtest.h>
#include <QFile>

namespace {
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

TEST(LrclibView, ThePlayersSongIsShownFromLrclibAndStoredWithItsSyncedLyrics) {
  FixtureWeb web;
  ScopedProxy proxy{web.ProxyUrl()};  // the program is started with this process's environment
  GuiSession session;
  ASSERT_EQ(session.Failure(), QString());
  session.WriteSettings({{u"FirstRun"_s, u"False"_s},
                         {u"Player"_s, u"Winamp"_s},
                         {u"SearchHost"_s, u"search.cantavo.test"_s},
                         {u"LrclibAddress"_s, web.UrlFor(u"lrclib.test"_s, u"/api"_s)}});
  FakePlayer player(u"winamp"_s, u"Winamp v1.x"_s, u"1. Marrow Bay - Tidal Clock - Winamp"_s);
  ASSERT_NE(player.Window(), 0u);
  auto program = session.Start();
  const GuiSession::Window window = session.WaitForMainWindow(*program);
  ASSERT_NE(window, 0u);

  EXPECT_TRUE(session.WaitForTitle(window, u"Marrow Bay - Tidal Clock"_s))
      << session.Title(window).toStdString();
  const QString stored = session.LyricsFolder() + u"/Marrow Bay - Tidal Clock"_s;
  EXPECT_TRUE(FileBytes(stored + u".mll"_s)
                  .startsWith("The tidal clock is turning\r\nSalt upon the caf\xc3\xa9 stair\r\n"));
  EXPECT_TRUE(FileBytes(stored + u".lrc"_s).startsWith("[00:12.40] The tidal clock is turning\r\n"));
}

}  // namespace
