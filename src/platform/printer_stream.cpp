#include "platform/printer_stream.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace zek {
namespace {

using Clock = std::chrono::steady_clock;

// A wait of at most `left`, in the milliseconds poll takes.
int PollTimeout(Clock::duration left) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
  return ms <= 0 ? 0 : static_cast<int>(std::min<long long>(ms, 60'000));
}

// Bytes are gathered before they go out, so a file of a megabyte is not a
// million system calls. The descriptor does not block: a printer that takes
// nothing is waited for up to the patience, then it has failed.
class BufferedPrinter : public PrinterStream {
 public:
  BufferedPrinter(int fd, std::chrono::milliseconds patience) : fd_(fd), patience_(patience) {}

  void Write(const std::uint8_t* bytes, std::size_t size) override {
    if (failed_) return;
    for (std::size_t i = 0; i < size; ++i) {
      buffer_.push_back(bytes[i]);
      if (buffer_.size() >= kBufferSize) Flush();
    }
  }
  void Flush() override {
    std::size_t done = 0;
    Clock::time_point deadline = Clock::now() + patience_;
    while (!failed_ && done < buffer_.size()) {
      const long n = Send(buffer_.data() + done, buffer_.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
        deadline = Clock::now() + patience_;
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        failed_ = !AwaitRoom(deadline);
      } else {
        failed_ = true;  // refused: a full disk, a broken device, a spooler gone
      }
    }
    buffer_.clear();
  }
  bool failed() const override { return failed_; }

 protected:
  virtual long Send(const std::uint8_t* bytes, std::size_t size) = 0;
  // Sends what is left and lets go of the descriptor; false when the
  // printer failed.
  bool CloseDescriptor() {
    if (fd_ < 0) return !failed_;
    Flush();
    if (::close(fd_) != 0 && errno != EINTR) failed_ = true;
    fd_ = -1;
    return !failed_;
  }
  void Fail() { failed_ = true; }
  int fd() const { return fd_; }
  std::chrono::milliseconds patience() const { return patience_; }

 private:
  // Until the printer can take bytes again; false when the deadline passed.
  bool AwaitRoom(Clock::time_point deadline) {
    for (;;) {
      const Clock::duration left = deadline - Clock::now();
      if (left <= Clock::duration::zero()) return false;
      pollfd out{fd_, POLLOUT, 0};
      const int ready = ::poll(&out, 1, PollTimeout(left));
      if (ready > 0) return true;  // room, or an error the next send reports
      if (ready < 0 && errno != EINTR) return false;
    }
  }

  static constexpr std::size_t kBufferSize = 4096;
  int fd_;
  std::chrono::milliseconds patience_;
  bool failed_ = false;
  std::vector<std::uint8_t> buffer_;
};

class FilePrinter final : public BufferedPrinter {
 public:
  using BufferedPrinter::BufferedPrinter;
  ~FilePrinter() override { Close(); }
  bool Close() override { return CloseDescriptor(); }

 private:
  long Send(const std::uint8_t* bytes, std::size_t size) override {
    return ::write(fd(), bytes, size);
  }
};

// The spooler reads from one end of a socket pair: a spooler that has gone
// away makes sending fail with EPIPE, never raises SIGPIPE. It runs in a
// process group of its own, so that one that does not end is killed with
// whatever it started.
class SpoolerPrinter final : public BufferedPrinter {
 public:
  SpoolerPrinter(int fd, pid_t pid, std::chrono::milliseconds patience)
      : BufferedPrinter(fd, patience), pid_(pid) {}
  ~SpoolerPrinter() override { Close(); }
  bool Close() override {
    const bool sent = CloseDescriptor();
    if (pid_ < 0) return sent;
    const bool ended = Reap();
    pid_ = -1;
    if (!ended) Fail();
    return sent && ended;
  }

 private:
  long Send(const std::uint8_t* bytes, std::size_t size) override {
    return ::send(fd(), bytes, size, MSG_NOSIGNAL);
  }
  // The spooler ends once it has read the job, and well within the patience;
  // one that does not has failed and is killed. True when it ended well.
  bool Reap() {
    int status = 0;
    if (AwaitEnd(Clock::now() + patience(), status)) {
      return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    // Killed, it ends at once; the bound only keeps a stuck system from
    // holding the editor.
    AwaitEnd(Clock::now() + std::chrono::seconds(2), status);
    return false;
  }
  // Whether the spooler ended by the deadline; its status then in `status`.
  bool AwaitEnd(Clock::time_point deadline, int& status) {
    const timespec pause{0, 10'000'000};
    for (;;) {
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) return true;
      if (done < 0 && errno != EINTR) {
        status = -1;  // not ours to wait for: nothing to reap
        return true;
      }
      if (Clock::now() >= deadline) return false;
      ::nanosleep(&pause, nullptr);
    }
  }
  pid_t pid_;
};

std::unique_ptr<PrinterStream> OpenFile(const std::string& name,
                                        std::chrono::milliseconds patience) {
  // Non-blocking, so that a FIFO nobody reads is refused instead of waited
  // for, and one whose reader stops is given up after the patience.
  const int fd =
      ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
  if (fd < 0) return nullptr;
  return std::make_unique<FilePrinter>(fd, patience);
}

std::unique_ptr<PrinterStream> StartSpooler(const std::vector<std::string>& command,
                                            std::chrono::milliseconds patience) {
  if (command.empty()) return nullptr;
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return nullptr;
  ::shutdown(ends[0], SHUT_WR);
  // Only the editor's end does not block; the spooler reads as usual.
  const int flags = ::fcntl(ends[1], F_GETFL);
  if (flags < 0 || ::fcntl(ends[1], F_SETFL, flags | O_NONBLOCK) != 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return nullptr;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
  // The spooler's words would land on the editor's screen; nor may a flood
  // of them block it.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The editor ignores some signals and blocks none; the spooler starts with
  // the defaults.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int failed = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(ends[0]);
  if (failed != 0) {
    ::close(ends[1]);
    return nullptr;
  }
  return std::make_unique<SpoolerPrinter>(ends[1], pid, patience);
}

}  // namespace

std::unique_ptr<PrinterStream> OpenPrinter(const PrinterChoice& choice) {
  if (!choice.file.empty()) return OpenFile(choice.file, choice.patience);
  return StartSpooler(choice.command, choice.patience);
}

}  // namespace zek
