#include "files/save_blocks.h"

#include <new>


namespace zek {
namespace {

SaveBlocks Carve(std::uint8_t* bytes, std::size_t block) {
  return {{bytes, block}, {bytes + block, block}, {bytes + 2 * block, block}};
}

}  // namespace

void ReserveSaveBlocks(SaveReserve& saveReserve) {
  if (saveReserve.size() < 3 * kReservedSaveBlock) {
    saveReserve.assign(3 * kReservedSaveBlock, 0);
  }
}

SaveBuffers::SaveBuffers(SaveReserve& saveReserve)
    : large_(new (std::nothrow) std::uint8_t[3 * kLargeSaveBlock]) {
  if (large_ != nullptr) {
    blocks_ = Carve(large_.get(), kLargeSaveBlock);
    return;
  }
  // An editor that did not go through start-up (a test) puts them by now.
  ReserveSaveBlocks(saveReserve);
  blocks_ = Carve(saveReserve.data(), kReservedSaveBlock);
}

}  // namespace zek
