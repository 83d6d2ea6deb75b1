#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/file_service.h"

namespace zek {
namespace {

class PosixFileService final : public FileService {
 public:
  FileHandle OpenRead(const std::string& path, OpenError& error) override {
    return OpenWith(path, O_RDONLY, error);
  }
  FileHandle OpenReadWrite(const std::string& path, OpenError& error) override {
    return OpenWith(path, O_RDWR, error);
  }

  FileHandle CreateExclusive(const std::string& path) override {
    int fd;
    do {
      fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? kNoFile : fd;
  }

  FileHandle Create(const std::string& path) override {
    int fd;
    do {
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? kNoFile : fd;
  }

  long Read(FileHandle file, void* buffer, std::size_t size) override {
    auto* at = static_cast<char*>(buffer);
    std::size_t done = 0;
    // A read from a regular file only comes back short at its end, but a
    // signal may cut it; keep going until the end or the size.
    while (done < size) {
      ssize_t n = ::read(file, at + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return done > 0 ? static_cast<long>(done) : -1;
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    return static_cast<long>(done);
  }

  long Write(FileHandle file, const void* buffer, std::size_t size) override {
    const auto* at = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
      ssize_t n = ::write(file, at + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return done > 0 ? static_cast<long>(done) : -1;
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    return static_cast<long>(done);
  }

  std::int64_t Seek(FileHandle file, std::int64_t position) override {
    return ::lseek(file, static_cast<off_t>(position), SEEK_SET);
  }
  std::int64_t SeekEnd(FileHandle file) override { return ::lseek(file, 0, SEEK_END); }
  std::int64_t Tell(FileHandle file) override { return ::lseek(file, 0, SEEK_CUR); }

  bool Truncate(FileHandle file, std::int64_t length) override {
    int r;
    do {
      r = ::ftruncate(file, static_cast<off_t>(length));
    } while (r < 0 && errno == EINTR);
    return r == 0;
  }

  bool Close(FileHandle file) override { return ::close(file) == 0; }

  bool Remove(const std::string& path) override { return ::unlink(path.c_str()) == 0; }
  bool Rename(const std::string& from, const std::string& to) override {
    return std::rename(from.c_str(), to.c_str()) == 0;
  }
  bool Exists(const std::string& path) override {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
  }

  std::optional<FileIdentity> IdentityOfOpenFile(FileHandle file) override {
    struct stat st;
    if (::fstat(file, &st) != 0) return std::nullopt;
    return IdentityOf(st);
  }
  std::optional<FileIdentity> IdentityOfName(const std::string& path) override {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return IdentityOf(st);
  }

 private:
  static FileIdentity IdentityOf(const struct stat& st) {
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino)};
  }

  static FileHandle OpenWith(const std::string& path, int flags, OpenError& error) {
    int fd;
    do {
      fd = ::open(path.c_str(), flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      error = errno == ENOENT ? OpenError::kNotFound : OpenError::kOther;
      return kNoFile;
    }
    error = OpenError::kNone;
    return fd;
  }
};

}  // namespace

std::unique_ptr<FileService> MakePosixFileService() { return std::make_unique<PosixFileService>(); }

}  // namespace zek
