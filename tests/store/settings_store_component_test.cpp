#include "store/SettingsStore.h"
#include "support/ScopedEnv.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SettingsStoreTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  QString path = dir.path() + QStringLiteral("/Cantavo.conf");
};

TEST_F(SettingsStoreTest, UserStoreLivesUnderXdgConfigHomeInGroupSettings) {
  ScopedEnv configHome("XDG_CONFIG_HOME", dir.path().toUtf8());
  const QString expected = dir.path() + QStringLiteral("/Cantavo/Cantavo.conf");
  EXPECT_EQ(SettingsStore::DefaultFilePath(), expected);

  SettingsStore store;
  store.SaveSetting(QStringLiteral("Online"), QStringLiteral("True"));
  EXPECT_EQ(FileBytes(expected), QByteArray("[Settings]\nOnline=True\n"));
}

TEST_F(SettingsStoreTest, KeyNeverWrittenReadsEmptyAndCreatesNothing) {
  const SettingsStore store(path);
  EXPECT_EQ(store.GetSetting(QStringLiteral("FirstRun")), QString());
  EXPECT_FALSE(QFile::exists(path));
}

// Every value comes back as the very text written, also the ones that the INI
// format would otherwise take for lists, escapes or numbers.
TEST_F(SettingsStoreTest, ValuesComeBackAsTheTextWritten) {
  const QString values[] = {QStringLiteral("True"),      QStringLiteral("-48000"),    QStringLiteral("1.5E+07"),
                            QStringLiteral("a, b"),      QStringLiteral("x;y"),       QStringLiteral("@Variant(x)"),
                            QStringLiteral(" padded "),  QStringLiteral("\"quoted\""), QStringLiteral("two\nlines"),
                            QStringLiteral("Bjørk – “x”"), QString()};
  SettingsStore writer(path);
  int n = 0;
  for (const QString& value : values) writer.SaveSetting(QStringLiteral("Key%1").arg(n++), value);

  const SettingsStore reader(path);
  n = 0;
  for (const QString& value : values) EXPECT_EQ(reader.GetSetting(QStringLiteral("Key%1").arg(n++)), value);
}

TEST_F(SettingsStoreTest, AWriteIsOnDiskAtOnceAndSeenByEveryStore) {
  SettingsStore first(path);
  const SettingsStore second(path);
  first.SaveSetting(QStringLiteral("Player"), QStringLiteral("Winamp"));
  EXPECT_EQ(second.GetSetting(QStringLiteral("Player")), QStringLiteral("Winamp"));
  first.SaveSetting(QStringLiteral("Player"), QStringLiteral("XMPlay"));
  EXPECT_EQ(second.GetSetting(QStringLiteral("Player")), QStringLiteral("XMPlay"));
  EXPECT_TRUE(FileBytes(path).contains("Player=XMPlay"));
}
}  // namespace
