/*
 * Carries out the file operations of FileService with Linux system calls, one descriptor standing
 * for each open file. Openings hand out a descriptor or kNoFile, and reading, writing, locking and
 * the rest work on that descriptor until Close. Several operations that fail class errno into one
 * shared field, which LastFault returns, so a caller asks for it before the next operation can
 * replace it. Calls that a signal may cut short are mostly repeated here, which keeps EINTR from
 * the callers.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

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

  // O_EXCL makes the open fail when the name exists, even as a dangling symbolic link, so a
  // descriptor from here is for a file this call made. Mode 0600 keeps other users out from the
  // first moment.
  FileHandle CreateExclusive(const std::string& path) override {
    int fd;
    do {
      fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? Failed(kNoFile) : fd;
  }

  // Unlike CreateExclusive, this takes over an existing file and empties it at the open, before a
  // byte is written. A new file gets 0666 less the umask.
  FileHandle Create(const std::string& path) override {
    int fd;
    do {
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? Failed(kNoFile) : fd;
  }

  long Read(FileHandle file, void* buffer, std::size_t size) override {
    auto* at = static_cast<char*>(buffer);
    std::size_t done = 0;
    // A read from a regular file only comes back short at its end, but a
    // signal may cut it; keep going until the end or the size.
    while (done < size) {
      ssize_t n = ::read(file, at + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      // Bytes already read are handed over in place of the error; -1 means that nothing was read.
      // With size 100 and a failure after 60 bytes, the caller gets 60. No fault is recorded here.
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
      // A short count is a failure too: the fault is recorded even when some bytes went out, so a
      // caller compares the result with size and then asks LastFault.
      if (n < 0) return Failed(done > 0 ? static_cast<long>(done) : -1L);
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    return static_cast<long>(done);
  }

  // In the kernel where the system offers it (no byte passes through the
  // process); the buffer otherwise, and for whatever the kernel left.
  std::int64_t CopyRange(FileHandle from, std::int64_t fromPosition, FileHandle to,
                         std::int64_t toPosition, std::int64_t size,
                         std::span<std::uint8_t> buffer) override {
    off_t in = static_cast<off_t>(fromPosition);
    off_t out = static_cast<off_t>(toPosition);
    std::int64_t copied = 0;
    while (copied < size) {
      // Given explicit offsets, the kernel advances in and out but leaves both descriptors' own
      // positions alone. An error or a zero only ends this loop; what follows decides whether the
      // copy is complete.
      const ssize_t n =
          ::copy_file_range(from, &in, to, &out, static_cast<std::size_t>(size - copied), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      copied += n;
    }
    // Complete means all of size, or less because the source ended: asked for 100 bytes with 40
    // left, copied is 40 and in stands at the end. Nothing copied goes to the buffer path instead.
    // SeekEnd moves the source's position, so both positions are then set just past the copied
    // bytes.
    if (copied == size || (copied > 0 && in >= SeekEnd(from))) {
      if (Seek(from, in) != in || Seek(to, out) != out) return -1;
      return copied;
    }
    const std::int64_t rest = FileService::CopyRange(from, in, to, out, size - copied, buffer);
    return rest < 0 ? -1 : copied + rest;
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
    return r == 0 || Failed(false);
  }

  // Not repeated on EINTR: Linux has let go of the descriptor by then, and its number may already
  // stand for another file.
  bool Close(FileHandle file) override { return ::close(file) == 0; }

  LockResult Lock(FileHandle file, const std::function<bool()>& keepWaiting) override {
    // Without blocking, so that the editor sees to signals while it waits.
    constexpr timespec kPause{0, 5'000'000};
    for (;;) {
      // The lock is tried before keepWaiting is first asked, so a free file is locked without
      // calling it. EWOULDBLOCK means another holder, and the next try comes after 5 ms; other
      // errors, apart from EINTR, count as a file that cannot be locked.
      if (::flock(file, LOCK_EX | LOCK_NB) == 0) return LockResult::kLocked;
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) return LockResult::kUnsupported;
      if (!keepWaiting()) return LockResult::kBusy;
      ::nanosleep(&kPause, nullptr);
    }
  }

  bool Remove(const std::string& path) override {
    return ::unlink(path.c_str()) == 0 || Failed(false);
  }
  bool Rename(const std::string& from, const std::string& to) override {
    return std::rename(from.c_str(), to.c_str()) == 0 || Failed(false);
  }
  // Looks at the name itself, so a symbolic link whose target is gone still exists. False also
  // covers a name that could not be looked up.
  bool Exists(const std::string& path) override {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
  }

  FileStatus Status(const std::string& path) override {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? StatusOf(st) : Unknown();
  }
  // Where Status follows a symbolic link to its target, this describes the link.
  FileStatus StatusOfName(const std::string& path) override {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? StatusOf(st) : Unknown();
  }
  FileStatus StatusOfOpenFile(FileHandle file) override {
    struct stat st;
    return ::fstat(file, &st) == 0 ? StatusOf(st) : Unknown();
  }

  std::optional<std::string> ResolvePath(const std::string& path) override {
    // Freed also when the copy finds no memory.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                               &std::free);
    if (resolved == nullptr) return std::nullopt;
    return std::string(resolved.get());
  }

  std::uint32_t NewFileMode() override {
    // The umask can only be read by setting it; it is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A umask of 022 gives 0644.
    return 0666 & ~mask;
  }

  // An empty directory means the current one. NAME_MAX stands in when the system reports an error
  // or no limit.
  std::size_t LongestName(const std::string& directory) override {
    const long longest = ::pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
  }

  bool SetMode(FileHandle file, std::uint32_t mode) override {
    return ::fchmod(file, static_cast<mode_t>(mode & 07777)) == 0;
  }
  bool SetOwner(FileHandle file, std::uint32_t owner, std::uint32_t group) override {
    return ::fchown(file, static_cast<uid_t>(owner), static_cast<gid_t>(group)) == 0;
  }

  std::uint32_t UserId() override { return static_cast<std::uint32_t>(::geteuid()); }

  bool Sync(FileHandle file) override {
    int r;
    do {
      r = ::fsync(file);
    } while (r < 0 && errno == EINTR);
    // EINVAL and EROFS come from files that have no syncing to offer, so they do not count as a
    // failure. errno is looked at only after r shows one.
    return r == 0 || errno == EINVAL || errno == EROFS;
  }

  FileFault LastFault() const override { return lastFault_; }

 private:
  static FileKind KindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::kRegular;
    if (S_ISDIR(mode)) return FileKind::kDirectory;
    if (S_ISLNK(mode)) return FileKind::kSymbolicLink;
    if (S_ISFIFO(mode)) return FileKind::kFifo;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::kDevice;
    return FileKind::kSocket;
  }

  static FileStatus StatusOf(const struct stat& st) {
    FileStatus id;
    id.kind = KindOf(st.st_mode);
    id.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    id.size = static_cast<std::int64_t>(st.st_size);
    // Seconds and nanoseconds become one number, so times compare directly: 2 s and 5 ns give
    // 2000000005.
    id.modifiedNanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 +
                             static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    id.changedNanoseconds = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 +
                            static_cast<std::int64_t>(st.st_ctim.tv_nsec);
    // Keeps the permission, set-ID and sticky bits; the file type bits are already in kind.
    id.mode = static_cast<std::uint32_t>(st.st_mode & 07777);
    id.owner = static_cast<std::uint32_t>(st.st_uid);
    id.group = static_cast<std::uint32_t>(st.st_gid);
    id.links = static_cast<std::uint64_t>(st.st_nlink);
    return id;
  }

  // After a failed stat: nothing there, or something the system keeps from us.
  static FileStatus Unknown() {
    FileStatus id;
    id.kind = errno == ENOENT || errno == ENOTDIR ? FileKind::kMissing : FileKind::kUnreachable;
    return id;
  }

  // Classes errno as the last fault, and hands back `result`, the failure.
  template <typename Result>
  Result Failed(Result result) {
    lastFault_ = FaultOf(errno);
    return result;
  }

  // A name too long or not accepted is classed with a full disk or quota as kNoRoom.
  static FileFault FaultOf(int error) {
    switch (error) {
      case EACCES:
      case EPERM: return FileFault::kNoPermission;
      case ENOENT:
      case ENOTDIR: return FileFault::kNoDirectory;
      case EROFS: return FileFault::kReadOnlyFileSystem;
      case ENOSPC:
      case EDQUOT:
      case ENAMETOOLONG:
      case EINVAL: return FileFault::kNoRoom;
      default: return FileFault::kOther;
    }
  }

  // Success does not reset this, so it means something only just after a failure.
  FileFault lastFault_ = FileFault::kNone;

  FileHandle OpenWith(const std::string& path, int flags, OpenError& error) {
    int fd;
    do {
      // O_NONBLOCK keeps the open of a FIFO from waiting for its other end, O_NOCTTY keeps a
      // terminal from becoming the controlling one, and O_CLOEXEC keeps the descriptor from
      // programs started later.
      fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      lastFault_ = FaultOf(errno);
      // Coarser than the recorded fault: ENOTDIR is kOther here but kNoDirectory in lastFault_.
      error = errno == ENOENT                     ? OpenError::kNotFound
              : errno == EACCES || errno == EPERM ? OpenError::kNoPermission
                                                  : OpenError::kOther;
      return kNoFile;
    }
    error = OpenError::kNone;
    return fd;
  }
};

}  // namespace

std::unique_ptr<FileService> MakePosixFileService() { return std::make_unique<PosixFileService>(); }

}  // namespace zek
