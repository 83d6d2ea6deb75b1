#include "platform/child_program.h"

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace zek {
namespace {

// Gives the terminal to a process group. From a background group the
// system would stop the caller with SIGTTOU, so that is held off meanwhile.
void GiveTerminalTo(int terminal, pid_t group) {
  sigset_t ttou;
  sigset_t previous;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &previous);
  ::tcsetpgrp(terminal, group);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void BecomeProgram(const char* path, int terminal, int reportFd) {
  if (terminal >= 0) {
    ::setpgid(0, 0);
    GiveTerminalTo(terminal, ::getpid());
  }
  // Handlers are reset by exec; what the editor ignores and blocks is not.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig != SIGKILL && sig != SIGSTOP) ::sigaction(sig, &byDefault, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);

  char* const argv[] = {const_cast<char*>(path), nullptr};
  ::execvp(path, argv);
  // The parent learns why from the pipe; exec closes it on success.
  const int error = errno;
  [[maybe_unused]] ssize_t n = ::write(reportFd, &error, sizeof error);
  ::_exit(127);
}

// Whether the child's exec failed: its report comes through the pipe, or the
// pipe closes empty at a successful exec.
bool ExecFailed(int reportFd) {
  int error = 0;
  for (;;) {
    const ssize_t n = ::read(reportFd, &error, sizeof error);
    if (n < 0 && errno == EINTR) continue;
    return n > 0;
  }
}

}  // namespace

ChildRun RunChildProgram(const std::string& program, int terminal,
                         const std::function<bool()>& giveUp) {
  if (program.empty()) return ChildRun::kCouldNotRun;
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return ChildRun::kCouldNotRun;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return ChildRun::kCouldNotRun;
  }
  if (child == 0) {
    ::close(report[0]);
    BecomeProgram(program.c_str(), terminal, report[1]);
  }
  ::close(report[1]);
  if (terminal >= 0) {
    // Both sides set the group, so that neither waits for the other.
    ::setpgid(child, child);
    GiveTerminalTo(terminal, child);
  }
  const bool failed = ExecFailed(report[0]);
  ::close(report[0]);

  bool gaveUp = false;
  for (;;) {
    int status = 0;
    const pid_t got = ::waitpid(child, &status, WUNTRACED);
    if (got == child && WIFSTOPPED(status)) {
      ::kill(terminal >= 0 ? -child : child, SIGCONT);
      continue;
    }
    if (got == child) break;
    if (errno != EINTR) break;
    if (giveUp && giveUp()) {
      ::kill(terminal >= 0 ? -child : child, SIGHUP);
      ::kill(terminal >= 0 ? -child : child, SIGCONT);
      gaveUp = true;
      break;
    }
  }
  if (terminal >= 0) GiveTerminalTo(terminal, ::getpgrp());
  if (failed && !gaveUp) return ChildRun::kCouldNotRun;
  return ChildRun::kRan;
}

}  // namespace zek
