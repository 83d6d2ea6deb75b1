#include "platform/printer_stream.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace zek {
namespace {

// Bytes are gathered before they go out, so a file of a megabyte is not a
// million system calls.
class BufferedPrinter : public PrinterStream {
 public:
  void Write(const std::uint8_t* bytes, std::size_t size) override {
    for (std::size_t i = 0; i < size; ++i) {
      buffer_.push_back(bytes[i]);
      if (buffer_.size() >= kBufferSize) Flush();
    }
  }
  void Flush() override {
    std::size_t done = 0;
    // A printer that refuses bytes is not waited for: what it refused is lost.
    for (int tries = 0; done < buffer_.size() && tries < 64; ++tries) {
      const long n = Send(buffer_.data() + done, buffer_.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno != EINTR) {
        break;
      }
    }
    buffer_.clear();
  }

 protected:
  virtual long Send(const std::uint8_t* bytes, std::size_t size) = 0;

 private:
  static constexpr std::size_t kBufferSize = 4096;
  std::vector<std::uint8_t> buffer_;
};

class FilePrinter final : public BufferedPrinter {
 public:
  explicit FilePrinter(int fd) : fd_(fd) {}
  ~FilePrinter() override { Close(); }
  bool Close() override {
    if (fd_ < 0) return true;
    Flush();
    ::close(fd_);
    fd_ = -1;
    return true;
  }

 private:
  long Send(const std::uint8_t* bytes, std::size_t size) override {
    return ::write(fd_, bytes, size);
  }
  int fd_;
};

// The spooler reads from one end of a socket pair: a spooler that has gone
// away makes sending fail with EPIPE, never raises SIGPIPE.
class SpoolerPrinter final : public BufferedPrinter {
 public:
  SpoolerPrinter(int fd, pid_t pid) : fd_(fd), pid_(pid) {}
  ~SpoolerPrinter() override { Close(); }
  bool Close() override {
    if (fd_ < 0) return true;
    Flush();
    ::close(fd_);
    fd_ = -1;
    return Reap();
  }

 private:
  long Send(const std::uint8_t* bytes, std::size_t size) override {
    return ::send(fd_, bytes, size, MSG_NOSIGNAL);
  }
  // The spooler ends once it has read the job; one that takes longer than a
  // few seconds is left to finish alone rather than hang the editor.
  bool Reap() {
    const timespec pause{0, 10'000'000};
    for (int waits = 0; waits < 500; ++waits) {
      int status = 0;
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
      if (done < 0 && errno != EINTR) return false;
      ::nanosleep(&pause, nullptr);
    }
    return true;
  }
  int fd_;
  pid_t pid_;
};

std::unique_ptr<PrinterStream> OpenFile(const std::string& name) {
  // Non-blocking, so that a FIFO nobody reads is refused instead of waited for.
  const int fd =
      ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
  if (fd < 0) return nullptr;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return std::make_unique<FilePrinter>(fd);
}

std::unique_ptr<PrinterStream> StartSpooler(const std::vector<std::string>& command) {
  if (command.empty()) return nullptr;
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return nullptr;
  ::shutdown(ends[0], SHUT_WR);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
  // The spooler's words would land on the editor's screen.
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
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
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
  return std::make_unique<SpoolerPrinter>(ends[1], pid);
}

}  // namespace

std::unique_ptr<PrinterStream> OpenPrinter(const PrinterChoice& choice) {
  if (!choice.file.empty()) return OpenFile(choice.file);
  return StartSpooler(choice.command);
}

}  // namespace zek
