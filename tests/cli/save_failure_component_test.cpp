// A lookup that finds lyrics but cannot save them, run as the program it is:
// the user is told, in plain words and in --json, and the song still counts as
// found. extract, whose store is a scratch folder, says nothing of its saves.
#include "support/CliRun.h"
#include "support/FixtureWeb.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>
#include <csignal>
#include <functional>

namespace {
using namespace Qt::Literals::StringLiterals;

const QString kLyricsPage = u"www.lyricsondemand.com/c/cedarandsmokelyrics/winterledgerlyrics.html"_s;

void Put(const QString& path, const QByteArray& bytes) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

// The fixture web with one results page for every search, which leads to one
// lyrics page, so that any song key is found. (The walk takes a results page's
// last link for the engine's own and never tries it.) LRCLIB is off: the web
// search alone finds the lyrics.
class SaveFailure : public testing::Test {
protected:
  void SetUp() override {
    Put(root.filePath(u"search.cantavo.test/pda"_s),
        "<a href=\"http://" + kLyricsPage.toUtf8() + "\">the lyrics</a><a href=\"/next\">next</a>");
    Put(root.filePath(kLyricsPage), page);
    Put(home.filePath(u"config/Cantavo/Cantavo.conf"_s),
        "[Settings]\nSearchHost=search.cantavo.test\nUseLrclib=False\n");
    start.environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    start.environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
  }

  // The lyrics page, its lyrics grown by euro signs: one byte each in its
  // windows-1252, three in the UTF-8 of the lyrics file, so that the file
  // needs more room than the page.
  QByteArray page = FixtureWebBytes(kLyricsPage)
                        .replace("Write it in the winter ledger,",
                                 "Write it in the winter ledger," + QByteArray(4000, '\x80'));
  QTemporaryDir root;
  QTemporaryDir home;
  QString lyricsFolder = home.filePath(u"data/Cantavo/lyrics"_s);
  FixtureWeb web{root.path()};
  ScopedProxy proxy{web.ProxyUrl()};
  CliStart start;
};

// Lets no file of the tool grow beyond `bytes`: to a write beyond, a full disk.
std::function<void()> FileSizeLimit(rlim_t bytes) {
  return [bytes] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
  };
}

TEST_F(SaveFailure, LookupSaysPlainlyThatFoundLyricsWereNotSaved) {
  // Room for a file as large as the page, which the page fetch may write, but
  // not for the lyrics file.
  const rlim_t pageBytes = rlim_t(page.size());
  struct Case {
    const char* what;
    std::function<void()> arrange;
    QString key = u"cedar and smoke - winter ledger"_s;
    std::function<void()> inChild = {};
    const char* reason = nullptr;  // none: the save goes through
    std::function<void()> check = [] {};
  };
  const QString linkTarget = home.filePath(u"elsewhere.txt"_s);
  std::vector<Case> cases = {
      {.what = "saved", .arrange = [] {}},
      {.what = "disk full",
       .arrange = [] {},
       .inChild = FileSizeLimit(pageBytes),
       .reason = "the disk is full"},
      {.what = "folder is a file",
       .arrange =
           [&] {
             QDir(lyricsFolder).removeRecursively();
             Put(lyricsFolder, "a file");
           },
       .reason = "the lyrics folder is missing or is not a folder"},
      {.what = "key too long for a file name",
       .arrange = [] {},
       .key = QString(300, u'x'),
       .reason = "the song key cannot be a file name"},
      {.what = "the song's name is a link",
       .arrange =
           [&] {
             ASSERT_TRUE(QFile::link(linkTarget, lyricsFolder + u"/cedar and smoke - winter ledger.mll"_s));
           },
       .reason = "the lyrics file could not be written",
       .check =
           [&] {
             EXPECT_FALSE(QFileInfo::exists(linkTarget));
             EXPECT_EQ(QFile::symLinkTarget(lyricsFolder + u"/cedar and smoke - winter ledger.mll"_s),
                       linkTarget);
           }},
  };
  // Permissions do not stop root.
  if (geteuid() != 0)
    cases.push_back(
        {.what = "read-only folder",
         .arrange = [&] { QFile::setPermissions(lyricsFolder, QFile::ReadOwner | QFile::ExeOwner); },
         .reason = "the lyrics folder or file may not be written to"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(lyricsFolder);
    QDir(lyricsFolder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(lyricsFolder));
    c.arrange();
    start.inChild = c.inChild;

    const CliRun json = RunCli(start, {u"lookup"_s, c.key, u"--json"_s});
    EXPECT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonObject object = QJsonDocument::fromJson(json.out).object();
    EXPECT_EQ(object[u"outcome"_s].toString(), u"found"_s);
    EXPECT_TRUE(object[u"text"_s].toString().startsWith(u"Write it in the winter ledger,€€€"_s));
    EXPECT_EQ(object[u"saved"_s], QJsonValue(c.reason == nullptr));
    if (c.reason) {
      EXPECT_TRUE(json.err.contains("could not save the lyrics: "_ba + c.reason)) << json.err.toStdString();
      EXPECT_FALSE(json.err.contains("ww")) << json.err.toStdString();
    } else {
      EXPECT_EQ(json.err, "");
    }

    const CliRun text = RunCli(start, {u"lookup"_s, c.key, u"--online"_s});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_TRUE(text.out.startsWith("Write it in the winter ledger,"));
    EXPECT_EQ(text.err, json.err);
    c.check();
    QFile::setPermissions(lyricsFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
}

TEST_F(SaveFailure, ExtractSaysNothingOfItsScratchStore) {
  start.inChild = FileSizeLimit(64);
  for (const QString& key : {QString(300, u'x'), u"cedar and smoke - winter ledger"_s}) {
    const CliRun run =
        RunCli(start, {u"extract"_s, u"lyricsondemand"_s,
                       QStringLiteral(CANTAVO_FIXTURES_DIR "/web/") + kLyricsPage, u"--key"_s, key});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith("Write it in the winter ledger,"));
    EXPECT_EQ(run.err, "");
  }
}

}  // namespace
