// The .lrc file beside a lyrics file, in a real temporary folder.
#include "store/SyncedLyricsFile.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
using namespace Qt::Literals::StringLiterals;

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

TEST(SyncedLyricsFile, IsNamedAfterTheLyricsFile) {
  EXPECT_EQ(SyncedLyricsFilePath(u"/l/AC_DC - Back In Black.mll"_s), u"/l/AC_DC - Back In Black.lrc"_s);
  EXPECT_EQ(SyncedLyricsFilePath(u"/l/metallica - one.MLL"_s), u"/l/metallica - one.lrc"_s);
}

TEST(SyncedLyricsFile, WritesUtf8WithCrLfLinesAndReplacesAnOlderFileWhole) {
  QTemporaryDir dir;
  const QString lyrics = dir.filePath(u"marrow bay - tidal clock.mll"_s);
  const QString lrc = dir.filePath(u"marrow bay - tidal clock.lrc"_s);

  EXPECT_FALSE(WriteSyncedLyrics(lyrics, u"[00:01.00] café\n[00:02.00] two\r\n[00:03.00] three\r\r\n"_s));
  EXPECT_EQ(Bytes(lrc), "[00:01.00] caf\xc3\xa9\r\n[00:02.00] two\r\n[00:03.00] three\r\n");

  EXPECT_FALSE(WriteSyncedLyrics(lyrics, u"[00:09.00] new"_s));
  EXPECT_EQ(Bytes(lrc), "[00:09.00] new\r\n");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"marrow bay - tidal clock.lrc"_s});
}

TEST(SyncedLyricsFile, AFailedWriteIsReportedAndLeavesNothingBehind) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(u"song.lrc"_s));  // a folder where the file would go
  const std::optional<StoreFailure> failure =
      WriteSyncedLyrics(dir.filePath(u"song.mll"_s), u"[00:01.00] x"_s);
  ASSERT_TRUE(failure);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});

  EXPECT_EQ(WriteSyncedLyrics(dir.filePath(u"missing folder/song.mll"_s), u"x"_s),
            StoreFailure::PathNotFound);
}

}  // namespace
