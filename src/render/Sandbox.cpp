#include "render/Sandbox.h"

#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace render_sandbox {

namespace {

// The filter being built, released however its building ends.
class Filter {
public:
  Filter() : context_(seccomp_init(SCMP_ACT_KILL_PROCESS)) {}
  ~Filter() {
    if (context_) seccomp_release(context_);
  }
  Filter(const Filter&) = delete;
  Filter& operator=(const Filter&) = delete;

  bool IsValid() const { return context_ != nullptr; }

  template <typename... Conditions>
  bool Allow(int call, Conditions... conditions) {
    return Check(seccomp_rule_add(context_, SCMP_ACT_ALLOW, call, sizeof...(conditions), conditions...));
  }

  bool Load() { return Check(seccomp_load(context_)); }

private:
  // libseccomp answers with a negative errno.
  static bool Check(int result) {
    if (result == 0) return true;
    errno = -result;
    return false;
  }

  scmp_filter_ctx context_;
};

}  // namespace

bool Enter() {
  // Set by hand, though loading the filter would set it too: a helper must
  // never gain rights through exec, whatever becomes of the filter.
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;

  Filter filter;
  if (!filter.IsValid()) {
    errno = ENOMEM;
    return false;
  }
  const pid_t self = getpid();
  // What a parse was seen to call, over every page among the test fixtures
  // and a fuzzing corpus, big and hostile pages and the helper's limits
  // included. The helper is never built with sanitizers (their shadow memory
  // does not fit under its memory cap), so their runtimes need nothing here.
  const bool allowed =
      // The markup comes in on standard input; the result goes out on standard
      // output and a complaint on standard error, where the C library also
      // reports a corrupt heap (with writev) before it aborts.
      filter.Allow(SCMP_SYS(read), SCMP_A0(SCMP_CMP_EQ, STDIN_FILENO)) &&
      filter.Allow(SCMP_SYS(write), SCMP_A0(SCMP_CMP_EQ, STDOUT_FILENO)) &&
      filter.Allow(SCMP_SYS(write), SCMP_A0(SCMP_CMP_EQ, STDERR_FILENO)) &&
      filter.Allow(SCMP_SYS(writev), SCMP_A0(SCMP_CMP_EQ, STDERR_FILENO)) &&
      // The C library's allocator: its heap, and mappings for large blocks.
      // Never executable: a parser needs no new code, and an exploit would.
      filter.Allow(SCMP_SYS(brk)) &&
      filter.Allow(SCMP_SYS(mmap), SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)) &&
      filter.Allow(SCMP_SYS(munmap)) &&
      // abort(), where a failed assertion in the parser or an uncaught
      // exception ends: it unblocks SIGABRT and raises it against itself, so
      // that the caller sees how the helper ended. It may signal itself only.
      filter.Allow(SCMP_SYS(rt_sigprocmask)) && filter.Allow(SCMP_SYS(getpid)) &&
      filter.Allow(SCMP_SYS(gettid)) &&
      filter.Allow(SCMP_SYS(tgkill), SCMP_A0(SCMP_CMP_EQ, scmp_datum_t(self)),
                   SCMP_A2(SCMP_CMP_EQ, scmp_datum_t(SIGABRT))) &&
      filter.Allow(SCMP_SYS(exit_group));
  return allowed && filter.Load();
}

}  // namespace render_sandbox
