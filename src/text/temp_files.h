#pragma once
// The three temporary files that hold the text before and after the window in
// memory, the 64 KB swap segment and the chunk buffer.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_service.h"

namespace zek {

inline constexpr std::size_t kChunkSize = 0x1400;  // 5120: every spill and page-in
inline constexpr std::size_t kSwapSize = 0x10000;

struct TempFiles {
  // [0] the before file (ZEK.$$1), [1] and [2] the two after files.
  std::array<std::string, 3> names;
  std::array<FileHandle, 3> handles{kNoFile, kNoFile, kNoFile};
  int after = 1;  // which of [1], [2] is the after file; the other is the spare
  std::int64_t afterPosition = 0;  // read position of the after file

  std::vector<std::uint8_t> swap;  // the swap segment, kSwapSize once obtained
  std::array<std::uint8_t, kChunkSize> chunk{};

  FileHandle before() const { return handles[0]; }
  FileHandle afterFile() const { return handles[after]; }
  FileHandle spare() const { return handles[3 - after]; }
};

}  // namespace zek
