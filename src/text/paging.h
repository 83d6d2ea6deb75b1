#pragma once
// The window: the lines in memory are a stretch of the text; what lies
// before it is in the before file, what lies after it in the after file, both
// as text stream (each line's bytes, then 85h 01h for its line end; 1Ah ends
// the text). These routines compact the records, move a chunk of text out at
// either end (spilling) and bring text back in (paging in).
//
// Callers keep no record offsets across these calls except the registered
// positions (TextStore::positions: curLine, the block marks, a walk's
// TrackedPosition), which follow their records.
//
// Two rules hold whatever the text: a spill never takes the current line out
// of memory (it takes less, or MakeRoom spills at the other end), and a page-in
// never fills the text segment past kPageInCeiling (it spills at the other end
// first, and takes fewer bytes when that is not enough).
#include <cstddef>
#include <cstdint>
#include <span>

#include "text/text_segment.h"

namespace zek {

struct TextStore;

// No page-in leaves bufTop above this: room for the growth of the editing
// step that follows before its check at F000h calls MakeRoom.
inline constexpr Offset kPageInCeiling = 0xFC00;

// Called whenever bufTop has reached F000h: closes an open line, compacts,
// and moves a chunk of text out to a temporary file when still needed, at
// the end when curLine is 7000h or less, else at the beginning; at the other
// end when that one could not give a whole chunk and the other can give more.
// The busy message shows meanwhile; the cursor is put back in place.
void MakeRoom(TextStore& store);

// Rewrites the chain from offset 0 in file order without gaps; the
// registered positions and bufTop follow. Nothing happens while isCompact is set.
void CompactText(TextStore& store);

// Bytes the spills could move out now without touching the current record:
// the text before curLine, and the text after it (with its end mark), each at
// most one chunk.
//
// With kMayCut they may also take part of the current record, which keeps at
// least one text byte: only to move the seam through a line longer than the
// window holds, so that a walk can get past it. With kKeepWithNeighbour they
// keep the record next to the current one at their end whole as well (a
// join is about to take that line into the current one).
enum class CurrentRecord { kKeep, kMayCut, kKeepWithNeighbour };
std::size_t SpillableBefore(const TextStore& store, CurrentRecord current = CurrentRecord::kKeep);
std::size_t SpillableAfter(TextStore& store, CurrentRecord current = CurrentRecord::kKeep);

// Whether the after file's unread text begins with a lone 01h: the record
// end of the window's last line end, left there by a spill that cut between
// the two. Whoever puts text in front of the unread text (spilling,
// inserting) must then not write that record end again.
bool UnreadStartsWithRecordEnd(TextStore& store);

// The first 5120 bytes of the window's text appended to the before file;
// fewer when the text before the current record is shorter. Returns the
// bytes moved out. A full disk moves nothing: the text stays whole in
// memory, the host is told, and 0 comes back as when nothing could go.
std::size_t SpillBefore(TextStore& store, CurrentRecord current = CurrentRecord::kKeep);
// The last 5120 bytes of the window's text put in front of the after file's
// unread text; fewer when the text after the current record is shorter.
// Returns the bytes moved out; 0, with the host told, on a full disk.
std::size_t SpillAfter(TextStore& store, CurrentRecord current = CurrentRecord::kKeep);

enum class AfterFileUse {
  kSpilling,   // the bytes are a spilled chunk; copies go through the chunk buffer
  kInserting,  // inserting a file; copies go through the swap segment
};
// Puts `first` in front of the after file's unread text. When the after file
// holds at least that many bytes before its read position (text brought in
// earlier), they are written just before the position, which moves back.
// Otherwise the spare gets the bytes (at its current position, which is its
// start unless the inserting code has written there already), then the old
// unread text, then 1Ah, the old after file is cut to nothing, and the roles
// swap. The end mark is written before the old file is cut, so a write that
// fails leaves the after file as it was: while spilling that is reported
// (false) and the spill taken back; while inserting it is fatal. A read of
// the after file that fails, or a file that cannot be positioned or cut, is
// fatal either way.
bool RebuildAfterFile(TextStore& store, std::span<const std::uint8_t> first,
                      AfterFileUse use = AfterFileUse::kSpilling);

// Up to 5120 bytes of the unread after file appended to the window (the walk
// forward met NextPagedOut). False when nothing could be brought in: the
// window is full with the current line and the text before it.
bool PageInAfter(TextStore& store);
// The last 5120 bytes of the before file put in front of the window (the walk
// backward met PrevPagedOut). When the first record continued the chunk's cut
// last line, the records join; a cursor or a block mark on the joined record
// stays on its character. False when nothing could be brought in.
bool PageInBefore(TextStore& store);

// Whether the line of `record`, the first in memory, begins in the before
// file: the record does not start at the line's first byte.
bool LineBeginsBeforeWindow(TextStore& store, Offset record);

// Whether the line of `record`, the last in memory and cut by the seam with
// the after file, could come in whole: the rest of it (read from the after
// file, up to the room there is) ends before the window would be full. A
// line longer than the window holds cannot, and bringing in more of it would
// only push the lines before it out.
bool LineEndCanComeIn(TextStore& store, Offset record);

// Whether the current line is cut by a seam of the window (some of it lies
// in a temporary file): a line longer than the window can hold whole, once
// the main loop has brought in what fits. Such a line is not edited.
bool CurrentLineIsCut(TextStore& store);
// The same for any record of the window: a line next to a seam is whole all
// the same when the seam runs just before its start or after its line end.
bool LineIsCut(TextStore& store, Offset line);

// While one lives, the busy message shows at most once, from the first move
// of text inside its span to its end, however many moves follow: a command
// that brings text in many times (a jump) says once that it is busy. Spans
// inside spans are one span.
class OneBusyMessage {
 public:
  explicit OneBusyMessage(TextStore& store);
  ~OneBusyMessage() { End(); }
  // The span ends here: the message, if it showed, goes.
  void End();
  OneBusyMessage(const OneBusyMessage&) = delete;
  OneBusyMessage& operator=(const OneBusyMessage&) = delete;

 private:
  TextStore& store_;
  bool holds_;
};

// The block un-defined because one of its lines has to leave memory, and the
// user told, with a key awaited (through the store's host); the screen is to
// be repainted afterwards (repaintDue).
void WarnBlockUndefined(TextStore& store);

}  // namespace zek
