#pragma once
// The characters of the terminal's cells beyond its own glyph codes: each a
// grapheme cluster (a base with its combining marks, an emoji sequence, a
// flag) kept once as its UTF-8 bytes under a small id that the cells hold.
// The pool is bounded: when it is full, the ids no cell uses any more are
// reclaimed (the terminal says which are in use), and the ids reclaimed are
// reported, so that a renderer holding old ids knows they mean something
// else now.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zek {

class ClusterPool {
 public:
  // Ids run from 1 to kCapacity; 0 is no cluster.
  static constexpr std::uint16_t kNone = 0;
  static constexpr std::size_t kCapacity = 8192;
  // A longer cluster (a base under dozens of marks) is no character a cell
  // can show: the terminal writes stand-ins for it.
  static constexpr std::size_t kMaxBytes = 48;

  // The id of `text`, or kNone when it is not in the pool.
  std::uint16_t Find(std::string_view text) const;
  // Adds `text` (not in the pool yet, 1 to kMaxBytes bytes): its new id, or
  // kNone when every id is taken or the memory cannot be had.
  std::uint16_t Add(std::string_view text);
  bool full() const { return free_.empty() && texts_.size() > kCapacity; }

  // Frees every id whose flag in `inUse` (indexed by id) is not set; the
  // freed ids are reported by TakeReclaimed.
  void KeepOnly(const std::vector<bool>& inUse);
  // The ids freed since the last call, each once; `all` is set instead when
  // there was no memory to list them (any id may mean another text now).
  struct Reclaimed {
    std::vector<std::uint16_t> ids;
    bool all = false;
  };
  Reclaimed TakeReclaimed();

  // The text of an id; empty for kNone, a free id or one out of range.
  std::string_view Text(std::uint16_t id) const {
    return id < texts_.size() ? std::string_view(texts_[id]) : std::string_view();
  }
  std::size_t size() const { return texts_.empty() ? 0 : texts_.size() - 1 - free_.size(); }

 private:
  // Open addressing over the ids, at most half full; rebuilt after a
  // reclaim, the only time ids leave it.
  static constexpr std::size_t kBuckets = 2 * kCapacity;
  std::size_t BucketOf(std::string_view text) const;
  void Rebuild();

  std::vector<std::string> texts_;      // by id; [0] and the free ids empty
  std::vector<std::uint16_t> free_;     // ids freed, handed out again first
  std::vector<std::uint16_t> buckets_;  // kBuckets of them once anything is added
  std::vector<std::uint16_t> reclaimed_;
  std::vector<bool> reclaimed_mark_;  // by id: in reclaimed_ already
  bool reclaimed_all_ = false;
};

}  // namespace zek
