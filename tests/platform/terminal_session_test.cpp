// The terminal session on a real pseudo-terminal: it learns the host's size,
// refuses one too small, and a resize (the kernel's SIGWINCH when the
// window changes) wakes a wait for a key and tells the new size.
#include "platform/terminal_session.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace zek {
namespace {

// Both ends of a pseudo-terminal, closed at the end.
class Pty {
 public:
  Pty(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ok_ = ::openpty(&master_, &slave_, nullptr, nullptr, &size) == 0;
  }
  ~Pty() {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }
  bool ok() const { return ok_; }
  int master() const { return master_; }
  int slave() const { return slave_; }

  // As a window manager resizes the window: the kernel sends SIGWINCH to
  // the terminal's foreground process group.
  bool Resize(int columns, int rows) const {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    return ::ioctl(master_, TIOCSWINSZ, &size) == 0;
  }

 private:
  bool ok_ = false;
  int master_ = -1;
  int slave_ = -1;
};

TEST(TerminalSessionTest, KnowsTheSizeAndRefusesATerminalTooSmall) {
  struct Case {
    int columns, rows;
    std::optional<std::string> refusal;
  };
  const Case kCases[] = {
      {80, 24, std::nullopt},
      {200, 60, std::nullopt},
      {79, 24, "the terminal is 79x24; it must be at least 80x24"},
      {80, 23, "the terminal is 80x23; it must be at least 80x24"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    Pty pty(c.columns, c.rows);
    ASSERT_TRUE(pty.ok());
    EXPECT_EQ(TerminalSession::CheckTerminal(pty.slave(), pty.slave()), c.refusal);
    TerminalSession session(pty.slave(), pty.slave());
    EXPECT_EQ(session.HostSize(), std::make_pair(c.rows, c.columns));
    ASSERT_TRUE(pty.Resize(132, 43));
    EXPECT_EQ(session.HostSize(), std::make_pair(43, 132));
  }
}

// The codes the child below ends with, each for the step that went wrong.
enum Step : int {
  kAllWell = 0,
  kNoPty = 10,
  kNoControllingTerminal,
  kWrongFirstSize,
  kWaitNotWoken,
  kResizeNotTold,
  kWrongNewSize,
  kToldTwice,
  kKeyNotFirst,
  kLaterResizeNotSeen,
  kWrongLaterSize,
  kLaterKeyNotFirst,
};

// Runs in a child process of its own (the session's signal handlers and its
// signal state are the process's): the pty becomes its controlling terminal,
// so that the window's resize reaches it as the kernel's SIGWINCH.
[[noreturn]] void ResizeWhileWaitingForAKey() {
  Pty pty(80, 24);
  if (!pty.ok()) ::_exit(kNoPty);
  if (::setsid() < 0 || ::ioctl(pty.slave(), TIOCSCTTY, 0) != 0) ::_exit(kNoControllingTerminal);
  TerminalSession session(pty.slave(), pty.slave());
  session.Begin();
  // A wait that never wakes ends the child by SIGALRM, which fails the test.
  ::alarm(30);
  if (session.HostSize() != std::make_pair(24, 80)) ::_exit(kWrongFirstSize);

  // Resized while the wait sleeps: it comes back without a key.
  std::thread window([&pty] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pty.Resize(200, 60);
  });
  const KeyInput::Event woken = session.Wait();
  window.join();
  if (woken.kind != KeyInput::Event::Kind::kNothing) ::_exit(kWaitNotWoken);
  if (!session.TakeSignals().resized) ::_exit(kResizeNotTold);
  if (session.HostSize() != std::make_pair(60, 200)) ::_exit(kWrongNewSize);
  if (session.TakeSignals().resized) ::_exit(kToldTwice);

  // Keys come as before: a key typed is what the next wait gives.
  if (::write(pty.master(), "a", 1) != 1) ::_exit(kKeyNotFirst);
  const KeyInput::Event key = session.Wait();
  if (key.kind != KeyInput::Event::Kind::kKey || key.code != KeyCode::Character('a')) {
    ::_exit(kKeyNotFirst);
  }

  // Resized while no wait runs: the next wait sees it at once.
  pty.Resize(100, 30);
  if (session.Wait().kind != KeyInput::Event::Kind::kNothing) ::_exit(kLaterResizeNotSeen);
  if (!session.TakeSignals().resized) ::_exit(kLaterResizeNotSeen);
  if (session.HostSize() != std::make_pair(30, 100)) ::_exit(kWrongLaterSize);
  // And nothing of either resize is left to wake a later wait once more
  // without the key.
  if (::write(pty.master(), "b", 1) != 1) ::_exit(kLaterKeyNotFirst);
  const KeyInput::Event next = session.Wait();
  if (next.kind != KeyInput::Event::Kind::kKey || next.code != KeyCode::Character('b')) {
    ::_exit(kLaterKeyNotFirst);
  }

  session.Restore();
  ::_exit(kAllWell);
}

TEST(TerminalSessionDeathTest, AResizeWakesTheWaitForAKeyAndTellsTheNewSize) {
  EXPECT_EXIT(ResizeWhileWaitingForAKey(), testing::ExitedWithCode(kAllWell), "");
}

}  // namespace
}  // namespace zek
