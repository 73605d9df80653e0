#pragma once
// A private X server for one test or benchmark program. Xvfb picks a free
// display itself (-displayfd) and reports it once it accepts clients, so any
// number of programs can start their own at the same time. It dies with the
// program that started it, even when that program crashes.
//
// Header-only so that the benchmarks, which link no test support library,
// can use it too.

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>

class Xvfb {
public:
  // Starts the server and waits until it is ready; Display() is "" when it failed.
  Xvfb() { Start(); }
  ~Xvfb() { Stop(); }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  // ":N", ready for DISPLAY.
  const std::string& Display() const { return display_; }

private:
  static constexpr std::chrono::seconds kStartTimeout{30};

  void Start() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    // Everything the child needs is made before fork: it may only exec.
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb",    "-displayfd", fd.c_str(),    "-nolisten", "tcp",
                          "-screen", "0",          "1024x768x24", nullptr};
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) {
      close(fds[0]);
      close(fds[1]);
      return;
    }
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(1);
      fcntl(fds[1], F_SETFD, 0);  // this end stays open across exec
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      if (null > 2) close(null);
      execvp(argv[0], const_cast<char* const*>(argv));
      _exit(127);
    }
    close(fds[1]);
    display_ = ReadDisplayNumber(fds[0]);
    close(fds[0]);
    if (display_.empty()) Stop();
  }

  // Xvfb writes "N\n" when it is ready, or closes the pipe when it could not start.
  static std::string ReadDisplayNumber(int fd) {
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (true) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return {};
      pollfd p{fd, POLLIN, 0};
      const int ready = poll(&p, 1, int(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return {};
      char c;
      const ssize_t n = read(fd, &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return {};
      if (c == '\n') return number.empty() ? std::string() : ":" + number;
      if (c < '0' || c > '9') return {};
      number += c;
    }
  }

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

  pid_t pid_ = -1;
  std::string display_;
};
