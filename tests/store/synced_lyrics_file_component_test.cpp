// The .lrc file beside a lyrics file, in a real temporary folder.
#include "store/SyncedLyricsFile.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {
using namespace Qt::Literals::StringLiterals;

// The marker keeps a file that cannot be opened apart from an empty one, which would otherwise
// both compare as no bytes.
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

  // The result is an optional failure, so false means that the write succeeded.
  EXPECT_FALSE(WriteSyncedLyrics(lyrics, u"[00:01.00] café\n[00:02.00] two\r\n[00:03.00] three\r\r\n"_s));
  // The three line ends in the input, LF, CRLF and CR CR LF, come out as one CRLF apiece, with no
  // blank line from the doubled CR.
  EXPECT_EQ(Bytes(lrc), "[00:01.00] caf\xc3\xa9\r\n[00:02.00] two\r\n[00:03.00] three\r\n");

  EXPECT_FALSE(WriteSyncedLyrics(lyrics, u"[00:09.00] new"_s));
  // A last line without an end gains one. The new text is shorter than the old, so leftover bytes
  // would show here.
  EXPECT_EQ(Bytes(lrc), "[00:09.00] new\r\n");
  // The full listing also proves that no temporary file stays behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"marrow bay - tidal clock.lrc"_s});
}

TEST(SyncedLyricsFile, AFailedWriteIsReportedAndLeavesNothingBehind) {
  QTemporaryDir dir;
  // This makes the write fail whatever the user's permissions are. The listing below asks for
  // files alone, so the folder itself does not count as a leftover.
  ASSERT_TRUE(QDir(dir.path()).mkdir(u"song.lrc"_s));  // a folder where the file would go
  const std::optional<StoreFailure> failure =
      WriteSyncedLyrics(dir.filePath(u"song.mll"_s), u"[00:01.00] x"_s);
  ASSERT_TRUE(failure);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});

  EXPECT_EQ(WriteSyncedLyrics(dir.filePath(u"missing folder/song.mll"_s), u"x"_s),
            StoreFailure::PathNotFound);
}

// As the lyrics file: only a regular file is created or replaced.
TEST(SyncedLyricsFile, IsNeverWrittenThroughALink) {
  QTemporaryDir dir, elsewhere;
  const QString outside = elsewhere.filePath(u"outside.lrc"_s);
  const QString missing = elsewhere.filePath(u"missing.lrc"_s);
  {
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("outside\n");
  }
  const QString lyrics = dir.filePath(u"song.mll"_s);
  const QString lrc = dir.filePath(u"song.lrc"_s);
  // The second link dangles. Existence checks that follow links report such a name as free, so a
  // writer relying on one would create the target. The lambdas return void because ASSERT_TRUE
  // needs that, and it leaves just the lambda when it fails.
  const std::function<void()> makes[] = {
      [&] { ASSERT_TRUE(QFile::link(outside, lrc)); },
      [&] { ASSERT_TRUE(QFile::link(missing, lrc)); },
  };
  for (const auto& make : makes) {
    // Removes the link of the previous round, not the file it points to.
    QFile::remove(lrc);
    make();
    const QFileInfo before(lrc);
    EXPECT_EQ(WriteSyncedLyrics(lyrics, u"[00:01.00] x"_s), StoreFailure::PathFileAccess);
    const QFileInfo after(lrc);
    EXPECT_EQ(after.isSymLink(), before.isSymLink());
    EXPECT_EQ(after.isFile(), before.isFile());
    EXPECT_EQ(Bytes(outside), "outside\n");
    EXPECT_FALSE(QFileInfo::exists(missing));
    // QDir::System is needed for the second round, as QDir lists a dangling link under that
    // filter.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{u"song.lrc"_s});
  }
}

}  // namespace
