// The synced view on a lyrics view of its own, following a real player (mpv
// with its MPRIS plugin) on a private session bus: the highlighted line is
// the one mpv plays, after a seek and after "Lyrics later", in a light and a
// dark palette. Pictures of it go to $CANTAVO_SCREENSHOTS when that is set.
#include "core/MainState.h"
#include "gui/SyncedLyricsFollower.h"
#include "store/LyricsStore.h"
#include "support/Doubles.h"
#include "support/MpvPlayer.h"
#include "support/SessionBus.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>

namespace {
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

QApplication& Application() {
  static int argc = 1;
  static char name[] = "cantavo-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

template <typename Condition>
bool Spin(Condition done, std::chrono::milliseconds limit = 5s) {
  const QDeadlineTimer deadline(limit);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(2);
  }
  return true;
}

const QString kSong = u"Cedar Ash - Winter Ledger"_s;
constexpr int kLines = 40;  // "Line n" at n seconds, one stanza break after every fourth

class FollowerOnBus : public ::testing::Test {
protected:
  void SetUp() override {
    Application();
    ASSERT_FALSE(PrivateBus().Address().isEmpty()) << "dbus-daemon did not start";
    ASSERT_FALSE(MpvPlayer::PluginPath().isEmpty()) << "the mpv-mpris plugin is not installed";
    ASSERT_TRUE(MpvPlayer::MakeSong(song_, {"Cedar Ash", "Winter Ledger", {}}, 60));
    QString mll, lrc = u"[ar:Cedar Ash]\r\n[ti:Winter Ledger]\r\n"_s;
    for (int i = 1; i <= kLines; ++i) {
      mll += u"Line %1\r\n"_s.arg(i);
      if (i % 4 == 0 && i < kLines) mll += u"\r\n"_s;
      lrc += u"[00:%1.00]Line %2\r\n"_s.arg(i, 2, 10, QLatin1Char('0')).arg(i);
    }
    ASSERT_EQ(t_.store.Save(kSong, mll.chopped(2)), std::nullopt);
    QFile file(t_.lyricsFolder + u'/' + kSong + u".lrc"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lrc.toUtf8());
    file.close();
    state_.currentSongKey = state_.lastPlayerSong = kSong;
    state_.lyricsView.text = mll;
    state_.mprisItem.checked = state_.syncedLyricsItem.checked = true;
    view_.resize(420, 360);
    view_.document()->setDocumentMargin(8);
    view_.setPlainText(QString(mll).remove(u'\r'));
    view_.show();
  }

  // The texts of the highlighted lines.
  QStringList Highlighted() const {
    QStringList texts;
    for (const QTextEdit::ExtraSelection& selection : view_.extraSelections())
      texts.append(selection.cursor.selectedText());
    return texts;
  }

  // "Line n" for the second mpv is in now.
  QString PlayedLine(MpvPlayer& player) const {
    const qint64 ms = player.Property(u"Position"_s).toLongLong() / 1000;
    return ms < 1000 ? QString() : u"Line %1"_s.arg(ms / 1000);
  }

  // Waits until the highlight is on the line mpv plays, read as it changes.
  bool FollowsPlayer(MpvPlayer& player) {
    return Spin([&] { return Highlighted() == QStringList{PlayedLine(player)}; }, 3s);
  }

  void Picture(const QString& name) {
    const QByteArray folder = qgetenv("CANTAVO_SCREENSHOTS");
    if (folder.isEmpty()) return;
    Spin([] { return false; }, 400ms);  // the glide to the middle ends
    view_.grab().save(QString::fromLocal8Bit(folder) + u'/' + name);
  }

  QApplication& app_ = Application();  // before any widget
  QTemporaryDir dir_;
  QString song_ = dir_.filePath(u"song.ogg"_s);
  TestServices t_;
  MainState state_;
  QPlainTextEdit view_;
};

TEST_F(FollowerOnBus, HighlightsTheLineThePlayerPlaysThroughSeeksAndOffsets) {
  MpvPlayer player(song_);
  ASSERT_FALSE(player.BusName().isEmpty());
  // Near the middle of the song, so that the view has to scroll to it.
  const QVariantMap metadata = qdbus_cast<QVariantMap>(player.Property(u"Metadata"_s).value<QDBusArgument>());
  const QVariant track = QVariant::fromValue(metadata.value(u"mpris:trackid"_s).value<QDBusObjectPath>());
  ASSERT_TRUE(player.Call(u"SetPosition"_s, {track, qint64(20'200'000)}));

  SyncedLyricsFollower follower(view_, state_, t_.store);
  follower.Update(player.BusName());
  ASSERT_TRUE(Spin([&] { return follower.Shown(); })) << "the synced view was not shown";
  EXPECT_TRUE(state_.lyricsLaterItem.enabled && state_.lyricsEarlierItem.enabled);
  EXPECT_TRUE(FollowsPlayer(player)) << Highlighted().join(u'|').toStdString();
  Spin([] { return false; }, 1500ms);
  EXPECT_TRUE(FollowsPlayer(player)) << "the next line, by the timer alone";
  EXPECT_GT(view_.verticalScrollBar()->value(), 0) << "kept near the middle";
  Picture(u"synced-view-light.png"_s);

  // A seek back shows at once, from the player's Seeked.
  ASSERT_TRUE(player.Call(u"SetPosition"_s, {track, qint64(3'300'000)}));
  EXPECT_TRUE(FollowsPlayer(player)) << "seek back: " << Highlighted().join(u'|').toStdString();
  Picture(u"synced-view-after-seek.png"_s);

  // Later by half a second: at 0.2 s into a line, the one before it is still current.
  MessageBox& messages = t_.messages;
  ASSERT_TRUE(player.Command(u"Pause"_s, u"Paused"_s));
  ASSERT_TRUE(player.Call(u"SetPosition"_s, {track, qint64(10'200'000)}));
  ASSERT_TRUE(Spin([&] { return Highlighted() == QStringList{u"Line 10"_s}; }));
  follower.MoveLyrics(-1, messages);
  EXPECT_EQ(Highlighted(), QStringList{u"Line 9"_s});
  QFile lrc(t_.lyricsFolder + u'/' + kSong + u".lrc"_s);
  ASSERT_TRUE(lrc.open(QIODevice::ReadOnly));
  EXPECT_TRUE(
      lrc.readAll().startsWith("[ar:Cedar Ash]\r\n[ti:Winter Ledger]\r\n[offset:-500]\r\n[00:01.00]Line 1"));
  Picture(u"synced-view-after-lyrics-later.png"_s);

  // Typing leaves it: the plain view, no highlight, the items disabled.
  view_.setFocus();
  view_.moveCursor(QTextCursor::End);
  view_.insertPlainText(u"!"_s);
  state_.lyricsView.text = view_.toPlainText().replace(u'\n', u"\r\n"_s);
  follower.OnTyped();
  follower.Update(player.BusName());
  EXPECT_FALSE(follower.Shown());
  EXPECT_EQ(Highlighted(), QStringList());
  EXPECT_FALSE(state_.lyricsLaterItem.enabled);
}

TEST_F(FollowerOnBus, ReadsInADarkPalette) {
  QPalette dark;
  dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x22));
  dark.setColor(QPalette::Text, QColor(0xd8, 0xd8, 0xd8));
  dark.setColor(QPalette::Highlight, QColor(0x3d, 0x6e, 0xb4));
  dark.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
  view_.setPalette(dark);
  MpvPlayer player(song_);
  ASSERT_FALSE(player.BusName().isEmpty());
  SyncedLyricsFollower follower(view_, state_, t_.store);
  follower.Update(player.BusName());
  ASSERT_TRUE(Spin([&] { return follower.Shown(); }));
  ASSERT_TRUE(Spin([&] { return !Highlighted().isEmpty(); }));
  const QTextEdit::ExtraSelection selection = view_.extraSelections().first();
  EXPECT_EQ(selection.format.background().color(), dark.color(QPalette::Highlight));
  EXPECT_EQ(selection.format.foreground().color(), dark.color(QPalette::HighlightedText));
  EXPECT_EQ(selection.format.fontWeight(), QFont::Bold);
  Picture(u"synced-view-dark.png"_s);
}

}  // namespace
