// Local files are read only when they are regular files within their bounds:
// settings that are a pipe or lead to /dev/zero, and lyrics files of 1 GiB,
// each read at once as absent or refused, with real files in a temporary folder.
#include "store/LrcText.h"
#include "store/LyricsStore.h"
#include "store/SettingsStore.h"
#include "support/CliRun.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
using namespace Qt::Literals::StringLiterals;

// A file of `bytes` that takes no room on the disk.
bool MakeSparseFile(const QString& path, qint64 bytes) {
  // Resizing sets the length without writing any data, and the unwritten part reads as zeros.
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.resize(bytes);
}

class LocalReadBoundsTest : public ::testing::Test {
protected:
  // `dir` has to stay above `settingsPath`, whose initialiser uses it: members are initialised in
  // the order they are declared.
  QTemporaryDir dir;
  QString settingsPath = dir.path() + u"/Cantavo.conf"_s;
};

TEST_F(LocalReadBoundsTest, SettingsThatAreAPipeOrLeadToDevZeroReadAsNoneAndAreNotWritten) {
  for (const bool pipe : {true, false}) {
    SCOPED_TRACE(pipe ? "a pipe" : "a link to /dev/zero");
    // The second round needs the name free, because symlink fails when an entry exists. The
    // removal takes away the entry itself, and in the first round there is nothing to remove.
    QFile::remove(settingsPath);
    const QByteArray path = QFile::encodeName(settingsPath);
    ASSERT_EQ(pipe ? ::mkfifo(path.constData(), 0600) : ::symlink("/dev/zero", path.constData()), 0);
    SettingsStore store(settingsPath);
    EXPECT_EQ(store.GetSetting(u"Online"_s), QString());
    store.SaveSetting(u"Online"_s, u"True"_s);
    EXPECT_EQ(store.GetSetting(u"Online"_s), QString());
    // isFile follows links, so this holds for the link to the device as well. It would fail if the
    // save had put a regular file in place of the entry.
    EXPECT_FALSE(QFileInfo(settingsPath).isFile());
  }
}

TEST_F(LocalReadBoundsTest, SettingsOverOneMebibyteAreRefused) {
  QFile file(settingsPath);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[Settings]\nOnline=False\n");
  // The padding alone is 1 MiB, and the 24 bytes before it take the file over the bound. The valid
  // setting stands first, so a reader that merely stopped at the bound would return "False" and
  // fail the test.
  file.write(QByteArray(1 << 20, ';'));
  // Closing flushes the buffered bytes, so the store sees the full size.
  file.close();
  SettingsStore store(settingsPath);
  EXPECT_EQ(store.GetSetting(u"Online"_s), QString());
  const qint64 size = QFileInfo(settingsPath).size();
  store.SaveSetting(u"Online"_s, u"True"_s);
  EXPECT_EQ(QFileInfo(settingsPath).size(), size);
}

TEST_F(LocalReadBoundsTest, LyricsFilesOverTheirBoundOrNoRegularFileAreRefused) {
  const QString lyrics = dir.path() + u"/huge.mll"_s;
  // 1 GiB is 64 times the bound named in the failure below. The cast makes the shift a 64-bit one,
  // matching the parameter.
  ASSERT_TRUE(MakeSparseFile(lyrics, qint64(1) << 30));
  const LyricsFileRead read = LyricsStore::ReadLyricsFile(lyrics);
  // std::get throws when the variant holds the other type, so the test has to stop here first.
  ASSERT_TRUE(std::holds_alternative<ReadFailure>(read));
  EXPECT_EQ(std::get<ReadFailure>(read).reason, u"the file is larger than 16 MiB"_s);

  const QString synced = dir.path() + u"/huge.lrc"_s;
  ASSERT_TRUE(MakeSparseFile(synced, qint64(1) << 30));
  EXPECT_EQ(ReadLrcFile(synced).outcome, LrcRead::Outcome::TooLarge);

  const QString pipe = dir.path() + u"/pipe.mll"_s;
  // The pipe has no writer, so a plain blocking open for reading would hang the test instead of
  // failing it.
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  ASSERT_TRUE(std::holds_alternative<ReadFailure>(LyricsStore::ReadLyricsFile(pipe)));
  EXPECT_EQ(ReadLrcFile(pipe).outcome, LrcRead::Outcome::Unreadable);
}

TEST_F(LocalReadBoundsTest, TheCompanionToolSaysAStoredFileIsTooLargeAndFails) {
  // This is the path the tool derives from the XDG_DATA_HOME set below, and the file is named
  // after the song that is looked up, with ".mll" added.
  const QString folder = dir.path() + u"/data/Cantavo/lyrics"_s;
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(MakeSparseFile(folder + u"/Big Song - Huge.mll"_s, qint64(1) << 30));
  CliStart start;
  start.environment.insert(u"XDG_DATA_HOME"_s, dir.path() + u"/data"_s);
  // A configuration folder of its own keeps the settings of whoever runs the test out of the
  // result.
  start.environment.insert(u"XDG_CONFIG_HOME"_s, dir.path() + u"/config"_s);
  const CliRun run = RunCli(start, {u"lookup"_s, u"Big Song - Huge"_s, u"--offline"_s});
  EXPECT_NE(run.exitCode, 0);
  // The two streams are searched together, so the test does not fix which of them carries the
  // message.
  EXPECT_TRUE((run.out + run.err).contains("larger than 16 MiB"))
      << run.out.constData() << run.err.constData();
}

}  // namespace
