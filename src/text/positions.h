#pragma once
// Record positions that must survive a move of the records: the current line
// and its column, the block marks, and whatever a command is walking with.
//
// Compaction, the page-ins, the spills and the move of a record to the top
// of the used area all report where each record went through a Relocation;
// its Commit is the one routine that writes the new offsets (and columns)
// into the positions. Nothing else keeps a record offset across a move.
#include <array>
#include <cstddef>
#include <cstdint>

#include "text/text_segment.h"

namespace zek {

// A line that names no record: no record starts at 2.
inline constexpr Offset kNoRecord = 2;
// A column that is not in the record (a block mark travelling in the line
// tail): left alone by every move.
inline constexpr Offset kColumnElsewhere = 0xFFFF;

class PositionRegistry {
 public:
  static constexpr std::size_t kCapacity = 8;

  struct Position {
    Offset* line = nullptr;
    Offset* column = nullptr;  // may be null: a position without a column
  };

  PositionRegistry() = default;
  PositionRegistry(const PositionRegistry&) = delete;
  PositionRegistry& operator=(const PositionRegistry&) = delete;

  // Registers a position; aborts when the registry is full (a program error).
  void Add(Offset& line, Offset* column);
  void Remove(const Offset& line);

  std::size_t size() const { return count_; }
  const Position& operator[](std::size_t i) const { return slots_[i]; }
  bool Tracks(Offset record) const;

 private:
  std::array<Position, kCapacity> slots_{};
  std::size_t count_ = 0;
};

// One move of records: the old offsets are noted when it begins; the mover
// says where each record went; Commit writes every position at once (a
// position moved to an offset must not be taken for another record that
// lay there before).
class Relocation {
 public:
  explicit Relocation(PositionRegistry& registry);

  // Whether some position stands on `oldRecord`.
  bool Tracks(Offset oldRecord) const;
  // The record now starts at `newRecord`, and its text `shift` bytes further
  // on (a record that joined the end of the line before it). Columns that
  // moved are kept inside the new line.
  void Moved(Offset oldRecord, Offset newRecord, std::ptrdiff_t shift = 0);
  // The record lost bytes at its end: columns are kept inside its line.
  void Shortened(Offset record);
  // The record left memory: its positions name no record any more.
  void Gone(Offset oldRecord);
  // Positions on records not reported keep their values.
  void Commit(const TextSegment& text);

 private:
  struct Entry {
    Offset oldLine;
    Offset newLine;
    std::ptrdiff_t shift;
    bool clamp;
    bool gone;
    bool reported;
  };
  PositionRegistry& registry_;
  std::array<Entry, PositionRegistry::kCapacity> entries_{};
};

}  // namespace zek
