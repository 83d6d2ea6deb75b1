#include "platform/terminal_session.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <typeinfo>

namespace zek {
namespace {

// What puts the host terminal back: cursor shown, renditions off, the whole
// screen as scrolling region, wrap on, insert mode off, numeric keypad,
// pastes unmarked, and the main screen with its contents.
constexpr char kRestoreHost[] = "\x1b[?25h\x1b[0m\x1b[r\x1b[?7h\x1b[4l\x1b>\x1b[?2004l\x1b[?1049l";
// Alternate screen (the main screen is kept for the end), application
// keypad, bracketed paste (a paste comes between markers, as text).
constexpr char kEnterHost[] = "\x1b[?1049h\x1b=\x1b[?2004h";
// The host as the command interpreter gets it: cursor shown, renditions off,
// the text area's rows as the scrolling region (which homes the cursor), so
// that its output scrolls above the rule and the status row stays; wrap on,
// insert mode off, the numeric keypad, pastes unmarked.
constexpr char kHostForChildBefore[] = "\x1b[?25h\x1b[0m\x1b[1;";
constexpr char kHostForChildAfter[] = "r\x1b[?7h\x1b[4l\x1b>\x1b[?2004l";
// What the editor holds of the host besides the screen's modes (those are
// the renderer's, which sets them before it draws anew), set again after
// the child, which may have left any of it: the alternate screen (a program
// that leaves its own goes back to the main one), cursor keys in their
// normal form, the application keypad, bracketed paste.
constexpr char kHostAfterChild[] = "\x1b[?1049h\x1b[?1l\x1b=\x1b[?2004h";

// How long a lone ESC waits for the rest of a sequence.
constexpr int kEscapeTimeoutMs = 50;
// Input is read on only while the decoder holds fewer keys than this, so
// that a long paste waits in the terminal rather than in memory.
constexpr std::size_t kMostKeysRead = 4096;
// How long the editor has to reach a safe point after a signal asked it to
// end, and then to write the emergency file, before the signal state ends it
// on its own.
constexpr unsigned kSafePointSeconds = 1;
constexpr unsigned kEndingSeconds = 10;
// The longest name of an own file the signal state can keep.
constexpr std::size_t kOwnFileNameSize = 4096;

// An own file as the signal handlers see it: its name and what it was when
// it was made. `held` is cleared before the rest changes.
struct OwnFileSlot {
  char name[kOwnFileNameSize] = {};
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  volatile std::sig_atomic_t held = 0;
};

// Signal handlers can reach nothing but this: the terminal's modes as they
// were found and as the editor runs it, the flags the handlers raise, the
// pipe that wakes a wait, and the files to remove at an end that cannot wait.
// It is the program's only static state, set up by Begin.
struct SignalState {
  int out_fd = -1;
  int in_fd = -1;
  int wake_read = -1;
  int wake_write = -1;
  termios saved{};
  termios raw{};
  volatile std::sig_atomic_t active = 0;
  volatile std::sig_atomic_t resized = 0;
  volatile std::sig_atomic_t resumed = 0;
  volatile std::sig_atomic_t terminate = 0;  // the first signal that asked for the end
  volatile std::sig_atomic_t ending = 0;     // the end is under way
  volatile std::sig_atomic_t editing = 0;    // start-up is over
  OwnFileSlot own[kOwnFiles];
};
SignalState g_signals;

// Signals whose default would end the editor on the spot and that no one
// sends to ask for an orderly end: the terminal is put back and the own files
// removed, then the signal does what it does.
constexpr int kDeadlySignals[] = {
    SIGSEGV,   SIGBUS,  SIGFPE,  SIGILL,    SIGABRT, SIGTRAP, SIGSYS,
    SIGUSR1,   SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// The signals that ask the editor to end; it ends keeping the text.
constexpr int kTerminateSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a terminal that has gone away cannot be helped
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Everything below down to Install runs in signal handlers: write(2),
// tcsetattr(3), lstat(2), unlink(2), alarm(2), signal(2), raise(3) and
// _exit(2) only.

// Makes a wait for a key come back to look at the flags.
void Wake() {
  if (g_signals.wake_write < 0) return;
  const char byte = 1;
  [[maybe_unused]] ssize_t n = ::write(g_signals.wake_write, &byte, 1);  // full: already woken
}

void RestoreFromSignal() {
  if (!g_signals.active) return;
  g_signals.active = 0;
  WriteAll(g_signals.out_fd, kRestoreHost, sizeof kRestoreHost - 1);
  ::tcsetattr(g_signals.in_fd, TCSAFLUSH, &g_signals.saved);
}

// A file is removed only while its name still stands for the file that was
// made: another program may have taken the name since.
void RemoveOwnFilesFromSignal() {
  for (OwnFileSlot& slot : g_signals.own) {
    if (!slot.held) continue;
    slot.held = 0;
    struct stat st;
    if (::lstat(slot.name, &st) != 0) continue;
    if (static_cast<std::uint64_t>(st.st_dev) != slot.device ||
        static_cast<std::uint64_t>(st.st_ino) != slot.inode) {
      continue;
    }
    ::unlink(slot.name);
  }
}

std::size_t AppendDecimal(char* out, std::size_t at, std::size_t size, int value) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0 && count < 12);
  while (count > 0 && at < size) out[at++] = digits[--count];
  return at;
}

std::size_t AppendText(char* out, std::size_t at, std::size_t size, const char* text) {
  while (*text != '\0' && at < size) out[at++] = *text++;
  return at;
}

// No safe point came in time (a stuck call, or the emergency file took too
// long): the terminal back, the own files removed, and out.
[[noreturn]] void EndWithoutTheEditor() {
  const int sig = g_signals.terminate;
  RestoreFromSignal();
  RemoveOwnFilesFromSignal();
  char line[128];
  std::size_t at = AppendText(line, 0, sizeof line, "zek: ");
  if (sig != 0) {
    at = AppendText(line, at, sizeof line, "ended by signal ");
    at = AppendDecimal(line, at, sizeof line, sig);
  } else {
    at = AppendText(line, at, sizeof line, "the end took too long");
  }
  at = AppendText(line, at, sizeof line, "; the text was not saved\n");
  WriteAll(STDERR_FILENO, line, at);
  ::_exit(sig != 0 ? 128 + sig : 1);
}

// The lines of an end for want of memory, fixed so that nothing is
// allocated to say them.
constexpr char kNoMemoryToStart[] = "zek: SORRY! Not enough memory to start.\n";
constexpr char kNoMemoryWhileEditing[] =
    "zek: SORRY! Not enough memory to go on; the text was not saved.\n";
constexpr char kUncaughtFailure[] =
    "zek: an internal failure ended the editor; the text was not saved.\n";

// What std::terminate met: a failed allocation (also one whose exception
// found no memory, which leaves no exception at all), or anything else.
bool TerminatedForWantOfMemory() {
  const std::type_info* type = abi::__cxa_current_exception_type();
  return type == nullptr || *type == typeid(std::bad_alloc) ||
         *type == typeid(std::bad_array_new_length);
}

[[noreturn]] void EndForWantOfMemoryNow() {
  RestoreFromSignal();
  RemoveOwnFilesFromSignal();
  if (g_signals.editing) {
    WriteAll(STDERR_FILENO, kNoMemoryWhileEditing, sizeof kNoMemoryWhileEditing - 1);
  } else {
    WriteAll(STDERR_FILENO, kNoMemoryToStart, sizeof kNoMemoryToStart - 1);
  }
  ::_exit(1);
}

void OnTerminateCalled() {
  if (TerminatedForWantOfMemory()) EndForWantOfMemoryNow();
  // Another fault: the terminal and the own files are seen to, then the
  // abort it would have been (SIGABRT comes to OnDeadly, which finds them done).
  RestoreFromSignal();
  RemoveOwnFilesFromSignal();
  WriteAll(STDERR_FILENO, kUncaughtFailure, sizeof kUncaughtFailure - 1);
  std::abort();
}

void OnDeadly(int sig) {
  RestoreFromSignal();
  RemoveOwnFilesFromSignal();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void OnAlarm(int sig) {
  if (g_signals.terminate || g_signals.ending) EndWithoutTheEditor();
  OnDeadly(sig);
}

void OnTerminate(int sig) {
  int savedErrno = errno;
  if (!g_signals.terminate) {
    g_signals.terminate = sig;
    if (!g_signals.ending) ::alarm(kSafePointSeconds);
  }
  Wake();
  errno = savedErrno;
}

void OnResize(int) {
  int savedErrno = errno;
  g_signals.resized = 1;
  Wake();
  errno = savedErrno;
}

void OnStop(int) {
  int savedErrno = errno;
  if (g_signals.active) {
    WriteAll(g_signals.out_fd, kRestoreHost, sizeof kRestoreHost - 1);
    ::tcsetattr(g_signals.in_fd, TCSAFLUSH, &g_signals.saved);
  }
  ::kill(::getpid(), SIGSTOP);
  errno = savedErrno;
}

void OnContinue(int) {
  int savedErrno = errno;
  if (g_signals.active) {
    ::tcsetattr(g_signals.in_fd, TCSAFLUSH, &g_signals.raw);
    WriteAll(g_signals.out_fd, kEnterHost, sizeof kEnterHost - 1);
    g_signals.resumed = 1;
    Wake();
  }
  errno = savedErrno;
}

void Install(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a wait for a key wakes up to look
  ::sigaction(sig, &action, nullptr);
}

void DrainWakePipe() {
  char buffer[64];
  while (g_signals.wake_read >= 0 && ::read(g_signals.wake_read, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

std::optional<std::string> TerminalSession::CheckTerminal(int inFd, int outFd) {
  if (!::isatty(inFd)) return "standard input is not a terminal";
  if (!::isatty(outFd)) return "standard output is not a terminal";
  winsize size{};
  if (::ioctl(outFd, TIOCGWINSZ, &size) == 0 && size.ws_row != 0 && size.ws_col != 0 &&
      (size.ws_row < 24 || size.ws_col < 80)) {
    return "the terminal is " + std::to_string(size.ws_col) + "x" + std::to_string(size.ws_row) +
           "; it must be at least 80x24";
  }
  return std::nullopt;
}

bool TerminalSession::LocaleIsUtf8() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

void TerminalSession::InstallLastResort() { std::set_terminate(OnTerminateCalled); }

void TerminalSession::EndForWantOfMemory() { EndForWantOfMemoryNow(); }

TerminalSession::TerminalSession(int inFd, int outFd) : in_fd_(inFd), out_fd_(outFd) {}

TerminalSession::~TerminalSession() { Restore(); }

void TerminalSession::ApplyRawMode() { ::tcsetattr(in_fd_, TCSAFLUSH, &g_signals.raw); }

void TerminalSession::Begin() {
  g_signals.in_fd = in_fd_;
  g_signals.out_fd = out_fd_;
  ::tcgetattr(in_fd_, &g_signals.saved);
  termios raw = g_signals.saved;
  // Raw input and output; the signal keys and flow control stay as they are
  // until break checking is switched off.
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  g_signals.raw = raw;
  ApplyRawMode();
  Write(kEnterHost);
  active_ = true;
  g_signals.active = 1;

  int wake[2];
  if (::pipe2(wake, O_NONBLOCK | O_CLOEXEC) == 0) {
    g_signals.wake_read = wake[0];
    g_signals.wake_write = wake[1];
  }
  for (int sig : kDeadlySignals) Install(sig, OnDeadly);
  // Real-time signals end a process by default too, and nothing here uses them.
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) Install(sig, OnDeadly);
  for (int sig : kTerminateSignals) Install(sig, OnTerminate);
  Install(SIGALRM, OnAlarm);
  Install(SIGWINCH, OnResize);
  Install(SIGTSTP, OnStop);
  Install(SIGCONT, OnContinue);
  Install(SIGPIPE, SIG_IGN);
  // A write past the file size limit then fails like one on a full disk,
  // which saving and the temporary files already answer.
  Install(SIGXFSZ, SIG_IGN);
}

void TerminalSession::Restore() {
  if (!active_) return;
  active_ = false;
  g_signals.active = 0;
  Write(kRestoreHost);
  ::tcsetattr(in_fd_, TCSAFLUSH, &g_signals.saved);
}

void TerminalSession::Write(std::string_view bytes) {
  WriteAll(out_fd_, bytes.data(), bytes.size());
}

std::optional<std::string> TerminalSession::Environment(std::string_view name) const {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// Break checking is the terminal's signal keys (ISIG) and flow control (IXON).
void TerminalSession::SaveBreakState() {}

void TerminalSession::DisableBreak() {
  g_signals.raw.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  g_signals.raw.c_iflag &= ~static_cast<tcflag_t>(IXON);
  if (active_) ApplyRawMode();
}

void TerminalSession::RestoreBreakState() {
  g_signals.raw.c_lflag =
      (g_signals.raw.c_lflag & ~static_cast<tcflag_t>(ISIG)) | (g_signals.saved.c_lflag & ISIG);
  g_signals.raw.c_iflag =
      (g_signals.raw.c_iflag & ~static_cast<tcflag_t>(IXON)) | (g_signals.saved.c_iflag & IXON);
  if (active_) ApplyRawMode();
}

SignalEvents TerminalSession::TakeSignals() {
  SignalEvents events;
  if (g_signals.resized) {
    g_signals.resized = 0;
    events.resized = true;
  }
  if (g_signals.resumed) {
    g_signals.resumed = 0;
    events.resumed = true;
  }
  if (g_signals.terminate || input_gone_) {
    events.terminate = true;
    events.terminateSignal = g_signals.terminate ? g_signals.terminate : SIGHUP;
  }
  return events;
}

bool TerminalSession::EndRequested() const {
  return (g_signals.terminate || input_gone_) && !g_signals.ending;
}

void TerminalSession::EndBegins() {
  if (g_signals.ending) return;
  g_signals.ending = 1;
  ::alarm(kEndingSeconds);
}

void TerminalSession::AwaitSignal() {
  pollfd fds[2] = {{g_signals.wake_read, POLLIN, 0}, {in_fd_, POLLIN, 0}};
  const nfds_t count = input_gone_ ? 1 : 2;
  // The pipe wakes this at once; the timeout only bounds a wait without one.
  if (::poll(fds, count, 1000) <= 0) return;
  if (fds[0].revents != 0) DrainWakePipe();
  if (count == 2 && fds[1].revents != 0 && ReadAvailable()) {
    // Typed at a screen that could not be seen: not taken as keys.
    while (decoder_.HasEvent()) decoder_.PopEvent();
  }
}

void TerminalSession::RememberOwnFile(OwnFile file, const std::string& name,
                                      const FileIdentity& identity) {
  OwnFileSlot& slot = g_signals.own[static_cast<int>(file)];
  slot.held = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (name.empty() || name.size() >= sizeof slot.name) return;  // cannot be kept whole
  std::memcpy(slot.name, name.c_str(), name.size() + 1);
  slot.device = identity.device;
  slot.inode = identity.inode;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  slot.held = 1;
}

void TerminalSession::ForgetOwnFile(OwnFile file) {
  g_signals.own[static_cast<int>(file)].held = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void TerminalSession::EditingBegins() { g_signals.editing = 1; }

ChildRun TerminalSession::RunCommandInterpreter(const std::string& program, int regionRows) {
  // Meanwhile no handler may touch the terminal: it is the child's.
  g_signals.active = 0;
  Write(kHostForChildBefore + std::to_string(regionRows) + kHostForChildAfter);
  termios forChild = g_signals.saved;
  forChild.c_lflag =
      (forChild.c_lflag & ~static_cast<tcflag_t>(ISIG)) | (g_signals.raw.c_lflag & ISIG);
  forChild.c_iflag =
      (forChild.c_iflag & ~static_cast<tcflag_t>(IXON)) | (g_signals.raw.c_iflag & IXON);
  ::tcsetattr(in_fd_, TCSADRAIN, &forChild);
  const int terminal = ::isatty(in_fd_) ? in_fd_ : -1;
  const ChildRun run = RunChildProgram(program, terminal, [] { return g_signals.terminate != 0; });
  // What was typed for the child stays the child's.
  ApplyRawMode();
  Write(kHostAfterChild);
  g_signals.active = active_ ? 1 : 0;
  return run;
}

std::pair<int, int> TerminalSession::HostSize() const {
  winsize size{};
  if (::ioctl(out_fd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return {24, 80};
  }
  return {size.ws_row, size.ws_col};
}

void TerminalSession::EndProcess(int code, const std::string& message) {
  // The end is here: no signal is to start another.
  g_signals.ending = 1;
  ::alarm(0);
  Restore();
  // In pieces: the end may come just after an allocation failed.
  if (!message.empty()) {
    WriteAll(STDERR_FILENO, "zek: ", 5);
    WriteAll(STDERR_FILENO, message.data(), message.size());
    WriteAll(STDERR_FILENO, "\n", 1);
  }
  std::exit(code);
}

bool TerminalSession::ReadAvailable() {
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(in_fd_, buffer, sizeof buffer);
    if (n > 0) {
      decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
      // The descriptor blocks (it is shared with the shell), so read again
      // only when more is known to be there.
      pollfd fd{in_fd_, POLLIN, 0};
      if (static_cast<std::size_t>(n) < sizeof buffer || decoder_.eventCount() >= kMostKeysRead ||
          ::poll(&fd, 1, 0) <= 0) {
        return true;
      }
      continue;
    }
    if (n < 0 && errno == EINTR) return true;
    // End of input or a dead terminal: the session cannot go on.
    input_gone_ = true;
    return false;
  }
}

KeyInput::Event TerminalSession::NextEvent() {
  KeyEvent event = decoder_.PopEvent();
  switch (event.kind) {
    case KeyEvent::Kind::kKey: return {Event::Kind::kKey, event.code};
    case KeyEvent::Kind::kRefused: return {Event::Kind::kRefused, KeyCode()};
    case KeyEvent::Kind::kUnknown: return {Event::Kind::kOther, KeyCode()};
  }
  return {};
}

KeyInput::Event TerminalSession::Poll() {
  // A command that runs until a key is pressed stops for a wish to end as
  // it would for a key; the wait for the next key then ends the editor.
  if (EndRequested()) return {Event::Kind::kOther, KeyCode()};
  if (!decoder_.HasEvent()) {
    pollfd fd{in_fd_, POLLIN, 0};
    if (!input_gone_ && ::poll(&fd, 1, 0) > 0) ReadAvailable();
    // A key has begun: give it the escape timeout to arrive whole.
    if (!decoder_.HasEvent() && decoder_.awaitingMore() && !input_gone_) {
      if (::poll(&fd, 1, kEscapeTimeoutMs) > 0) ReadAvailable();
      if (!decoder_.HasEvent()) decoder_.Idle();
    }
  }
  if (decoder_.HasEvent()) return NextEvent();
  return {};
}

KeyInput::Event TerminalSession::Wait() { return WaitUpTo(-1); }

KeyInput::Event TerminalSession::WaitUpTo(int milliseconds) {
  while (!decoder_.HasEvent()) {
    if (input_gone_ || g_signals.terminate || g_signals.resized || g_signals.resumed) {
      // The flags tell what came; the pipe's bytes for it would only wake
      // the next wait once more without a key.
      DrainWakePipe();
      return {};
    }
    // The wake pipe closes the gap between looking at the flags and
    // sleeping: a signal in between still ends the sleep.
    pollfd fds[2] = {{in_fd_, POLLIN, 0}, {g_signals.wake_read, POLLIN, 0}};
    const bool keyBegun = decoder_.awaitingMore();
    int timeout = keyBegun ? kEscapeTimeoutMs : milliseconds;
    int ready = ::poll(fds, 2, timeout);
    if (ready < 0) {
      if (errno == EINTR) {  // a signal: let the console look
        DrainWakePipe();
        return {};
      }
      input_gone_ = true;
      return {};
    }
    if (ready == 0) {
      // A begun key is given its time; a quiet keyboard ends a timed wait.
      if (!keyBegun) return {};
      decoder_.Idle();
      continue;
    }
    if (fds[1].revents != 0) {
      DrainWakePipe();
      return {};
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !ReadAvailable()) return {};
  }
  return NextEvent();
}

}  // namespace zek
