// The parser engine in its helper process, spawned for real: what comes back
// is what the engine gives in process, and markup that no parser should be
// fed ends within the helper's limits, rendered or as a RenderFailure, never
// as a crash or a hang of the caller.
#include "html/HtmlDocument.h"
#include "html/RenderIsolation.h"
#include "html/engine/InnerText.h"
#include "html/engine/LinkScan.h"

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <chrono>
#include <functional>
#include <future>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

QByteArray Repeated(const QByteArray& piece, int times) {
  QByteArray out;
  out.reserve(piece.size() * times);
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(RenderIsolation, GivesWhatTheEngineGivesInProcessForABigPage) {
  // Over a MiB, so that both pipes fill while the helper still reads.
  const QString page =
      QString::fromUtf8("<html><head><base href='/songs/'><title>T</title></head><body><table><tr><td>" +
                        Repeated("<p>Caf\xC3\xA9 &amp; <b>bar</b> \xE6\x97\xA5\xE6\x9C\xAC<br>\n"
                                 "<a href='x\xC3\xA9.html'>link</a> <a href=''>empty</a></p>\n",
                                 12000) +
                        "</td><td>end</table></body></html>");
  ASSERT_GT(page.toUtf8().size(), 1024 * 1024);

  const std::string expectedText = render::BodyInnerText(page.toStdString());
  EXPECT_EQ(RenderInnerTextIsolated(page).toStdString(), expectedText);

  const render::RawLinks expected = render::ScanLinks(page.toStdString());
  const render::RawLinks links = ScanLinksIsolated(page);
  EXPECT_EQ(links.hasBase, expected.hasBase);
  EXPECT_EQ(links.baseHref, expected.baseHref);
  EXPECT_EQ(links.hrefs, expected.hrefs);
  ASSERT_EQ(links.hrefs.size(), 24000u);
  EXPECT_EQ(links.hrefs[0], "x\xC3\xA9.html");
  EXPECT_EQ(links.hrefs[1], "");
}

TEST(RenderIsolation, AnEmptyPageHasNoTextAndNoLinks) {
  EXPECT_EQ(RenderInnerTextIsolated(QString()), QString());
  const render::RawLinks links = ScanLinksIsolated(QString());
  EXPECT_FALSE(links.hasBase);
  EXPECT_TRUE(links.hrefs.empty());
}

// What one isolated call gave: its result, or the RenderFailure's message.
struct Outcome {
  std::optional<QString> rendered;
  std::string failure;
};

Outcome Attempt(const std::function<QString()>& call) {
  try {
    return {call(), {}};
  } catch (const RenderFailure& failure) {
    return {std::nullopt, failure.what()};
  }
}

QString LinksAsText(const QString& page) {
  const render::RawLinks links = ScanLinksIsolated(page);
  QString text;
  for (const std::string& href : links.hrefs) text += QString::fromStdString(href) + u'\n';
  return text;
}

// The rewrite that makes the parser build a browser's tree takes an end tag
// inside an attribute for one the text runs into. Such a page ends with the
// text a browser shows, long before the helper's limits stop it.
TEST(RenderIsolation, AnEndTagInsideAnAttributeEndsTheTreeRewrite) {
  struct Case {
    const char* markup;
    const char* text;
    std::vector<std::string> hrefs;
  };
  const Case cases[] = {
      // The end tag that holds it is dropped: the tree stays as it was.
      {"<form>Go</form> </x a=\"</form>\">", "Go", {}},
      // The attribute goes to <html> or <body>, so every round changes it.
      {"<form>Go</form> <html a=\"</form>\">", "Go", {}},
      {"<a href=one>1</a><form>Go</form> <body a=\"</form>\"><a href=two>2</a>",
       "1\r\nGo\r\n2",
       {"one", "two"}},
  };
  for (const Case& c : cases) {
    const QString markup = QString::fromUtf8(c.markup);
    const Outcome text = Attempt([&] { return RenderInnerTextIsolated(markup); });
    EXPECT_EQ(text.rendered, QString::fromUtf8(c.text)) << c.markup << ": " << text.failure;
    const Outcome links = Attempt([&] { return LinksAsText(markup); });
    QString expectedLinks;
    for (const std::string& href : c.hrefs) expectedLinks += QString::fromStdString(href) + u'\n';
    EXPECT_EQ(links.rendered, expectedLinks) << c.markup << ": " << links.failure;
  }
}

QByteArray ProcFile(pid_t pid, const char* name) {
  QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The helper this process started, once it is in its sandbox and parsing;
// -1 when none is before the helper's own time is up.
pid_t SandboxedHelper() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  while (std::chrono::steady_clock::now() < deadline) {
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
      bool isPid = false;
      const pid_t pid = pid_t(entry.toInt(&isPid));
      if (!isPid || ProcFile(pid, "comm") != "cantavo-render\n") continue;
      const QByteArray status = ProcFile(pid, "status");
      if (status.contains(QByteArray("\nPPid:\t") + QByteArray::number(getpid()) + '\n') &&
          status.contains("\nSeccomp:\t2\n"))
        return pid;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

std::vector<std::string> OpenDescriptors(pid_t pid) {
  std::vector<std::string> fds;
  const QDir folder(QStringLiteral("/proc/%1/fd").arg(pid));
  for (const QString& fd :
       folder.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System, QDir::Name))
    fds.push_back(fd.toStdString());
  return fds;
}

// Seen from outside while it parses: the helper has none of this process's
// environment, open files or working folder, and can gain no rights.
TEST(RenderIsolation, TheHelperGetsNothingButItsPipesAndRunsInItsSandbox) {
  const int unclosed = ::open("/dev/null", O_RDONLY);  // no O_CLOEXEC
  ASSERT_GE(unclosed, 0);
  // Markup that keeps the parser busy until the helper is stopped.
  const QString endless = QString::fromLatin1(Repeated("<div>", 1000000));
  std::future<Outcome> render = std::async(
      std::launch::async, [&] { return Attempt([&] { return RenderInnerTextIsolated(endless); }); });

  const pid_t helper = SandboxedHelper();
  if (helper > 0) {
    EXPECT_EQ(ProcFile(helper, "environ").toStdString(), "");
    EXPECT_EQ(QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(helper)), QStringLiteral("/"));
    EXPECT_EQ(OpenDescriptors(helper), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(QFile::symLinkTarget(QStringLiteral("/proc/%1/fd/2").arg(helper)), QStringLiteral("/dev/null"));
    EXPECT_TRUE(ProcFile(helper, "status").contains("\nNoNewPrivs:\t1\n"));
    ::kill(helper, SIGKILL);
  }
  const Outcome outcome = render.get();
  ::close(unclosed);
  ASSERT_GT(helper, 0) << "no helper of this process ran in a sandbox";
  EXPECT_FALSE(outcome.rendered);
  EXPECT_NE(outcome.failure.find("signal 9"), std::string::npos) << outcome.failure;
}

TEST(RenderIsolation, HostileMarkupEndsRenderedOrAsARenderFailure) {
  std::mt19937 random(2024);
  QByteArray noise(16 * 1024 * 1024, '\0');
  for (char& byte : noise) byte = char(random());

  struct Hostile {
    const char* what;
    QByteArray bytes;
    bool scanLinks;  // also list its links; the parse is the same
  };
  // The first three run into the time limit, all at once; the others must
  // finish well within it, so they run one by one afterwards.
  const char nulPiece[] = "<p>a\0b</p><a href='h\0'>\0</a>\0";
  const Hostile hostile[] = {
      {"1,000,000 nested elements", Repeated("<div>", 1000000) + "x", false},
      {"200,000 unclosed tags", Repeated("<b>x", 200000), false},
      {"16 MiB of random bytes", noise, false},
      // Deep enough to overflow the stack of any recursive walk or release.
      {"500,000 nested inline elements", Repeated("<span>", 500000) + "x", true},
      {"invalid UTF-8",
       "<meta charset=utf-8>" + Repeated("<p>a\xFF\xFE\xC3(\xE2\x82 b\xF0\x90\x80</p>", 50000), true},
      {"NUL bytes", Repeated(QByteArray(nulPiece, sizeof nulPiece - 1), 50000), true},
  };

  std::vector<std::future<Outcome>> hopeless;
  for (int i = 0; i < 3; ++i) {
    const QString page = HtmlDocument::DecodePage(hostile[i].bytes);
    hopeless.push_back(std::async(std::launch::async,
                                  [page] { return Attempt([&] { return RenderInnerTextIsolated(page); }); }));
  }
  std::vector<Outcome> textOutcomes, linkOutcomes;
  for (auto& f : hopeless) textOutcomes.push_back(f.get());
  for (size_t i = 3; i < std::size(hostile); ++i) {
    const QString page = HtmlDocument::DecodePage(hostile[i].bytes);
    textOutcomes.push_back(Attempt([&] { return RenderInnerTextIsolated(page); }));
    if (hostile[i].scanLinks) linkOutcomes.push_back(Attempt([&] { return LinksAsText(page); }));
  }

  for (size_t i = 0; i < std::size(hostile); ++i)
    std::cout << hostile[i].what << ": "
              << (textOutcomes[i].rendered ? "rendered" : "RenderFailure: " + textOutcomes[i].failure)
              << "\n";

  // Deep nesting makes the parser's scope checks quadratic: it cannot finish,
  // and the helper is stopped.
  EXPECT_FALSE(textOutcomes[0].rendered);
  EXPECT_FALSE(textOutcomes[0].failure.empty());
  ASSERT_TRUE(textOutcomes[3].rendered) << textOutcomes[3].failure;
  EXPECT_EQ(*textOutcomes[3].rendered, QStringLiteral("x"));
  ASSERT_TRUE(textOutcomes[4].rendered) << textOutcomes[4].failure;
  EXPECT_TRUE(textOutcomes[4].rendered->startsWith(QStringLiteral("a\uFFFD")));
  EXPECT_EQ(textOutcomes[4].rendered->count(QStringLiteral("\r\n\r\na\uFFFD")), 49999);
  ASSERT_TRUE(textOutcomes[5].rendered) << textOutcomes[5].failure;
  EXPECT_TRUE(textOutcomes[5].rendered->startsWith(QStringLiteral("ab\r\n\r\nab\r\n\r\n")));
  EXPECT_FALSE(textOutcomes[5].rendered->contains(QChar(0)));
  for (const Outcome& outcome : linkOutcomes) EXPECT_TRUE(outcome.rendered) << outcome.failure;
  EXPECT_TRUE(linkOutcomes[2].rendered->startsWith(QStringLiteral("h\uFFFD\n")));

  rusage children{};
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &children), 0);
  EXPECT_LT(children.ru_maxrss, 1024L * 1024) << "KiB at most in one helper";
}

}  // namespace
