// Only a regular file (or a name that does not exist yet) is edited: a
// directory, a FIFO, a device or a socket is refused before anything is
// created or read, and a name that turns into one after that check ends
// the loading.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "files/load_file.h"
#include "harness/failing_file_service.h"
#include "harness/harness.h"

namespace zek::testing {
namespace {

namespace fs = std::filesystem;

// A listening socket bound to `name` in the current directory.
class BoundSocket {
 public:
  explicit BoundSocket(const std::string& name) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, name.c_str(), sizeof(address.sun_path) - 1);
    bound_ =
        fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  }
  ~BoundSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool bound() const { return bound_; }

 private:
  int fd_;
  bool bound_ = false;
};

TEST(StartupFile, OnlyRegularFilesAndNewNamesAreEdited) {
  Harness h;
  h.WriteFile("PLAIN.TXT", "x");
  fs::create_directory(h.dir() / "DIR");
  ASSERT_EQ(::mkfifo("FIFO", 0600), 0);
  fs::create_symlink("PLAIN.TXT", h.dir() / "LINK");
  fs::create_symlink("DIR", h.dir() / "DIRLINK");
  BoundSocket socket("SOCK");
  ASSERT_TRUE(socket.bound());

  struct Case {
    const char* name;
    std::optional<std::string> reason;
  } const cases[] = {
      {"PLAIN.TXT", std::nullopt},
      {"NEW.TXT", std::nullopt},
      {"LINK", std::nullopt},
      {"DIR", "not a regular file (a directory)"},
      {"DIRLINK", "not a regular file (a directory)"},
      {"FIFO", "not a regular file (a FIFO)"},
      {"/dev/null", "not a regular file (a device)"},
      {"/dev/zero", "not a regular file (a device)"},
      {"SOCK", "not a regular file (a socket)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NotEditableReason(h.files(), c.name), c.reason) << c.name;
  }
}

// The loader looks at the open file as well: a FIFO given past the first
// check neither waits for a writer nor is read.
TEST(StartupFile, AFifoReachingTheLoaderEndsTheProgramAtOnce) {
  Harness h;
  ASSERT_EQ(::mkfifo("FIFO", 0600), 0);
  h.Start("FIFO");
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.exitCode(), 1);
  EXPECT_EQ(h.exitMessage(), "SORRY! The file is not a regular file.");
}

// A file that exists and cannot be opened ends the program with a message
// that names why.
TEST(StartupFile, AFileThatCannotBeOpenedEndsWithTheCause) {
  struct Case {
    OpenError error;
    const char* message;
  } const cases[] = {
      {OpenError::kNoPermission, "SORRY! Permission denied: the file can't be read."},
      {OpenError::kOther, "SORRY! You entered an invalid file name, or too many files are open."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto service = std::make_unique<FailingFileService>();
    service->RefuseOpenForReading("F.TXT", c.error);
    Harness h({}, std::move(service));
    h.WriteFile("F.TXT", "x");
    h.Start("F.TXT");
    ASSERT_TRUE(h.ended());
    EXPECT_EQ(h.exitCode(), 1);
    EXPECT_EQ(h.exitMessage(), c.message);
  }
}

// The real service tells a file without read permission from other
// failures. Permissions do not stop root, so a child gives up root first.
TEST(StartupFile, TheSystemsRefusalOfReadingIsAPermissionError) {
  Harness h;
  h.WriteFile("SECRET.TXT", "x");
  fs::permissions(h.dir() / "SECRET.TXT", fs::perms::none);
  fs::permissions(h.dir(), fs::perms(0755));
  const std::string path = (h.dir() / "SECRET.TXT").string();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    OpenError error = OpenError::kNone;
    const FileHandle file = MakePosixFileService()->OpenRead(path, error);
    ::_exit(file == kNoFile && error == OpenError::kNoPermission ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not a permission error; 2: could not give up root";
}

}  // namespace
}  // namespace zek::testing
