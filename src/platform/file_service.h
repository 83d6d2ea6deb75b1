#pragma once
// The file operations the editor uses: the edited file, its backup, the
// temporary files, the macro file and the disk buffers. The real service is
// POSIX; tests wrap it in one that fails on demand.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace zek {

using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;

enum class OpenError { kNone, kNotFound, kNoPermission, kOther };

// Why a create, open, write, rename or removal failed, as far as a message
// to the user tells it apart.
enum class FileFault : std::uint8_t {
  kNone,
  kNoPermission,        // EACCES, EPERM
  kNoDirectory,         // ENOENT, ENOTDIR: a directory on the way is missing
  kReadOnlyFileSystem,  // EROFS
  kNoRoom,              // ENOSPC, EDQUOT, ENAMETOOLONG, EINVAL: no room, or a name the
                        // directory cannot take
  kOther,
};

// The advisory lock that a save holds on the file it replaces, so that two
// editors saving one file take turns.
enum class LockResult {
  kLocked,
  kBusy,         // another holds it still, and the wait was given up
  kUnsupported,  // the file system keeps no such locks
};

// Which file a name or a handle stands for: the same device and inode is the
// same file, whatever has been done to the names since.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What a name stands for on disk.
enum class FileKind : std::uint8_t {
  kMissing,      // nothing under that name
  kUnreachable,  // the system would not say (no permission, a loop of links)
  kRegular,
  kDirectory,
  kSymbolicLink,
  kFifo,
  kDevice,
  kSocket,
};

// The facts about a file that saving keeps or compares: which file it is,
// what it holds (size, time of the last change) and who may use it.
struct FileStatus {
  FileKind kind = FileKind::kMissing;
  FileIdentity identity;
  std::int64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;
  // The last change of the file's contents or facts: a rewrite that puts the
  // modification time back cannot put this back.
  std::int64_t changedNanoseconds = 0;
  std::uint32_t mode = 0;  // the permission bits, 07777
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint64_t links = 0;

  bool exists() const { return kind != FileKind::kMissing && kind != FileKind::kUnreachable; }
  bool isRegular() const { return kind == FileKind::kRegular; }
  bool SameFileAs(const FileStatus& other) const {
    return exists() && other.exists() && identity == other.identity;
  }
  // The same file with the same contents, as far as size and times tell.
  bool Unchanged(const FileStatus& other) const {
    return SameFileAs(other) && size == other.size &&
           modifiedNanoseconds == other.modifiedNanoseconds &&
           changedNanoseconds == other.changedNanoseconds;
  }
};

// Whether a file the editor takes up on its own (the macro file, a disk
// buffer an earlier run kept) may be used: in a shared directory another
// account could have put it there, or could still change it.
enum class FileTrust : std::uint8_t {
  kTrusted,           // a regular file of the user's (or root's) that no one else may write
  kNotRegular,        // a link, a directory, a device, ...
  kAnotherUsers,      // owned by another account
  kWritableByOthers,  // its group or everyone may write it
};

inline FileTrust TrustOf(const FileStatus& status, std::uint32_t user) {
  constexpr std::uint32_t kRootUser = 0;
  constexpr std::uint32_t kGroupOrOtherWrite = 0022;
  if (!status.isRegular()) return FileTrust::kNotRegular;
  if (status.owner != user && status.owner != kRootUser) return FileTrust::kAnotherUsers;
  if ((status.mode & kGroupOrOtherWrite) != 0) return FileTrust::kWritableByOthers;
  return FileTrust::kTrusted;
}

// Whether the mode bits keep `user` from writing the regular file: for its
// owner the owner's bit; for root, whom they do not stop, no write bit at all;
// for anyone else neither the group's nor everyone's (the groups the user is
// in are not known here, so a group bit counts as a way in).
inline bool ReadOnlyFor(const FileStatus& status, std::uint32_t user) {
  constexpr std::uint32_t kRootUser = 0;
  constexpr std::uint32_t kOwnerWrite = 0200;
  constexpr std::uint32_t kGroupOrOtherWrite = 0022;
  if (!status.isRegular()) return false;
  if (user == kRootUser) return (status.mode & (kOwnerWrite | kGroupOrOtherWrite)) == 0;
  if (status.owner == user) return (status.mode & kOwnerWrite) == 0;
  return (status.mode & kGroupOrOtherWrite) == 0;
}

class FileService {
 public:
  virtual ~FileService() = default;

  // Opens an existing file for reading, or for reading and writing. Neither
  // ever waits (a FIFO without a writer, a device: the open comes back at
  // once and reads do not block), and neither makes a terminal the
  // program's own.
  virtual FileHandle OpenRead(const std::string& path, OpenError& error) = 0;
  virtual FileHandle OpenReadWrite(const std::string& path, OpenError& error) = 0;
  // Creates a new file for reading and writing, mode 0600, failing if the name
  // exists in any form (never opening an existing file, never following a link).
  virtual FileHandle CreateExclusive(const std::string& path) = 0;
  // Creates (or empties) a file for writing with normal permissions.
  virtual FileHandle Create(const std::string& path) = 0;

  // Bytes read (0 at the end), or -1 when the system refuses.
  virtual long Read(FileHandle file, void* buffer, std::size_t size) = 0;
  // Bytes written, or -1 when the system refuses; fewer than asked is a short write.
  virtual long Write(FileHandle file, const void* buffer, std::size_t size) = 0;
  // The new position, or -1.
  virtual std::int64_t Seek(FileHandle file, std::int64_t position) = 0;
  virtual std::int64_t SeekEnd(FileHandle file) = 0;
  virtual std::int64_t Tell(FileHandle file) = 0;
  // Copies `size` bytes of `from`, starting at `fromPosition`, into `to` at
  // `toPosition`, through `buffer`; leaves both files positioned after what
  // was copied. The bytes copied (fewer at the end of `from`), or -1 when a
  // read or a write is refused; a write that takes fewer bytes stops the
  // copy. The real service copies inside the kernel where it can.
  virtual std::int64_t CopyRange(FileHandle from, std::int64_t fromPosition, FileHandle to,
                                 std::int64_t toPosition, std::int64_t size,
                                 std::span<std::uint8_t> buffer);
  // Cuts the file at `length`.
  virtual bool Truncate(FileHandle file, std::int64_t length) = 0;
  // Whether the data reached the file (a failed close loses writes).
  virtual bool Close(FileHandle file) = 0;
  // Takes the exclusive advisory lock (flock) of an open file, held until
  // the file is closed. While another holds it, looks again every few
  // milliseconds as long as `keepWaiting` says so.
  virtual LockResult Lock(FileHandle file, const std::function<bool()>& keepWaiting) = 0;

  virtual bool Remove(const std::string& path) = 0;
  virtual bool Rename(const std::string& from, const std::string& to) = 0;
  virtual bool Exists(const std::string& path) = 0;

  // The file a name leads to, following symbolic links; the name itself
  // (a link stays a link); an open file.
  virtual FileStatus Status(const std::string& path) = 0;
  virtual FileStatus StatusOfName(const std::string& path) = 0;
  virtual FileStatus StatusOfOpenFile(FileHandle file) = 0;
  // The identity of an open file, and of the name itself (a link is not
  // followed); nullopt when the system cannot tell (for a name: none there).
  std::optional<FileIdentity> IdentityOfOpenFile(FileHandle file) {
    return IdentityIn(StatusOfOpenFile(file));
  }
  std::optional<FileIdentity> IdentityOfName(const std::string& path) {
    return IdentityIn(StatusOfName(path));
  }
  // The absolute name with every link followed, or nothing when some part
  // of it does not exist.
  virtual std::optional<std::string> ResolvePath(const std::string& path) = 0;
  // The permission bits a new file gets from the process (0666 less the
  // umask).
  virtual std::uint32_t NewFileMode() = 0;
  // The longest name a file in `directory` may have ("" for the current
  // one), in bytes.
  virtual std::size_t LongestName(const std::string& directory) = 0;
  // Changes the permission bits, or the owner and group, of an open file.
  virtual bool SetMode(FileHandle file, std::uint32_t mode) = 0;
  virtual bool SetOwner(FileHandle file, std::uint32_t owner, std::uint32_t group) = 0;
  // The account the editor runs as (the effective user), which owns the
  // files it makes.
  virtual std::uint32_t UserId() = 0;
  // The one check of a file taken up on its own, made on the open file so
  // that the file judged is the file read.
  FileTrust TrustOfOpenFile(FileHandle file) { return TrustOf(StatusOfOpenFile(file), UserId()); }
  // Whether what was written is on the disk itself (a file system that has
  // nothing to flush counts as yes).
  virtual bool Sync(FileHandle file) = 0;

  // The cause of the last create, open, write, truncation, rename or
  // removal that failed through this service (kNone before any); a look at
  // a name or a file (Exists, Status) leaves it as it was.
  virtual FileFault LastFault() const { return FileFault::kOther; }

 private:
  static std::optional<FileIdentity> IdentityIn(const FileStatus& status) {
    if (!status.exists()) return std::nullopt;
    return status.identity;
  }
};

// The real one, on POSIX calls.
std::unique_ptr<FileService> MakePosixFileService();

// `size` bytes read from `at` on, or false: a seek elsewhere, an error, or
// the end of the file before them.
inline bool ReadExactly(FileService& files, FileHandle file, std::int64_t at, void* to,
                        std::size_t size) {
  if (files.Seek(file, at) != at) return false;
  auto* bytes = static_cast<std::uint8_t*>(to);
  for (std::size_t got = 0; got < size;) {
    const long read = files.Read(file, bytes + got, size - got);
    if (read <= 0) return false;
    got += static_cast<std::size_t>(read);
  }
  return true;
}

// All of `size` bytes written from `at` on, or false.
inline bool WriteAt(FileService& files, FileHandle file, std::int64_t at, const void* from,
                    std::size_t size) {
  if (files.Seek(file, at) != at) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(from);
  for (std::size_t put = 0; put < size;) {
    const long wrote = files.Write(file, bytes + put, size - put);
    if (wrote <= 0) return false;
    put += static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace zek
