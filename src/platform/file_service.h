#pragma once
// The file operations the editor uses: the edited file, its backup, the
// temporary files, the macro file and the disk buffers. The real service is
// POSIX; tests wrap it in one that fails on demand.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zek {

using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;

enum class OpenError { kNone, kNotFound, kOther };

// Which file a name or a handle stands for: the same device and inode is the
// same file, whatever has been done to the names since.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

class FileService {
 public:
  virtual ~FileService() = default;

  // Opens an existing file for reading, or for reading and writing.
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
  // Cuts the file at `length`.
  virtual bool Truncate(FileHandle file, std::int64_t length) = 0;
  // Whether the data reached the file (a failed close loses writes).
  virtual bool Close(FileHandle file) = 0;

  virtual bool Remove(const std::string& path) = 0;
  virtual bool Rename(const std::string& from, const std::string& to) = 0;
  virtual bool Exists(const std::string& path) = 0;

  // The identity of an open file, and of the name itself (a link is not
  // followed); nullopt when the system cannot tell (for a name: none there).
  virtual std::optional<FileIdentity> IdentityOfOpenFile(FileHandle file) = 0;
  virtual std::optional<FileIdentity> IdentityOfName(const std::string& path) = 0;
};

// The real one, on POSIX calls.
std::unique_ptr<FileService> MakePosixFileService();

}  // namespace zek
