#include "platform/terminal_session.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace zek {
namespace {

// What puts the host terminal back: cursor shown, renditions off, the whole
// screen as scrolling region, wrap on, insert mode off, numeric keypad, and
// the main screen with its contents.
constexpr char kRestoreHost[] = "\x1b[?25h\x1b[0m\x1b[r\x1b[?7h\x1b[4l\x1b>\x1b[?1049l";
// Alternate screen (the main screen is kept for the end), application keypad.
constexpr char kEnterHost[] = "\x1b[?1049h\x1b=";

// How long a lone ESC waits for the rest of a sequence.
constexpr int kEscapeTimeoutMs = 50;

// Signal handlers can reach nothing but this: the terminal's modes as they
// were found and as the editor runs it, and the flags the handlers raise.
// It is the program's only static state, set once by Begin.
struct SignalState {
  int out_fd = -1;
  int in_fd = -1;
  termios saved{};
  termios raw{};
  volatile std::sig_atomic_t active = 0;
  volatile std::sig_atomic_t resized = 0;
  volatile std::sig_atomic_t resumed = 0;
  volatile std::sig_atomic_t terminate = 0;
};
SignalState g_signals;

void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a terminal that has gone away cannot be helped
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Async-signal-safe: write(2) and tcsetattr(3) only.
void RestoreFromSignal() {
  if (!g_signals.active) return;
  WriteAll(g_signals.out_fd, kRestoreHost, sizeof kRestoreHost - 1);
  ::tcsetattr(g_signals.in_fd, TCSAFLUSH, &g_signals.saved);
}

void OnCrash(int sig) {
  RestoreFromSignal();
  g_signals.active = 0;
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void OnTerminate(int sig) { g_signals.terminate = sig; }
void OnResize(int) { g_signals.resized = 1; }

void OnStop(int) {
  int saved_errno = errno;
  RestoreFromSignal();
  ::kill(::getpid(), SIGSTOP);
  errno = saved_errno;
}

void OnContinue(int) {
  int saved_errno = errno;
  if (g_signals.active) {
    ::tcsetattr(g_signals.in_fd, TCSAFLUSH, &g_signals.raw);
    WriteAll(g_signals.out_fd, kEnterHost, sizeof kEnterHost - 1);
    g_signals.resumed = 1;
  }
  errno = saved_errno;
}

void Install(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a wait for a key wakes up to look
  ::sigaction(sig, &action, nullptr);
}

}  // namespace

std::optional<std::string> TerminalSession::CheckTerminal(int in_fd, int out_fd) {
  if (!::isatty(in_fd)) return "standard input is not a terminal";
  if (!::isatty(out_fd)) return "standard output is not a terminal";
  winsize size{};
  if (::ioctl(out_fd, TIOCGWINSZ, &size) == 0 && size.ws_row != 0 && size.ws_col != 0 &&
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

TerminalSession::TerminalSession(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {}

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

  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) Install(sig, OnCrash);
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) Install(sig, OnTerminate);
  Install(SIGWINCH, OnResize);
  Install(SIGTSTP, OnStop);
  Install(SIGCONT, OnContinue);
  Install(SIGPIPE, SIG_IGN);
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

std::pair<int, int> TerminalSession::HostSize() const {
  winsize size{};
  if (::ioctl(out_fd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return {24, 80};
  }
  return {size.ws_row, size.ws_col};
}

void TerminalSession::EndProcess(int code, const std::string& message) {
  Restore();
  if (!message.empty()) {
    std::string line = "zek: " + message + "\n";
    WriteAll(STDERR_FILENO, line.data(), line.size());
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
      if (static_cast<std::size_t>(n) < sizeof buffer || ::poll(&fd, 1, 0) <= 0) return true;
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

KeyInput::Event TerminalSession::Wait() {
  while (!decoder_.HasEvent()) {
    if (input_gone_ || g_signals.terminate || g_signals.resized || g_signals.resumed) return {};
    pollfd fd{in_fd_, POLLIN, 0};
    int timeout = decoder_.awaitingMore() ? kEscapeTimeoutMs : -1;
    int ready = ::poll(&fd, 1, timeout);
    if (ready < 0) {
      if (errno == EINTR) return {};  // a signal: let the console look
      input_gone_ = true;
      return {};
    }
    if (ready == 0) {
      decoder_.Idle();
      continue;
    }
    if ((fd.revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !ReadAvailable()) return {};
  }
  return NextEvent();
}

}  // namespace zek
