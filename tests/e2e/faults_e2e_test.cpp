// Faults and bad input where a user meets them, in the real program: a lyrics
// folder that cannot be written, a disk that fills during a save, settings
// holding junk, and player titles that are far too long, hold control
// characters or give a key longer than a file name may be. Each shows that
// nothing is lost and that the program goes on. Watched from outside only.
#include "e2e/RoadDesktop.h"
#include "support/FakePlayer.h"
#include "support/FixtureSongs.h"
#include "support/GuiSteps.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

// A folder that nobody may write into, root included: no write permission
// and, for root, the immutable attribute as well.
class ReadOnlyFolder {
public:
  explicit ReadOnlyFolder(const QString& path) : path_(path) {
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (geteuid() == 0) immutable_ = QProcess::execute(u"chattr"_s, {u"+i"_s, path}) == 0;
  }
  ~ReadOnlyFolder() {
    if (immutable_) QProcess::execute(u"chattr"_s, {u"-i"_s, path_});
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  // Whether a new file really cannot be made there.
  bool Holds() const {
    QFile probe(path_ + u"/probe"_s);
    if (!probe.open(QIODevice::WriteOnly)) return true;
    probe.remove();
    return false;
  }

private:
  QString path_;
  bool immutable_ = false;
};

class FaultsTest : public RoadDesktop {
protected:
  using RoadDesktop::RoadDesktop;

  // Waits for the program's message box and presses OK; false when none came.
  // (Its text is not to be had from outside on X11; the tests of the store and
  // of the start-up check the wording.)
  bool AnswerMessage() {
    const Window box = session.WaitForDialog(*program, u"Cantavo"_s, 15s);
    if (box == 0) return false;
    session.Xdotool({u"windowactivate"_s, u"--sync"_s, QString::number(box)});
    session.Keys({u"Return"_s});
    return GuiSession::WaitUntil([&] { return !session.Exists(box) || !session.IsViewable(box); });
  }
  // The program's resident memory, from the system's own account of it.
  static qint64 ResidentKiB(qint64 pid) {
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
  }
  QStringList DataFolderEntries() const {
    return QDir(QFileInfo(session.LyricsFolder()).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  }
};

TEST_F(FaultsTest, ALyricsFolderThatCannotBeWrittenGivesTheSaveMessageAndKeepsTheLyricsShown) {
  session.SkipFirstRun();
  ReadOnlyFolder folder(session.LyricsFolder());
  if (!folder.Holds()) GTEST_SKIP() << "this file system lets the folder be written";
  FakePlayer player{u"winamp"_s, u"Winamp v1.x"_s, u"12. Metallica - One - Winamp"_s};
  const Window window = StartMain();
  ASSERT_NE(window, 0u);

  EXPECT_TRUE(AnswerMessage());
  EXPECT_TRUE(session.WaitForTitle(window, u"Metallica - One"_s, 10s)) << session.Title(window).toStdString();
  EXPECT_TRUE(ViewShows(window, kOneLyrics)) << ViewText(window).toStdString();
  EXPECT_EQ(LyricsFolderEntries(), QStringList());
  EXPECT_EQ(DataFolderEntries(), QStringList{u"lyrics"_s});

  // The program goes on with the next song.
  ASSERT_TRUE(player.SetTitle(u"3. Metallica - Nowhere - Winamp"_s));
  EXPECT_TRUE(ViewShows(window, u"No lyrics found on Metallica - Nowhere"_s))
      << ViewText(window).toStdString();
  EXPECT_TRUE(CloseAndWait(window));
}

// Next result saves the second site's lyrics over the first ones; the disk
// has room for the first ones and for the second site's page (4498 bytes in
// windows-1252), not for its lyrics in the store (5440 bytes in UTF-8). The
// test makes that page, beside the fixtures it needs.
class DiskFullTest : public FaultsTest {
protected:
  DiskFullTest() : FaultsTest(MakeRoot()) {}

  static QString MakeRoot() {
    static QTemporaryDir root;
    const QString fixtures = QStringLiteral(CANTAVO_FIXTURES_DIR "/web/");
    for (const QString& host : {u"search.cantavo.test"_s, u"www.azlyrics.com"_s, u"lrclib.test"_s})
      QFile::link(fixtures + host, root.filePath(host));
    QDir(root.path()).mkpath(u"www.darklyrics.com/lyrics/metallica"_s);
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
      lines << u"Ligne "_s + QString::number(i).rightJustified(2, u'0') + u" : "_s +
                   u"\u00e9t\u00e9 \u00e0 l\u00e0 o\u00f9 \u00e7a f\u00eate, \u00e9cho d\u00e9j\u00e0 "_s
                       .repeated(3);
    QFile page(root.filePath(u"www.darklyrics.com/lyrics/metallica/orion.html"_s));
    if (page.open(QIODevice::WriteOnly))
      page.write(
          (u"<html><head><meta charset=\"windows-1252\"><title>METALLICA LYRICS - Orion</title></head>\n"
           u"<body>\n<div class=\"lyrics\">\n"_s +
           lines.join(u"<br>\n"_s) + u"<br>\n</div>\n</body></html>\n"_s)
              .toLatin1());
    return root.path();
  }
};

TEST_F(DiskFullTest, ADiskThatFillsDuringASaveKeepsTheOldFileWhole) {
  session.SkipFirstRun();
  session.SetProgramFileSizeLimit(5000);
  FakePlayer player{u"winamp"_s, u"Winamp v1.x"_s, u"8. Metallica - Orion - Winamp"_s};
  const Window window = StartMain();
  ASSERT_NE(window, 0u);
  const QByteArray first = "Three small stars above the shed,\r\nThe short page of a made-up song.\r\n";
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return StoredBytes(u"Metallica - Orion.mll"_s) == first; }));

  ASSERT_TRUE(ChooseOptionsMenuItem(session, window, {u"Next result"_s}));
  EXPECT_TRUE(AnswerMessage());
  const QString shown = ViewText(window);
  EXPECT_TRUE(shown.startsWith(u"Ligne 01 : \u00e9t\u00e9"_s)) << shown.toStdString();
  EXPECT_TRUE(shown.contains(u"Ligne 40 : "_s)) << shown.toStdString();
  EXPECT_EQ(StoredBytes(u"Metallica - Orion.mll"_s), first);
  EXPECT_EQ(LyricsFolderEntries(), QStringList{u"Metallica - Orion.mll"_s});
  EXPECT_EQ(session.Title(window), u"Metallica - Orion"_s);
  EXPECT_TRUE(CloseAndWait(window));
}

// A settings file that is a pipe, or a link to /dev/zero, reads as a store
// never written and is not written to: the first-run greeting, the message
// that the settings cannot be saved, then the window, at once and within the
// usual memory.
TEST_F(FaultsTest, SettingsThatAreAPipeOrEndlessReadAsNoneAndTheProgramStarts) {
  for (const bool pipe : {true, false}) {
    SCOPED_TRACE(pipe ? "a pipe" : "a link to /dev/zero");
    const QByteArray path = QFile::encodeName(session.SettingsFile());
    QFile::remove(session.SettingsFile());
    ASSERT_EQ(pipe ? ::mkfifo(path.constData(), 0600) : ::symlink("/dev/zero", path.constData()), 0);
    program = session.Start();
    const Window greeting = session.WaitForDialog(*program, u"Cantavo - First time run-info"_s, 15s);
    ASSERT_NE(greeting, 0u) << program->Output().constData();
    session.Xdotool({u"windowactivate"_s, u"--sync"_s, QString::number(greeting)});
    session.Keys({u"Return"_s});
    // The first choice that cannot be stored is told once.
    EXPECT_TRUE(AnswerMessage());
    const Window window = session.WaitForMainWindow(*program);
    ASSERT_NE(window, 0u) << program->Output().constData();
    EXPECT_LT(ResidentKiB(program->Pid()), 400 * 1024);
    EXPECT_TRUE(CloseAndWait(window));
    const QFileInfo after(session.SettingsFile());
    EXPECT_EQ(after.isSymLink(), !pipe);
    EXPECT_FALSE(after.isFile());
  }
}

// Junk that the rules replace: the defaults, and no message.
TEST_F(FaultsTest, JunkThatTheRulesReplaceGivesTheDefaults) {
  ASSERT_TRUE(Store(u"Metallica - Battery"_s, u"Battery, from the folder."_s));
  session.WriteSettings({{u"FirstRun"_s, u"\u0007?"_s},
                         {u"Top"_s, u"-48000"_s},
                         {u"Left"_s, u" 12"_s},
                         {u"Width"_s, u"-1"_s},
                         {u"Height"_s, QString()},
                         {u"Player"_s, u"winamp"_s},
                         {u"OnTop"_s, QString()},
                         {u"Online"_s, u"false"_s},
                         {u"Detect"_s, u"\t"_s},
                         {u"UseLrclib"_s, u"nah"_s}});
  FakePlayer player{u"winamp"_s, u"Winamp v1.x"_s, u"7. Metallica - Battery - Winamp"_s};
  const Window window = StartMain();
  ASSERT_NE(window, 0u);
  EXPECT_FALSE(session.HasDialog(*program, u"Cantavo"_s));
  EXPECT_FALSE(session.HasDialog(*program, u"Cantavo - First time run-info"_s));
  // 5000 twips square at the top left corner.
  EXPECT_TRUE(
      GuiSession::WaitUntil([&] { return session.FrameGeometry(window) == QRect(0, 0, 333, 333); }, 5s))
      << session.FrameGeometry(window).x() << ',' << session.FrameGeometry(window).y() << ' '
      << session.FrameGeometry(window).width() << 'x' << session.FrameGeometry(window).height();
  EXPECT_EQ(session.Setting(u"Online"_s), u"True"_s);
  // No player is checked: the stored song that the player plays is not shown.
  APollTick();
  EXPECT_EQ(session.Title(window), u"Cantavo"_s);
  EXPECT_TRUE(CloseAndWait(window));
  EXPECT_EQ(session.Setting(u"Top"_s), u"0"_s);
}

// Junk that is no number: the start-up's error message, and the program runs on.
TEST_F(FaultsTest, JunkThatIsNoNumberGivesTheStartUpMessageAndTheProgramRuns) {
  session.WriteSettings({{u"FirstRun"_s, u"\u0001"_s},
                         {u"Top"_s, u"twelve"_s},
                         {u"Left"_s, u"\u00ff\u00fe"_s},
                         {u"Width"_s, u"9e99"_s},
                         {u"Height"_s, u"NaN"_s},
                         {u"Player"_s, u"Winamp\u0000"_s},
                         {u"OnTop"_s, u"maybe"_s},
                         {u"Online"_s, u"\r\n"_s},
                         {u"Detect"_s, u"Falsch"_s},
                         {u"SearchHost"_s, u"::/\\not a host"_s},
                         {u"LrclibAddress"_s, u"nowhere at all"_s},
                         {u"UseLrclib"_s, u"\u0007"_s}});
  program = session.Start();
  EXPECT_TRUE(AnswerMessage());
  const Window window = session.WaitForMainWindow(*program);
  ASSERT_NE(window, 0u) << program->Output().constData();
  EXPECT_EQ(session.Title(window), u"Cantavo"_s);
  // It answers: the options menu opens and closes, and the window closes.
  ASSERT_TRUE(session.ChooseFromMenu(window, {u"Escape"_s}));
  EXPECT_TRUE(CloseAndWait(window));
  bool number = false;
  session.Setting(u"Top"_s).toInt(&number);
  EXPECT_TRUE(number) << session.Setting(u"Top"_s).toStdString();
}

// Numbers that pass the rules but fit no screen: the window is shown all the same.
TEST_F(FaultsTest, GeometryTooLargeForAnyScreenStillShowsTheWindow) {
  session.SkipFirstRun();
  session.WriteSettings({{u"Top"_s, u"1E+30"_s},
                         {u"Left"_s, u"3000000000"_s},
                         {u"Width"_s, u"1E+30"_s},
                         {u"Height"_s, u"99999999999"_s}});
  const Window window = StartMain();
  ASSERT_NE(window, 0u);
  const QRect frame = session.FrameGeometry(window);
  EXPECT_GT(frame.width(), 0);
  EXPECT_LE(frame.width(), 32767);
  EXPECT_LE(frame.height(), 32767);
  EXPECT_TRUE(CloseAndWait(window));
  bool number = false;
  session.Setting(u"Width"_s).toFloat(&number);
  EXPECT_TRUE(number) << session.Setting(u"Width"_s).toStdString();
}

// Every search finds lyrics (anysong.test), so that each key meets the store.
TEST_F(FaultsTest, PlayerTitlesTooLongOrWithControlCharactersAreLookedUpAndTheProgramGoesOn) {
  session.SkipFirstRun();
  session.WriteSettings({{u"SearchHost"_s, u"anysong.test"_s}});
  ASSERT_TRUE(Store(u"Metallica - Battery"_s, u"Battery, from the folder."_s));
  const QString huge = QString(50'000, u'A') + u" - "_s + QString(49'990, u'B');
  FakePlayer player{u"winamp"_s, u"Winamp v1.x"_s, u"1. "_s + huge + u" - Winamp"_s};
  const Window window = StartMain();
  ASSERT_NE(window, 0u);

  // 100,000 characters: looked up like any song; no server takes a request that long.
  EXPECT_TRUE(GuiSession::WaitUntil([&] {
    return ViewText(window).startsWith(u"No search results on AAAA"_s);
  })) << ViewText(window).left(200).toStdString();
  EXPECT_EQ(ViewText(window), u"No search results on "_s + huge);
  EXPECT_EQ(session.Title(window), u"Cantavo"_s);
  EXPECT_EQ(LyricsFolderEntries(), QStringList{u"Metallica - Battery.mll"_s});

  // Control characters: a file name like any other, in the folder.
  const QString controls = u"Metal\u0001lica - O\tne\u001b\u007f"_s;
  ASSERT_TRUE(player.SetTitle(u"2. "_s + controls + u" - Winamp"_s));
  EXPECT_TRUE(session.WaitForTitle(window, u"Metal\u0001lica - O\tNe\u001b\u007f"_s, 10s))
      << session.Title(window).toStdString();
  EXPECT_TRUE(GuiSession::WaitUntil([&] { return StoredBytes(controls + u".mll"_s).has_value(); }, 5s));

  // 300 characters: the save says it failed, and the song stays absent, so it
  // is searched again when it comes back.
  const QString tooLong = QString(150, u'L') + u" - "_s + QString(147, u'T');
  ASSERT_TRUE(player.SetTitle(u"3. "_s + tooLong + u" - Winamp"_s));
  EXPECT_TRUE(AnswerMessage());
  EXPECT_TRUE(ViewShows(window, kOneLyrics)) << ViewText(window).toStdString();
  ASSERT_TRUE(player.SetTitle(u"7. Metallica - Battery - Winamp"_s));
  ASSERT_TRUE(session.WaitForTitle(window, u"Metallica - Battery"_s, 10s));
  ASSERT_TRUE(player.SetTitle(u"3. "_s + tooLong + u" - Winamp"_s));
  EXPECT_TRUE(AnswerMessage());
  const QString search = u"http://anysong.test/pda?hl=en&num=20&q=allintitle:"_s + QString(150, u'L') +
                         u" "_s + QString(147, u'T') + u" lyrics"_s;
  EXPECT_EQ(Requests().count(search), 2);
  EXPECT_EQ(LyricsFolderEntries(), (QStringList{controls + u".mll"_s, u"Metallica - Battery.mll"_s}));
  EXPECT_TRUE(CloseAndWait(window));
}

}  // namespace
