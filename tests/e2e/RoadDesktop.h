#pragma once
// The ground of the end-to-end tests: the real program on a private desktop
// (GuiSession) with the loopback fixture server as its search host, its LRCLIB
// address and its proxy; the server's request log; and the lyrics view read
// back as a user would copy it out. Everything is watched from outside.

#include "store/LyricsStore.h"
#include "support/FixtureWeb.h"
#include "support/GuiSession.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

class RoadDesktop : public ::testing::Test {
protected:
  using Window = GuiSession::Window;

  // `fixtureRoot` holds the fixture server's host folders.
  explicit RoadDesktop(const QString& fixtureRoot = QStringLiteral(CANTAVO_FIXTURES_DIR "/web"))
      : web(fixtureRoot, logDir.path() + QStringLiteral("/requests.log")) {
    session.WriteSettings({{QStringLiteral("Player"), QStringLiteral("Winamp")},
                           {QStringLiteral("Detect"), QStringLiteral("True")},
                           {QStringLiteral("Online"), QStringLiteral("True")},
                           {QStringLiteral("SearchHost"), QStringLiteral("search.cantavo.test")},
                           {QStringLiteral("LrclibAddress"),
                            web.UrlFor(QStringLiteral("lrclib.test"), QStringLiteral("/api"))}});
    session.SetProgramEnv(QStringLiteral("http_proxy"), QString::fromLatin1(web.ProxyUrl()));
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
      session.SetProgramEnv(QLatin1StringView(name), QString());
    // No session bus: none is spawned, and no player on the user's is read.
    session.SetProgramEnv(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    QDir().mkpath(session.LyricsFolder());
  }

  void SetUp() override { ASSERT_EQ(session.Failure(), QString()); }

  // Starts the program and waits for its main window (0 when none came).
  Window StartMain() {
    program = session.Start();
    const Window window = session.WaitForMainWindow(*program);
    EXPECT_NE(window, 0u) << program->Output().constData();
    return window;
  }

  // Closes the window by its close box; true when the program then ended well.
  bool CloseAndWait(Window window) {
    session.Close(window);
    const std::optional<int> code = program->WaitForExit();
    EXPECT_EQ(code, 0) << program->Output().constData();
    return code == 0;
  }

  bool Store(const QString& songKey, const QString& text) {
    return !LyricsStore(session.LyricsFolder()).Save(songKey, text);
  }

  // The bytes of a song's file in the lyrics folder; nullopt when there is none.
  std::optional<QByteArray> StoredBytes(const QString& fileName) const {
    QFile file(session.LyricsFolder() + u'/' + fileName);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
  }
  QStringList LyricsFolderEntries() const {
    return QDir(session.LyricsFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }

  // The addresses the server was asked for, in order, percent-decoded.
  QStringList Requests() const {
    QStringList targets;
    for (const QByteArray& line : web.RequestLog().split('\n')) {
      const qsizetype start = line.indexOf("\"GET ");
      const qsizetype end = line.indexOf(" HTTP/", start);
      if (start >= 0 && end > start)
        targets << QUrl::fromPercentEncoding(line.mid(start + 5, end - start - 5));
    }
    return targets;
  }
  QStringList RequestsSince(qsizetype count) const { return Requests().mid(count); }
  // The same without LRCLIB's: the web search and the sites.
  QStringList WebRequests() const {
    QStringList web = Requests();
    web.removeIf([](const QString& target) { return target.contains(QStringLiteral("/lrclib.test/")); });
    return web;
  }
  // Holds while a song's search request has not been sent.
  bool Searched(const QString& searchText) const {
    return Requests().contains(QStringLiteral("http://search.cantavo.test/pda?hl=en&num=20&q=allintitle:") +
                               searchText);
  }

  // What the lyrics view shows, as "Select all" and "Copy" give it (LF line ends).
  QString ViewText(Window window) {
    if (!session.Xdotool(
            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)}) ||
        !session.Keys({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")}))
      return QStringLiteral("(no keys)");
    return Clipboard();
  }
  QString Clipboard() {
    QProcess xclip;
    xclip.setStandardErrorFile(QProcess::nullDevice());
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    if (!xclip.waitForFinished(5000) || xclip.exitCode() != 0) return QStringLiteral("(no clipboard)");
    return QString::fromUtf8(xclip.readAllStandardOutput());
  }
  bool ViewShows(Window window, const QString& text) {
    return GuiSession::WaitUntil([&] { return ViewText(window) == text; });
  }

  // Time for the poll to tick at least once, for tests that it does nothing.
  static void APollTick() { QThread::msleep(3000); }

  GuiSession session;
  QTemporaryDir logDir;
  FixtureWeb web;
  std::unique_ptr<GuiSession::Program> program;
};
