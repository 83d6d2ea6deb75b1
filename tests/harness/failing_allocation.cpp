/*
 * Replaces the global operator new and delete so that a test can make chosen allocations fail.
 * Allocate counts each request and checks it against g_faults; a refusal is a null pointer, which
 * the throwing forms turn into std::bad_alloc. Nth and OfAtLeast set the faults, and the
 * destructor of the object they return clears both kinds for the whole process, so two armed
 * objects must not overlap.
 */
#include "harness/failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace zek::testing {
namespace {

// The one state operator new can reach; only FailingAllocation changes it.
struct AllocationFaults {
  std::atomic<long> count{0};
  std::atomic<long> failAt{-1};              // the first count that fails, -1: none
  std::atomic<long> failUpTo{-1};            // the last one
  std::atomic<std::size_t> failFromSize{0};  // 0: none
  std::atomic<bool> fired{false};
};
// Constant-initialized, so it is ready even for allocations made by other static initializers.
AllocationFaults g_faults;

bool ShouldFail(std::size_t size) {
  // The old value is this request's number, so numbering starts at 0 and refused requests count
  // too.
  const long at = g_faults.count.fetch_add(1);
  const std::size_t from = g_faults.failFromSize.load();
  const long first = g_faults.failAt.load();
  if ((first >= 0 && at >= first && at <= g_faults.failUpTo.load()) ||
      (from != 0 && size >= from)) {
    g_faults.fired = true;
    return true;
  }
  return false;
}

void* Allocate(std::size_t size) {
  if (ShouldFail(size)) return nullptr;
  // malloc(0) may return null, which would pass for a failure.
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

FailingAllocation FailingAllocation::Nth(long n, long more) {
  g_faults.fired = false;
  g_faults.failAt = g_faults.count.load() + n;
  // Both ends are included: at count 10, Nth(0, 2) refuses requests 10, 11 and 12.
  g_faults.failUpTo = g_faults.failAt.load() + more;
  return FailingAllocation();
}

FailingAllocation FailingAllocation::OfAtLeast(std::size_t bytes) {
  g_faults.fired = false;
  g_faults.failFromSize = bytes;
  return FailingAllocation();
}

// The moved-from object must not clear the faults when it dies.
FailingAllocation::FailingAllocation(FailingAllocation&& other) noexcept { other.armed_ = false; }

// `fired` keeps its value here; the next Nth or OfAtLeast resets it.
FailingAllocation::~FailingAllocation() {
  if (!armed_) return;
  g_faults.failAt = -1;
  g_faults.failUpTo = -1;
  g_faults.failFromSize = 0;
}

bool FailingAllocation::fired() const { return g_faults.fired; }

long AllocationsSoFar() { return g_faults.count.load(); }

}  // namespace zek::testing

// The replaceable allocation functions, in terms of malloc and free so that
// the sanitizers still see every block.
void* operator new(std::size_t size) {
  void* p = zek::testing::Allocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return zek::testing::Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return zek::testing::Allocate(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
