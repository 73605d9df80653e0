// A Windows player under real Wine: tools/win32-player, built with mingw-w64,
// runs as winamp.exe and as xmplay.exe beside helper windows of its own on a
// private Xvfb, first without a window manager, then under openbox; the
// companion tool follows its title as it changes. Both programs run at once, so
// neither's windows are mistaken for the other's.
#include "support/CliRun.h"
#include "support/ScopedEnv.h"
#include "support/WindowManager.h"
#include "support/Xvfb.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <iostream>
#include <list>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kPlayerExe = QStringLiteral(CANTAVO_BIN_DIR "/win32-player.exe");
constexpr qint64 kStartMs = 45'000;   // a new Wine prefix is made on the first start
constexpr qint64 kChangeMs = 10'000;  // the player reads its title file every 100 ms

// One Wine prefix of its own in a temporary folder, ended with all its programs.
class Wine {
public:
  explicit Wine(const QString& folder) : folder_(folder) {
    environment_.insert(u"WINEPREFIX"_s, folder + u"/prefix"_s);
    environment_.insert(u"WINEDEBUG"_s, u"-all"_s);
    // No Mono or Gecko installer (they would ask to download), no desktop menu entries.
    environment_.insert(u"WINEDLLOVERRIDES"_s, u"mscoree,mshtml=;winemenubuilder.exe=d"_s);
    environment_.insert(u"HOME"_s, folder);
  }
  ~Wine() {
    for (QProcess& program : programs_) Stop(program);
    QProcess server;
    server.setProcessEnvironment(environment_);
    server.start(u"wineserver"_s, {u"-k"_s});
    server.waitForFinished();
    server.start(u"wineserver"_s, {u"-w"_s});
    server.waitForFinished();
  }

  // Runs the stand-in player as exeName with these arguments.
  bool Start(const QString& exeName, const QStringList& args) {
    const QString exe = folder_ + u'/' + exeName;
    if (!QFile::copy(kPlayerExe, exe)) return false;
    QProcess& program = programs_.emplace_back();
    program.setProcessEnvironment(environment_);
    program.setWorkingDirectory(folder_);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(u"wine"_s, QStringList{exe} + args);
    return program.waitForStarted();
  }
  void StopAll() {
    for (QProcess& program : programs_) Stop(program);
  }

private:
  static void Stop(QProcess& program) {
    if (program.state() == QProcess::NotRunning) return;
    program.kill();
    program.waitForFinished();
  }

  QString folder_;
  QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
  std::list<QProcess> programs_;
};

bool WriteTitle(const QString& path, const QString& title) {
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(title.toUtf8() + '\n') > 0 && file.commit();
}

// Asks the companion tool until it answers `expected`; the time it took, or -1.
qint64 WaitForCliTitle(const QString& player, const QString& expected, qint64 limitMs, QString* last) {
  QElapsedTimer timer;
  timer.start();
  do {
    *last = QString::fromUtf8(RunCli({u"title"_s, player}).out).trimmed();
    if (*last == expected) return timer.elapsed();
    QThread::msleep(100);
  } while (timer.elapsed() < limitMs);
  return -1;
}

struct Player {
  QString name;  // as cantavo-cli title names it
  QString exe;
  QString windowClass;
  QStringList helpers;  // titles of the helper windows, opened before the main window
  QString titles[3];    // the main window's title in each step
  QString songs[3];     // what the reader makes of it
};

class PlayerUnderWine : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(QFile::exists(kPlayerExe)) << "win32-player.exe was not built: x86_64-w64-mingw32-gcc is "
                                              "missing (scripts/setup-debian.sh installs it)";
    ASSERT_FALSE(QStandardPaths::findExecutable(u"wine"_s).isEmpty())
        << "wine is missing (scripts/setup-debian.sh installs it)";
    ASSERT_FALSE(xvfb_.Display().empty()) << "Xvfb did not start";
    ASSERT_TRUE(folder_.isValid());
  }

  QString TitleFile(const Player& player) const { return folder_.filePath(player.name + u".txt"_s); }

  // Every player's main window shows step's title; the tool reads each song from it.
  void ExpectStep(const std::vector<Player>& players, int step, const char* desktop) {
    for (const Player& player : players) ASSERT_TRUE(WriteTitle(TitleFile(player), player.titles[step]));
    for (const Player& player : players) {
      QString last;
      EXPECT_GE(WaitForCliTitle(player.name, player.songs[step], kChangeMs, &last), 0)
          << desktop << ", " << player.exe.toStdString() << ": the tool answered \"" << last.toStdString()
          << '"';
    }
  }

  Xvfb xvfb_;
  ScopedEnv display_{"DISPLAY", QByteArray::fromStdString(xvfb_.Display())};
  QTemporaryDir folder_;
};

TEST_F(PlayerUnderWine, CliFollowsTheMainWindowsTitle) {
  const std::vector<Player> players = {
      {u"winamp"_s,
       u"winamp.exe"_s,
       u"Winamp v1.x"_s,
       {u"Winamp Playlist Editor"_s, u"Winamp Equalizer"_s},
       {u"12. Copper Wren - Lantern Song - Winamp"_s, u"13. Copper Wren - Tin Lamp - Winamp [Paused]"_s,
        u"14. Sólrún Hæð - Fjörið - Winamp"_s},
       {u"Copper Wren - Lantern Song"_s, u"Copper Wren - Tin Lamp"_s, u"Sólrún Hæð - Fjörið"_s}},
      {u"xmplay"_s,
       u"xmplay.exe"_s,
       u"XMPLAY-MAIN"_s,
       {u"XMPlay Playlist"_s},
       {u"Mumij Troll - Utekaj"_s, u"XMPlay"_s, u"Мумий Тролль - Утекай"_s},
       {u"Mumij Troll - Utekaj"_s, u"window not found"_s, u"Мумий Тролль - Утекай"_s}},
  };
  Wine wine(folder_.path());
  for (const Player& player : players) {
    ASSERT_TRUE(WriteTitle(TitleFile(player), player.titles[0]));
    ASSERT_TRUE(
        wine.Start(player.exe, QStringList{player.windowClass, player.name + u".txt"_s} + player.helpers));
    // The first start makes the Wine prefix; the time it takes goes into the test's record.
    QString last;
    const qint64 startMs = WaitForCliTitle(player.name, player.songs[0], kStartMs, &last);
    ASSERT_GE(startMs, 0) << player.exe.toStdString() << ": the tool answered \"" << last.toStdString()
                          << '"';
    std::cout << player.exe.toStdString() << " started under Wine and was read in " << startMs << " ms"
              << std::endl;
    RecordProperty(player.name.toStdString() + "_start_ms", int(startMs));
  }

  ExpectStep(players, 1, "without a window manager");
  {
    WindowManager openbox;
    ASSERT_TRUE(openbox.Running()) << "openbox did not start";
    ExpectStep(players, 2, "under openbox");
    wine.StopAll();
    for (const Player& player : players) {
      QString last;
      EXPECT_GE(WaitForCliTitle(player.name, u"window not found"_s, kChangeMs, &last), 0)
          << player.exe.toStdString() << " ended, yet the tool answered \"" << last.toStdString() << '"';
    }
  }
}

}  // namespace
