// The real program on a private desktop with a settings file it cannot write:
// it says so once, at the first write that fails, and runs on.
#include "support/GuiSession.h"
#include "support/GuiSteps.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

class SettingsFileTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(session.Failure(), QString()); }

  // Starts the program and passes the start-up's boxes up to the main window.
  GuiSession::Window StartPastTheBoxes() {
    TraceMessageBoxes(session);
    program = session.Start();
    for (int second = 0; second < 30 && program->Running(); ++second) {
      if (const GuiSession::Window window = session.WaitForMainWindow(*program, 0ms)) return window;
      if (session.HasDialog(*program, u"Cantavo - First time run-info"_s) ||
          session.HasDialog(*program, u"Cantavo"_s))
        session.Keys({u"Return"_s});
      GuiSession::WaitUntil([&] { return session.WaitForMainWindow(*program, 0ms) != 0; }, 1s);
    }
    return 0;
  }

  // The start-up has told it, and two choices after it do not tell it again.
  void ExpectToldOnce(GuiSession::Window window) {
    const QString told = u"Cantavo cannot save its settings to "_s + session.SettingsFile();
    ASSERT_TRUE(WaitForOutput(*program, output, told)) << output.toStdString();
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(ChooseOptionsMenuItem(session, window, {u"Always on top"_s}));
      EXPECT_EQ(session.WaitForDialog(*program, u"Cantavo"_s, 1500ms), 0u);
    }
    session.Close(window);
    EXPECT_EQ(program->WaitForExit(), 0);
    output += QString::fromUtf8(program->Output());
    EXPECT_EQ(output.count(told), 1) << output.toStdString();
  }

  GuiSession session;
  std::unique_ptr<GuiSession::Program> program;
  QString output;
};
TEST_F(SettingsFileTest, AFolderInThePlaceOfTheFileIsToldOnce) {
  ASSERT_TRUE(QDir().mkpath(session.SettingsFile()));
  const GuiSession::Window window = StartPastTheBoxes();
  ASSERT_NE(window, 0u) << program->Output().constData();
  ExpectToldOnce(window);
}

TEST_F(SettingsFileTest, AReadOnlyFileIsToldOnce) {
  session.SkipFirstRun();
  const QString file = session.SettingsFile();
  QFile::setPermissions(file, QFileDevice::ReadOwner);
  // Root is not stopped by permissions; the immutable attribute stops it.
  const bool immutable = geteuid() == 0 && QProcess::execute(u"chattr"_s, {u"+i"_s, file}) == 0;
  struct Restore {
    QString file;
    bool immutable;
    ~Restore() {
      if (immutable) QProcess::execute(u"chattr"_s, {u"-i"_s, file});
      QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
  } restore{file, immutable};
  if (QFile probe(file); probe.open(QIODevice::ReadWrite))
    GTEST_SKIP() << "this file system lets the file be written";

  const GuiSession::Window window = StartPastTheBoxes();
  ASSERT_NE(window, 0u) << program->Output().constData();
  ExpectToldOnce(window);
}

}  // namespace
