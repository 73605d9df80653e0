// Enters the parser helper's sandbox, says so on standard output, then makes
// one call that a parse never makes (or one that it may), so that a test can
// watch how the process ends.
//   sandboxed-call open PATH | socket | exec | map-executable | signal PID | abort
#include "render/Sandbox.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string_view call = argv[1];
  if (!render_sandbox::Enter()) {
    std::perror("sandboxed-call: cannot enter the sandbox");
    return 3;
  }
  constexpr std::string_view kEntered = "sandboxed\n";
  if (write(STDOUT_FILENO, kEntered.data(), kEntered.size()) != ssize_t(kEntered.size())) return 3;

  if (call == "open" && argc == 3) {
    if (open(argv[2], O_RDONLY) < 0) return 4;
  } else if (call == "socket") {
    if (socket(AF_INET, SOCK_STREAM, 0) < 0) return 4;
  } else if (call == "exec") {
    char* const args[] = {const_cast<char*>("/bin/true"), nullptr};
    execv(args[0], args);
    return 4;
  } else if (call == "map-executable") {
    if (mmap(nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) == MAP_FAILED)
      return 4;
  } else if (call == "signal" && argc == 3) {
    // The call abort() makes, aimed at another process.
    const long pid = std::strtol(argv[2], nullptr, 10);
    if (syscall(SYS_tgkill, pid, pid, SIGABRT) != 0) return 4;
  } else if (call == "abort") {
    std::abort();
  } else {
    return 2;
  }
  return 0;
}
