// Copying a stretch of one file into another through a buffer: what every
// file service can do with its own reads and writes.
#include <algorithm>

#include "platform/file_service.h"

namespace zek {

std::int64_t FileService::CopyRange(FileHandle from, std::int64_t fromPosition, FileHandle to,
                                    std::int64_t toPosition, std::int64_t size,
                                    std::span<std::uint8_t> buffer) {
  if (buffer.empty() || Seek(from, fromPosition) != fromPosition ||
      Seek(to, toPosition) != toPosition) {
    return -1;
  }
  std::int64_t copied = 0;
  while (copied < size) {
    const auto want =
        static_cast<std::size_t>(std::min<std::int64_t>(size - copied, buffer.size()));
    const long got = Read(from, buffer.data(), want);
    if (got < 0) return -1;
    if (got == 0) break;
    const long written = Write(to, buffer.data(), static_cast<std::size_t>(got));
    if (written < 0) return -1;
    copied += written;
    if (written != got) break;
  }
  return copied;
}

}  // namespace zek
