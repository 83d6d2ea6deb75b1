#pragma once
// Long work (a search through a large text, a replace of many matches, the
// insertion of a large file) looks for BREAK as it goes: once every so many
// steps of work, so that the looks cost little beside the work and BREAK is
// still seen within a small fraction of a second.
#include <cstdint>

#include "console/console.h"

namespace zek {

class BreakWatch {
 public:
  // A step is a byte of text read, compared or converted.
  static constexpr std::uint64_t kStepsPerLook = std::uint64_t{1} << 20;

  explicit BreakWatch(Console& console) : console_(console) {}

  // `steps` more of the work done: true once BREAK has been typed, and from
  // then on.
  bool Worked(std::uint64_t steps) {
    if (broken_) return true;
    sinceLook_ += steps;
    if (sinceLook_ < kStepsPerLook) return false;
    sinceLook_ = 0;
    broken_ = console_.BreakTyped();
    return broken_;
  }
  bool broken() const { return broken_; }

 private:
  Console& console_;
  std::uint64_t sinceLook_ = 0;
  bool broken_ = false;
};

}  // namespace zek
