/*
 * Keeps short texts under 16-bit ids: texts_ leads from id to text, and the hash table buckets_
 * leads back from text to id. Add stores a text under a freed id if there is one, else under a new
 * one, and does not look for a duplicate, so Find must come first. KeepOnly empties the texts no
 * longer used and notes their ids for TakeReclaimed. An empty string marks a free id, which is why
 * empty text is refused.
 */
#include "console/cluster_pool.h"

#include <algorithm>
#include <new>

namespace zek {
namespace {

std::size_t HashOf(std::string_view text) {
  std::uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a
  for (char c : text) hash = (hash ^ static_cast<std::uint8_t>(c)) * 0x100000001B3ull;
  return static_cast<std::size_t>(hash);
}

}  // namespace

// The bucket holding `text`'s id, or the empty one where it would go. The
// table is never more than half full, so the walk meets an empty bucket.
std::size_t ClusterPool::BucketOf(std::string_view text) const {
  std::size_t bucket = HashOf(text) % kBuckets;
  for (std::size_t step = 0; step < kBuckets; ++step) {
    const std::uint16_t id = buckets_[bucket];
    if (id == kNone || texts_[id] == text) return bucket;
    bucket = (bucket + 1) % kBuckets;
  }
  return bucket;
}

std::uint16_t ClusterPool::Find(std::string_view text) const {
  if (buckets_.empty() || text.empty()) return kNone;
  return buckets_[BucketOf(text)];
}

std::uint16_t ClusterPool::Add(std::string_view text) {
  if (text.empty() || text.size() > kMaxBytes || full()) return kNone;
  try {
    if (buckets_.empty()) {
      buckets_.assign(kBuckets, kNone);
      reclaimed_mark_.assign(kCapacity + 1, false);
      texts_.emplace_back();     // id 0, never handed out
      free_.reserve(kCapacity);  // so that reclaiming never needs memory
    }
    std::uint16_t id;
    if (free_.empty()) {
      texts_.emplace_back(text);
      id = static_cast<std::uint16_t>(texts_.size() - 1);
    } else {
      id = free_.back();
      // Stored before the id leaves free_: if assign runs out of memory, the id is still free.
      texts_[id].assign(text);
      free_.pop_back();
    }
    buckets_[BucketOf(text)] = id;
    return id;
  } catch (const std::bad_alloc&) {
    return kNone;
  }
}

void ClusterPool::KeepOnly(const std::vector<bool>& inUse) {
  bool freed = false;
  for (std::size_t id = 1; id < texts_.size(); ++id) {
    // Empty texts are free ids already; skipping them keeps an id from entering free_ twice. Ids
    // past the end of inUse count as unused.
    if (texts_[id].empty() || (id < inUse.size() && inUse[id])) continue;
    texts_[id].clear();
    free_.push_back(static_cast<std::uint16_t>(id));  // reserved: cannot fail
    freed = true;
    // An id can be freed, reused and freed again before TakeReclaimed; the mark keeps it listed
    // once.
    if (reclaimed_all_ || reclaimed_mark_[id]) continue;
    try {
      reclaimed_.push_back(static_cast<std::uint16_t>(id));
      reclaimed_mark_[id] = true;
    } catch (const std::bad_alloc&) {
      reclaimed_all_ = true;
    }
  }
  // Emptying single buckets would cut short the walks that pass over them, so the table is
  // refilled whole.
  if (freed) Rebuild();
}

void ClusterPool::Rebuild() {
  std::fill(buckets_.begin(), buckets_.end(), kNone);
  for (std::size_t id = 1; id < texts_.size(); ++id) {
    if (!texts_[id].empty()) buckets_[BucketOf(texts_[id])] = static_cast<std::uint16_t>(id);
  }
}

ClusterPool::Reclaimed ClusterPool::TakeReclaimed() {
  Reclaimed taken;
  taken.ids.swap(reclaimed_);
  taken.all = reclaimed_all_;
  for (std::uint16_t id : taken.ids) reclaimed_mark_[id] = false;
  reclaimed_all_ = false;
  return taken;
}

}  // namespace zek
