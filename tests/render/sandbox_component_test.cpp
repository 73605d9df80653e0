// The parser helper's sandbox, entered by a small program that then tries what
// markup that takes over the parser might try: each attempt ends the process
// by SIGSYS the moment it is made, and the abort() of a failed assertion still
// ends it by SIGABRT.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Ended {
  int signal = 0;  // 0 when it exited
  int exitCode = -1;
  std::string out;
};

Ended RunSandboxed(std::vector<std::string> args) {
  args.insert(args.begin(), SANDBOXED_CALL_PATH);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int pipeFds[2];
  EXPECT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  char* const noEnvironment[] = {nullptr};
  pid_t pid = -1;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), noEnvironment);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  EXPECT_EQ(error, 0) << std::strerror(error);

  Ended ended;
  char buffer[256];
  ssize_t got;
  while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) ended.out.append(buffer, std::size_t(got));
  close(pipeFds[0]);
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
  if (WIFEXITED(status)) ended.exitCode = WEXITSTATUS(status);
  return ended;
}

TEST(RenderSandbox, KillsTheProcessAtTheFirstCallAParseNeverMakes) {
  // Another process of the same user, which the sandboxed one tries to signal.
  pid_t bystander = -1;
  char sleepPath[] = "/bin/sleep";
  char seconds[] = "60";
  char* const sleepArgs[] = {sleepPath, seconds, nullptr};
  ASSERT_EQ(posix_spawn(&bystander, sleepPath, nullptr, nullptr, sleepArgs, nullptr), 0);

  struct Case {
    std::vector<std::string> args;
    int signal;
  };
  const Case cases[] = {
      {{"open", SANDBOXED_CALL_PATH}, SIGSYS},
      {{"socket"}, SIGSYS},
      {{"exec"}, SIGSYS},
      {{"map-executable"}, SIGSYS},
      {{"signal", std::to_string(bystander)}, SIGSYS},
      {{"abort"}, SIGABRT},
  };
  for (const Case& c : cases) {
    const Ended ended = RunSandboxed(c.args);
    EXPECT_EQ(ended.out, "sandboxed\n") << c.args[0];
    EXPECT_EQ(ended.signal, c.signal) << c.args[0] << " (exit code " << ended.exitCode << ")";
  }

  int status = 0;
  EXPECT_EQ(waitpid(bystander, &status, WNOHANG), 0) << "the bystander was signalled";
  kill(bystander, SIGKILL);
  waitpid(bystander, &status, 0);
}

}  // namespace
