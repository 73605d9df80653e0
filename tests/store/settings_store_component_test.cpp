/*
 * Runs SettingsStore against real INI files in a temporary folder. Values go in through
 * SaveSetting or as raw bytes, and come out through GetSetting or FileBytes, so both the round
 * trip and the form on disk are pinned. Where it matters that a value went through the file, a
 * second store on the same path reads it back.
 */
#include "store/SettingsStore.h"
#include "support/FileBytes.h"
#include "support/QStringPrinter.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
class SettingsStoreTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  // Must stay declared after dir, because members are initialised in that order and this one reads
  // dir.path(). It is just a name: no file exists there until a test writes one.
  QString path = dir.path() + QStringLiteral("/Cantavo.conf");
};

TEST_F(SettingsStoreTest, UserStoreLivesUnderXdgConfigHomeInGroupSettings) {
  // Set before the default path is asked for and before the store is built, so that both resolve
  // inside the temporary folder and not in the configuration of whoever runs the tests.
  ScopedEnv configHome("XDG_CONFIG_HOME", dir.path().toUtf8());
  const QString expected = dir.path() + QStringLiteral("/Cantavo/Cantavo.conf");
  EXPECT_EQ(SettingsStore::DefaultFilePath(), expected);

  SettingsStore store;
  store.SaveSetting(QStringLiteral("Online"), QStringLiteral("True"));
  // The Cantavo folder did not exist before the save, so the store had to create it as well.
  // Comparing the whole file also pins the plain line feeds and the lack of blanks around the
  // equals sign.
  EXPECT_EQ(FileBytes(expected), QByteArray("[Settings]\nOnline=True\n"));
}

TEST_F(SettingsStoreTest, KeyNeverWrittenReadsEmptyAndCreatesNothing) {
  const SettingsStore store(path);
  // QString comparison treats null and empty as equal, so this does not tell which of the two
  // comes back.
  EXPECT_EQ(store.GetSetting(QStringLiteral("FirstRun")), QString());
  EXPECT_FALSE(QFile::exists(path));
}

// Every value comes back as the very text written, also the ones that the INI
// format would otherwise take for lists, escapes or numbers.
TEST_F(SettingsStoreTest, ValuesComeBackAsTheTextWritten) {
  const QString values[] = {QStringLiteral("True"),
                            QStringLiteral("-48000"),
                            QStringLiteral("1.5E+07"),
                            QStringLiteral("a, b"),
                            QStringLiteral("x;y"),
                            QStringLiteral("@Variant(x)"),
                            QStringLiteral(" padded "),
                            QStringLiteral("\"quoted\""),
                            QStringLiteral("two\nlines"),
                            QStringLiteral("Bjørk – “x”"),
                            QString()};
  SettingsStore writer(path);
  int n = 0;
  // The running number gives the values the keys Key0 to Key10. It restarts at 0 for the reader so
  // that a key meets the same value again.
  for (const QString& value : values) writer.SaveSetting(QStringLiteral("Key%1").arg(n++), value);

  const SettingsStore reader(path);
  n = 0;
  for (const QString& value : values) EXPECT_EQ(reader.GetSetting(QStringLiteral("Key%1").arg(n++)), value);
}

// A file edited by hand: each value reads as the text it holds, commas and
// all, with the INI form's quotes, escapes, continuations and comments.
TEST_F(SettingsStoreTest, HandWrittenValuesReadAsTheTextTheFileHolds) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      "Player=before any section\r\n"
      "[Settings]\r\n"
      "SearchHost=s.test, backup.test\r\n"
      "  Spaced =  a ,b  \r\n"
      "Quoted=\" kept , spaces \"\r\n"
      "Comment=x ; a note\r\n"
      "; Player=commented out\r\n"
      "Escaped=tab\\tand\\\\back\\,\\x41\r\n"
      "Continued=one,\\\r\ntwo\r\n"
      "Marked=@ByteArray(x)\r\n"
      "Names=Bj\xc3\xb8rk, Sigur R\xc3\xb3s\r\n"
      "Twice=first\r\n"
      "[Other]\r\n"
      "Online=False\r\n"
      "[Settings]\r\n"
      "Twice=second\r\n");
  file.close();
  const struct {
    const char* key;
    // Blanks around a bare value go but inner ones stay, so "  a ,b  " reads "a ,b"; quotes keep
    // the outer ones. The continued line joins without a break. "Twice" takes its later value from
    // the reopened section. "Player" and "Online" read empty because they appear just outside
    // [Settings] or in a comment.
    QString value;
  } cases[] = {
      {"SearchHost", QStringLiteral("s.test, backup.test")},
      {"Spaced", QStringLiteral("a ,b")},
      {"Quoted", QStringLiteral(" kept , spaces ")},
      {"Comment", QStringLiteral("x")},
      {"Escaped", QStringLiteral("tab\tand\\back,A")},
      {"Continued", QStringLiteral("one,two")},
      {"Marked", QStringLiteral("@ByteArray(x)")},
      {"Names", QStringLiteral("Bjørk, Sigur Rós")},
      {"Twice", QStringLiteral("second")},
      {"Player", QString()},
      {"Online", QString()},
  };
  SettingsStore store(path);
  for (const auto& c : cases) EXPECT_EQ(store.GetSetting(QLatin1StringView(c.key)), c.value) << c.key;

  // Writing another value leaves the hand-written one reading the same.
  store.SaveSetting(QStringLiteral("Detect"), QStringLiteral("True"));
  EXPECT_EQ(store.GetSetting(QStringLiteral("SearchHost")), QStringLiteral("s.test, backup.test"));
  EXPECT_EQ(store.GetSetting(QStringLiteral("Detect")), QStringLiteral("True"));
}

TEST_F(SettingsStoreTest, AWriteIsOnDiskAtOnceAndSeenByEveryStore) {
  SettingsStore first(path);
  // Opened before the first write, so it has to notice changes made behind its back. The second
  // write catches a store that would keep the value from its first read.
  const SettingsStore second(path);
  first.SaveSetting(QStringLiteral("Player"), QStringLiteral("Winamp"));
  EXPECT_EQ(second.GetSetting(QStringLiteral("Player")), QStringLiteral("Winamp"));
  first.SaveSetting(QStringLiteral("Player"), QStringLiteral("XMPlay"));
  EXPECT_EQ(second.GetSetting(QStringLiteral("Player")), QStringLiteral("XMPlay"));
  EXPECT_TRUE(FileBytes(path).contains("Player=XMPlay"));
}

// A value the file holds already is left as it is: the file is not replaced,
// and a hand-written spelling of it stays. A new key, even an empty one, is written.
TEST_F(SettingsStoreTest, AValueTheFileHoldsIsNotWrittenAgain) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[Settings]\nOnline = \"True\"\n");
  file.close();
  const QFileInfo before(path);

  SettingsStore store(path);
  store.SaveSetting(QStringLiteral("Online"), QStringLiteral("True"));
  // The blanks and quotes are the evidence: a rewritten entry would read Online=True, as in the
  // first test.
  EXPECT_EQ(FileBytes(path), QByteArray("[Settings]\nOnline = \"True\"\n"));
  EXPECT_EQ(QFileInfo(path).fileTime(QFileDevice::FileModificationTime),
            before.fileTime(QFileDevice::FileModificationTime));

  store.SaveSetting(QStringLiteral("Empty"), QString());
  // Checked in the bytes because GetSetting answers empty for an absent key too, and could not
  // tell the two apart.
  EXPECT_TRUE(FileBytes(path).contains("Empty="));
  store.SaveSetting(QStringLiteral("Online"), QStringLiteral("False"));
  EXPECT_EQ(store.GetSetting(QStringLiteral("Online")), QStringLiteral("False"));
}
}  // namespace
