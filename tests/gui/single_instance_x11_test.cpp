// The single copy's lock in the real program on a private desktop: locks that
// no copy can have left, a live copy whose lock was spoilt, and the folder the
// lock goes in when the session names no runtime folder.
#include "support/GuiSession.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

namespace {
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

// Whose every file the tests may hand to another user when they run as root.
constexpr uid_t kNobody = 65534;

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

class SingleInstanceTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(session.Failure(), QString());
    session.SkipFirstRun();
  }

  // Starts the program; its main window, or 0 when it did not come.
  GuiSession::Window StartMain(std::unique_ptr<GuiSession::Program>& program) {
    program = session.Start();
    const GuiSession::Window window = session.WaitForMainWindow(*program);
    EXPECT_NE(window, 0u) << program->Output().constData();
    return window;
  }

  void CloseAndWait(GuiSession::Program& program, GuiSession::Window window) {
    session.Close(window);
    EXPECT_EQ(program.WaitForExit(), 0) << program.Output().constData();
  }

  // The second copy says so and ends, and the first runs on.
  void ExpectAlreadyRunning(GuiSession::Program& first) {
    auto second = session.Start();
    ASSERT_NE(session.WaitForDialog(*second, u"Cantavo"_s), 0u) << second->Output().constData();
    EXPECT_EQ(session.WaitForMainWindow(*second, 0ms), 0u);
    ASSERT_TRUE(session.Keys({u"Return"_s}));
    EXPECT_EQ(second->WaitForExit(), 0);
    EXPECT_TRUE(first.Running());
  }

  GuiSession session;
};

TEST_F(SingleInstanceTest, ALockNoCopyCanHaveLeftLetsTheProgramStart) {
  const QString lock = session.RuntimeFolder() + u"/Cantavo.lock"_s;
  QTemporaryDir elsewhere;
  const QString target = elsewhere.filePath(u"notes.txt"_s);
  const QByteArray targetText = "a file of the user's, not a lock\n";
  ASSERT_TRUE(WriteFile(target, targetText));
  struct Case {
    const char* name;
    std::function<bool()> make;
  };
  const Case cases[] = {
      {"an empty file", [&] { return WriteFile(lock, {}); }},
      {"junk", [&] { return WriteFile(lock, "\x00\xff\x1bnot a lock\n"_ba); }},
      {"a folder", [&] { return QDir().mkdir(lock); }},
      {"a symbolic link to a file", [&] { return QFile::link(target, lock); }},
      {"a symbolic link to nothing", [&] { return QFile::link(elsewhere.filePath(u"gone"_s), lock); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.make());
    std::unique_ptr<GuiSession::Program> program;
    const GuiSession::Window window = StartMain(program);
    ASSERT_NE(window, 0u);
    EXPECT_FALSE(session.HasDialog(*program, u"Cantavo"_s));
    // The program holds a lock of its own now, and a link is gone, not followed.
    EXPECT_TRUE(QFileInfo(lock).isFile());
    EXPECT_FALSE(QFileInfo(lock).isSymLink());
    EXPECT_EQ(ReadFile(target), targetText);
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{u"notes.txt"_s});
    ExpectAlreadyRunning(*program);
    CloseAndWait(*program, window);
    EXPECT_FALSE(QFileInfo::exists(lock));
  }
}

// A lock that cannot be read stands for a live copy as long as one answers on
// the socket.
TEST_F(SingleInstanceTest, ALiveCopyWhoseLockWasSpoiltIsStillFound) {
  std::unique_ptr<GuiSession::Program> first;
  const GuiSession::Window window = StartMain(first);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(WriteFile(session.RuntimeFolder() + u"/Cantavo.lock"_s, "junk"));
  ExpectAlreadyRunning(*first);
  CloseAndWait(*first, window);
}

// The toolkit's folder in the temp folder when the session names none; when
// another user has taken that name, a folder of the user's own.
TEST_F(SingleInstanceTest, WithoutARuntimeFolderTheLockGoesInAFolderOfTheUsersOwn) {
  session.UnsetProgramEnv(u"XDG_RUNTIME_DIR"_s);
  const QString temp = session.TempFolder();
  const QString toolkitFolder = temp + u"/runtime-"_s + QString::fromLocal8Bit(getpwuid(geteuid())->pw_name);
  const QString ownFolder = temp + u"/cantavo-"_s + QString::number(geteuid());
  // Another user's folder under the toolkit's name; a test that may not hand
  // one to another user puts a file there, which the toolkit refuses alike.
  const auto takeName = [](const QString& path) {
    if (geteuid() != 0) return WriteFile(path, "taken");
    return QDir().mkdir(path) && ::chown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0;
  };
  struct Case {
    const char* name;
    std::function<bool()> prepare;
    QString folder;
  };
  const Case cases[] = {
      {"the toolkit's folder is missing", [] { return true; }, toolkitFolder},
      {"the toolkit's folder is another user's",
       [&] { return QDir(toolkitFolder).removeRecursively() && takeName(toolkitFolder); }, ownFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.prepare());
    std::unique_ptr<GuiSession::Program> program;
    const GuiSession::Window window = StartMain(program);
    ASSERT_NE(window, 0u);
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(c.folder).constData(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(status.st_uid, geteuid());
    EXPECT_TRUE(QFileInfo(c.folder + u"/Cantavo.lock"_s).isFile());
    EXPECT_TRUE(QFileInfo::exists(c.folder + u"/Cantavo.socket"_s));
    EXPECT_FALSE(QFileInfo::exists(temp + u"/Cantavo.lock"_s));
    EXPECT_FALSE(QFileInfo::exists(temp + u"/Cantavo.socket"_s));
    ExpectAlreadyRunning(*program);
    CloseAndWait(*program, window);
  }
}

// A folder under the user's own name that is not the user's is refused, and
// said to be: the program runs, without a lock.
TEST_F(SingleInstanceTest, AFolderUnderTheUsersNameThatIsNotTheUsersIsRefused) {
  session.UnsetProgramEnv(u"XDG_RUNTIME_DIR"_s);
  const QString temp = session.TempFolder();
  ASSERT_TRUE(
      WriteFile(temp + u"/runtime-"_s + QString::fromLocal8Bit(getpwuid(geteuid())->pw_name), "taken"));
  const QString ownFolder = temp + u"/cantavo-"_s + QString::number(geteuid());
  QTemporaryDir elsewhere;
  // Another user's folder when the test may hand one over; else a link to a folder.
  if (geteuid() == 0) {
    ASSERT_TRUE(QDir().mkdir(ownFolder));
    ASSERT_EQ(::chown(QFile::encodeName(ownFolder).constData(), kNobody, kNobody), 0);
  } else {
    ASSERT_TRUE(QFile::link(elsewhere.path(), ownFolder));
  }
  std::unique_ptr<GuiSession::Program> program;
  const GuiSession::Window window = StartMain(program);
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(QDir(ownFolder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
  EXPECT_TRUE(QDir(elsewhere.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
  session.Close(window);
  EXPECT_EQ(program->WaitForExit(), 0);
  const QByteArray output = program->Output();
  EXPECT_TRUE(output.contains("is not a folder of this user's own, so it is not used")) << output.constData();
}

}  // namespace
