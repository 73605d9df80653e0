#include "html/RenderIsolation.h"

#include "core/ProgramFolder.h"
#include "html/HtmlDocument.h"
#include "html/HtmlLog.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <string>
#include <string_view>

#ifdef Q_OS_WIN
#include <QProcess>
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#endif

namespace {

// The helper caps its own processor time at 4 s; one that waits instead of
// working is stopped at the same mark.
constexpr std::chrono::milliseconds kWallClockLimit{4000};
// Rendered text is never much longer than its markup; this bounds a helper
// gone wrong.
constexpr qsizetype kMaxOutputBytes = qsizetype(256) * 1024 * 1024;

#ifdef Q_OS_WIN
constexpr const char* kHelperName = "cantavo-render.exe";
#else
constexpr const char* kHelperName = "cantavo-render";
#endif

// Beside the program; for a test, in the programs' folder beside its own.
QString HelperPath() {
  const QString folder = ProgramFolder();
  for (const QString& candidate : {folder + u'/' + QLatin1String(kHelperName),
                                   folder + QLatin1String("/../bin/") + QLatin1String(kHelperName)}) {
    const QFileInfo info(candidate);
    if (info.isFile() && info.isExecutable()) return info.canonicalFilePath();
  }
  throw RenderFailure("the render helper " + std::string(kHelperName) + " is missing beside " +
                      QFile::encodeName(folder).toStdString());
}

#ifdef Q_OS_WIN

QByteArray RunHelper(const char* mode, const QByteArray& input) {
  QProcess helper;
  helper.start(HelperPath(), {QLatin1String(mode)});
  if (!helper.waitForStarted()) throw RenderFailure("the render helper did not start");
  helper.write(input);
  helper.closeWriteChannel();
  if (!helper.waitForFinished(int(kWallClockLimit.count()))) {
    helper.kill();
    helper.waitForFinished();
    throw RenderFailure("the markup took too long to render");
  }
  if (helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0)
    throw RenderFailure("the render helper could not render the markup");
  return helper.readAllStandardOutput();
}

#else

[[noreturn]] void ThrowSystemFailure(const char* what, int error = errno) {
  throw RenderFailure(std::string("render helper: ") + what + ": " + std::strerror(error));
}

// A file descriptor, closed when it goes.
class Fd {
public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&&) = delete;
  int get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

private:
  int fd_;
};

// The running helper: killed and reaped unless it was waited for.
class Child {
public:
  explicit Child(pid_t pid) : pid_(pid) {}
  ~Child() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int ignored;
    Wait(ignored);
  }
  Child(Child&& other) noexcept : pid_(std::exchange(other.pid_, -1)) {}
  Child& operator=(Child&&) = delete;

  // False when how it ended cannot be learnt.
  bool Wait(int& status) {
    pid_t waited;
    while ((waited = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return waited > 0;
  }

private:
  pid_t pid_;
};

struct Spawned {
  Child child;
  Fd input;   // the helper's stdin; a socket, so that a send to a helper that
              // has died fails with EPIPE instead of raising SIGPIPE here
  Fd output;  // the helper's stdout
};

// posix_spawn, not fork: other threads of the program may hold locks that a
// forked copy of it would never see released. The helper gets nothing of this
// process but its two pipes and /dev/null for its complaints: no environment,
// no other open file, and the root folder to work in.
Spawned Spawn(const char* mode) {
  const QByteArray path = QFile::encodeName(HelperPath());
  int inputPair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, inputPair) != 0) ThrowSystemFailure("socketpair");
  Fd ourInput(inputPair[0]), theirInput(inputPair[1]);
  int outputPipe[2];
  if (::pipe2(outputPipe, O_CLOEXEC) != 0) ThrowSystemFailure("pipe");
  Fd ourOutput(outputPipe[0]), theirOutput(outputPipe[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, theirInput.get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, theirOutput.get(), STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // Descriptors that others opened without close-on-exec (a library's, or
  // ones this program was started with) stay here.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawn_file_actions_addchdir_np(&actions, "/");
  // The calling thread may block signals; the helper must feel its limits.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

  char* const argv[] = {const_cast<char*>(path.constData()), const_cast<char*>(mode), nullptr};
  char* const noEnvironment[] = {nullptr};
  pid_t pid = -1;
  const int error = ::posix_spawn(&pid, path.constData(), &actions, &attributes, argv, noEnvironment);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) ThrowSystemFailure("cannot start it", error);

  Spawned spawned{Child(pid), std::move(ourInput), std::move(ourOutput)};
  if (::fcntl(spawned.input.get(), F_SETFL, O_NONBLOCK) != 0 ||
      ::fcntl(spawned.output.get(), F_SETFL, O_NONBLOCK) != 0)
    ThrowSystemFailure("fcntl");
  return spawned;
}

QByteArray RunHelper(const char* mode, const QByteArray& input) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + kWallClockLimit;
  Spawned helper = Spawn(mode);

  // Feed stdin and drain stdout together: a big page fills both pipes.
  std::string_view unsent(input.constData(), std::size_t(input.size()));
  if (unsent.empty()) helper.input.Close();
  QByteArray output;
  char buffer[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
      throw RenderFailure("the markup took longer than " + std::to_string(kWallClockLimit.count() / 1000) +
                          " s to render");
    pollfd fds[2] = {{helper.output.get(), POLLIN, 0}, {helper.input.get(), POLLOUT, 0}};
    const int ready = ::poll(fds, helper.input.IsOpen() ? 2 : 1, int(left));
    if (ready < 0 && errno != EINTR) ThrowSystemFailure("poll");
    if (ready <= 0) continue;

    if (helper.input.IsOpen() && fds[1].revents) {
      const ssize_t sent =
          ::send(helper.input.get(), unsent.data(), unsent.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (sent > 0) unsent.remove_prefix(std::size_t(sent));
      // A helper that stops reading has ended; its exit status tells how.
      if (unsent.empty() || (sent < 0 && errno != EAGAIN && errno != EINTR)) helper.input.Close();
    }
    if (fds[0].revents) {
      const ssize_t got = ::read(helper.output.get(), buffer, sizeof buffer);
      if (got == 0) break;
      if (got > 0)
        output.append(buffer, got);
      else if (errno != EAGAIN && errno != EINTR)
        ThrowSystemFailure("read");
      if (output.size() > kMaxOutputBytes) throw RenderFailure("the render helper wrote too much");
    }
  }

  int status = 0;
  if (!helper.child.Wait(status)) ThrowSystemFailure("waitpid");
  if (WIFSIGNALED(status))
    throw RenderFailure("the markup could not be rendered within the helper's limits (signal " +
                        std::to_string(WTERMSIG(status)) + ")");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw RenderFailure("the render helper failed (exit code " + std::to_string(WEXITSTATUS(status)) + ")");
  return output;
}

#endif

// The helper's output; a failure is traced here, where it is known, and goes
// on to the caller, who decides what it means.
QByteArray RunHelperTraced(const char* mode, const QByteArray& input) {
  try {
    return RunHelper(mode, input);
  } catch (const RenderFailure& failure) {
    qCDebug(lcHtml) << "render helper" << mode << "failed on" << input.size() << "bytes:" << failure.what();
    throw;
  }
}

}  // namespace

QString RenderInnerTextIsolated(const QString& markup) {
  return QString::fromUtf8(RunHelperTraced("text", markup.toUtf8()));
}

render::RawLinks ScanLinksIsolated(const QString& page) {
  const QByteArray framed = RunHelperTraced("links", page.toUtf8());
  // NUL-terminated records: "+" and the base href, or "-"; then the hrefs.
  render::RawLinks links;
  bool first = true;
  for (qsizetype start = 0; start < framed.size();) {
    const qsizetype end = framed.indexOf('\0', start);
    if (end < 0) throw RenderFailure("the render helper's link list is cut short");
    std::string record(framed.constData() + start, std::size_t(end - start));
    start = end + 1;
    if (first) {
      first = false;
      links.hasBase = !record.empty() && record[0] == '+';
      if (links.hasBase) links.baseHref = record.substr(1);
    } else {
      links.hrefs.push_back(std::move(record));
    }
  }
  if (first) throw RenderFailure("the render helper's link list is empty");
  return links;
}
