#pragma once
// The blocks a save works in: one for reading the temporary files, one for
// the file bytes they turn into, one the writer collects in (and, for a
// backup, the block the previous version is copied through). Large ones are
// taken for each save, so that a large text costs few system calls; when the
// system has no memory for them, the small ones put by at start-up serve,
// so that neither a save nor the emergency copy fails for want of memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zek {

// The small blocks put by at start-up, kept by the editor for its whole run.
using SaveReserve = std::vector<std::uint8_t>;

inline constexpr std::size_t kLargeSaveBlock = 0x40000;
inline constexpr std::size_t kReservedSaveBlock = 0x8000;

struct SaveBlocks {
  std::span<std::uint8_t> read;
  std::span<std::uint8_t> output;
  std::span<std::uint8_t> write;
};

// Puts the small blocks by (start-up); throws std::bad_alloc when there is
// no memory for them. A no-op once they are there.
void ReserveSaveBlocks(SaveReserve& saveReserve);

// The blocks of one save: the large ones when the system has the memory,
// else the ones put by. Only one save or emergency copy runs at a time; an
// emergency copy that starts while a save holds the reserved blocks has
// ended that save.
class SaveBuffers {
 public:
  explicit SaveBuffers(SaveReserve& saveReserve);
  SaveBuffers(const SaveBuffers&) = delete;
  SaveBuffers& operator=(const SaveBuffers&) = delete;

  const SaveBlocks& blocks() const { return blocks_; }

 private:
  std::unique_ptr<std::uint8_t[]> large_;
  SaveBlocks blocks_;
};

}  // namespace zek
