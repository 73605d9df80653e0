// Song keys that hold what a file name should not: "..", "\", ":", control
// characters, more characters than a file name may have. Looked up with
// cantavo-cli as the window does, against a search that finds lyrics for every
// song: each is found, and stored inside the lyrics folder or, when it cannot
// be, reported and then treated as absent. Nothing is written anywhere else.
#include "support/CliRun.h"
#include "support/FixtureWeb.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {
using namespace Qt::Literals::StringLiterals;

struct Lookup {
  int exitCode;
  QJsonObject json;
  QByteArray err;
};

class OddSongKeysTest : public ::testing::Test {
protected:
  OddSongKeysTest() {
    environment.insert(u"XDG_DATA_HOME"_s, home.path() + u"/data"_s);
    environment.insert(u"XDG_CONFIG_HOME"_s, home.path() + u"/config"_s);
    environment.insert(u"http_proxy"_s, QString::fromLatin1(web.ProxyUrl()));
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
      environment.remove(QLatin1StringView(name));
    QDir().mkpath(home.path() + u"/config/Cantavo"_s);
    QFile settings(home.path() + u"/config/Cantavo/Cantavo.conf"_s);
    if (settings.open(QIODevice::WriteOnly)) settings.write("[Settings]\nSearchHost=anysong.test\n");
  }

  Lookup Run(const QString& songKey, const QString& mode) {
    CliStart start;
    start.environment = environment;
    const CliRun run = RunCli(start, {u"lookup"_s, songKey, mode, u"--json"_s});
    return {run.exitCode, QJsonDocument::fromJson(run.out).object(), run.err};
  }

  // Every file under the temporary home, relative to it.
  QStringList Files() const {
    QStringList files;
    QDirIterator it(home.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(home.path()).relativeFilePath(it.next());
    files.sort();
    return files;
  }

  FixtureWeb web;
  QTemporaryDir home;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

TEST_F(OddSongKeysTest, EachKeyIsStoredInsideTheFolderOrReportedAndThenAbsent) {
  struct Case {
    const char* name;
    QString key;
    QString fileName;  // in the lyrics folder; empty when no file may be made
  };
  const Case cases[] = {
      {"dot dot", u"../.. - .."_s, u".._.. - ...mll"_s},
      {"backslash", u"..\\..\\x - \\y"_s, u"..\\..\\x - \\y.mll"_s},
      {"colon", u"c: - stream:x"_s, u"c: - stream:x.mll"_s},
      {"control characters", u"a\u0001\u001b - \tb\u007f"_s, u"a\u0001\u001b - \tb\u007f.mll"_s},
      {"300 characters", QString(150, u'L') + u" - "_s + QString(147, u'T'), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QStringList before = Files();
    const Lookup found = Run(c.key, u"--online"_s);
    EXPECT_EQ(found.json[u"outcome"_s].toString(), u"found"_s) << found.err.constData();
    EXPECT_EQ(found.json[u"saved"_s].toBool(), !c.fileName.isEmpty()) << found.err.constData();

    QStringList expected = before;
    if (!c.fileName.isEmpty()) expected << u"data/Cantavo/lyrics/"_s + c.fileName;
    expected.sort();
    EXPECT_EQ(Files(), expected);

    const Lookup again = Run(c.key, u"--offline"_s);
    EXPECT_EQ(again.json[u"outcome"_s].toString(), c.fileName.isEmpty() ? u"nothing-done"_s : u"stored"_s)
        << again.err.constData();
    EXPECT_EQ(again.exitCode, c.fileName.isEmpty() ? 1 : 0);
  }
}

}  // namespace
