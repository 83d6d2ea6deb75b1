#pragma once
// Allocations that fail on demand. The test binary replaces the global
// operator new (failing_allocation.cpp); while a FailingAllocation is armed,
// the allocation it names throws std::bad_alloc (the nothrow forms return
// null), as when the system has no memory left. Nothing fails while none is
// armed.
//
//   FailingAllocation fail = FailingAllocation::Nth(12);  // the 13th from now
//   h.Key("RETURN");
//   EXPECT_TRUE(fail.fired());
#include <cstddef>

namespace zek::testing {

class FailingAllocation {
 public:
  // The allocation `n` allocations from now (0: the next one) fails, once,
  // and so do the `more` after it.
  static FailingAllocation Nth(long n, long more = 0);
  // Every allocation of at least `bytes` fails while this is armed.
  static FailingAllocation OfAtLeast(std::size_t bytes);
  FailingAllocation(FailingAllocation&& other) noexcept;
  FailingAllocation(const FailingAllocation&) = delete;
  FailingAllocation& operator=(const FailingAllocation&) = delete;
  FailingAllocation& operator=(FailingAllocation&&) = delete;
  ~FailingAllocation();

  // Whether an allocation has failed since it was armed.
  bool fired() const;

 private:
  FailingAllocation() = default;
  bool armed_ = true;
};

// Allocations made since the binary started: a test counts those of a step
// to fail each of them in turn.
long AllocationsSoFar();

}  // namespace zek::testing
