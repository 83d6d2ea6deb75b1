#pragma once
// How many lines the temporary files hold, kept as the bytes pass through
// memory (every spill, page-in, rebuild of the after file and the loader's
// remainder), never by reading a file again. Each file's text is indexed in
// blocks of at most kIndexBlock bytes with the line ends each holds, so that
// the block holding line N is found from the counts alone and one read of it
// finds the line itself.
//
// A line end is the line end mark 85h: the text stream holds it nowhere
// else, so the lines before a place in the text are the marks before it.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>

#include "text/edit_state.h"

namespace zek {

struct TextStore;

// The largest block of the index: read whole into the swap segment.
inline constexpr std::size_t kIndexBlock = 12 * 0x1400;

// The line end marks among `bytes`.
std::uint64_t CountLineEnds(std::span<const std::uint8_t> bytes);
// The bytes of `bytes` before its first end mark 1Ah (all of them without one).
std::size_t TextBytesBeforeEndMark(std::span<const std::uint8_t> bytes);

struct StreamBlock {
  std::uint32_t bytes = 0;
  std::uint32_t lineEnds = 0;
};

// The blocks of one file's text, in file order.
class LineIndex {
 public:
  // Text added at the end or in front; merged into the block it joins while
  // that stays within kIndexBlock.
  void Append(std::uint64_t bytes, std::uint64_t lineEnds);
  void Prepend(std::uint64_t bytes, std::uint64_t lineEnds);
  // The same for bytes in hand, counted here a block at a time.
  void AppendText(std::span<const std::uint8_t> bytes);
  void PrependText(std::span<const std::uint8_t> bytes);
  // Text taken from the end or the front: `bytes` bytes holding `lineEnds`
  // line ends. False when the index holds fewer (it was wrong; it is then
  // emptied).
  bool DropBack(std::uint64_t bytes, std::uint64_t lineEnds);
  bool DropFront(std::uint64_t bytes, std::uint64_t lineEnds);
  void Clear();
  // Empty, and trusted again: a new text.
  void Restart();
  // Exchanges the blocks with `other`, allocating nothing (a file kept aside
  // takes its counts along in the middle of an erase).
  void Swap(LineIndex& other) noexcept;

  // A block could not be added for want of memory: the blocks no longer
  // tell the text (the totals still do), so the counts are not used until a
  // new text. Adding never fails: it runs in the middle of a spill, between
  // a write to a temporary file and the cut of the window.
  bool lost() const { return lost_; }

  std::uint64_t bytes() const { return bytes_; }
  std::uint64_t lineEnds() const { return lineEnds_; }
  const std::deque<StreamBlock>& blocks() const { return blocks_; }

 private:
  void Add(bool atFront, StreamBlock block);

  std::deque<StreamBlock> blocks_;
  std::uint64_t bytes_ = 0;
  std::uint64_t lineEnds_ = 0;
  bool lost_ = false;
};

struct LineCounts {
  // The before file from its start to beforeLength.
  LineIndex before;
  // The after file's unread text, from its read position up to its end mark.
  LineIndex after;
  // Text a caller puts into the spare file itself before it has the after
  // file rebuilt (inserting a file): counted as written, joined to `after`
  // by the rebuild.
  LineIndex spare;
  // False once the files changed in a way the counts did not see: the jumps
  // then walk line by line, as they always can. A new text makes them true
  // again.
  bool known = true;

  // Whether the counts can be used: known, and no index lost a block.
  bool trusted() const { return known && !before.lost() && !after.lost() && !spare.lost(); }
};

// The counts start again: the temporary files hold no text (a new text,
// loading, erasing the whole text).
void ResetLineCounts(TextStore& store);
// The text before the window, or the unread text after it, was cut away
// (an erase to the beginning or to the end of the text).
void ClearBeforeCounts(TextStore& store);
void ClearAfterCounts(TextStore& store);
// Something changed a temporary file without the counts: the jumps walk from
// now on, until the counts start again.
void ForgetLineCounts(TextStore& store);
// Bytes of text stream a caller writes into the spare file before calling
// RebuildAfterFile while inserting.
void CountSpareText(TextStore& store, std::span<const std::uint8_t> bytes);

// The line ends in the window's records, from the first record in memory up
// to (not including) `record`; every record in the window when `record` is
// kNoRecord.
std::uint64_t WindowLineEndsBefore(const TextStore& store, Offset record);

// The line ends of the whole text (each one a line break when saved), and
// the number of the current line (one more than the line ends before it),
// worked out from the counts; false when the counts are not known (and the
// whole text's, while part of the opened file is unread).
bool CountedLineEnds(const TextStore& store, std::uint64_t& lineEnds);
bool CountedLineNumber(const TextStore& store, std::uint64_t& number);

}  // namespace zek
