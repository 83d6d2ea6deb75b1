#include "text/bulk_move.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "text/line_counts.h"
#include "text/line_store.h"
#include "text/line_walker.h"
#include "text/paging.h"
#include "text/temp_files.h"
#include "text/text_store.h"
#include "text/unread_text.h"
#include "text/window_text.h"

namespace zek {
namespace {

// Farther than this from the window, a walk would move every line in memory
// out before it got there: the text goes across in bulk instead.
constexpr std::int64_t kFarBytes = 2 * static_cast<std::int64_t>(TextSegment::kSize);
// The landing lies about this much text before the line, so that the lines
// shown above it usually come in with it.
constexpr std::int64_t kLandingLead = 2 * static_cast<std::int64_t>(kChunkSize);
constexpr auto kChunk = static_cast<std::int64_t>(kChunkSize);

// The walk, carrying the cursor, as the moves have always gone: one line at
// a time, lineNumber in step.
bool WalkTo(TextStore& store, LineNumber target) {
  EditState& e = store.edit;
  LineWalker walk = LineWalker::CarryingCursor(store);
  e.curCol = kTextStart;
  if (target < e.lineNumber || target <= 1) {
    const LineNumber goal = std::max<LineNumber>(target, 1);
    while ((e.lineNumber > goal || target <= 1) && walk.Prev()) {
      if (e.lineNumber > 1) --e.lineNumber;
    }
    if (walk.atTextEnd()) e.lineNumber = 1;
    return e.lineNumber == goal || walk.atTextEnd();
  }
  while (e.lineNumber < target && walk.Next()) ++e.lineNumber;
  return e.lineNumber == target || walk.atTextEnd();
}

// The line reached, whole: a seam of the window may cut it, and the jump
// puts the cursor on its first column.
bool ReachLine(TextStore& store, LineNumber target) {
  const bool reached = WalkTo(store, target);
  LineWalker(store, store.edit.curLine).BringWhole();
  store.edit.curCol = kTextStart;
  return reached;
}

// Where the text lies: the before file, the window as text stream, the
// unread after file.
struct Layout {
  std::int64_t beforeBytes = 0;
  std::uint64_t beforeEnds = 0;
  std::uint64_t windowEnds = 0;
  std::uint64_t afterEnds = 0;
};

Layout LayoutOf(const TextStore& store) {
  return {store.temp.beforeLength, store.lines.before.lineEnds(),
          WindowLineEndsBefore(store, kNoRecord), store.lines.after.lineEnds()};
}

// Reads `size` bytes of `file` from `at` into `into`. A file that ends
// before them was cut from outside: damage, which the walk finds and tells.
// A read the system refuses ends the program, once the caller has given
// the swap segment back (the emergency copy needs it).
enum class Read { kDone, kShort, kRefused };
Read ReadExactly(TextStore& store, FileHandle file, std::int64_t at, std::uint8_t* into,
                 std::size_t size) {
  if (store.files.Seek(file, at) != at) return Read::kShort;
  const long got = store.files.Read(file, into, size);
  if (got < 0) return Read::kRefused;
  return static_cast<std::size_t>(got) == size ? Read::kDone : Read::kShort;
}

constexpr std::int64_t kNotFound = -1;
constexpr std::int64_t kUnreadable = -2;

// The place of the `k`-th line end (from 1) of an indexed text that starts
// at `fileStart` in `file`, as an offset into that text: the one block that
// holds it is read. kNotFound when the file does not hold it where the
// index says, kUnreadable when the file refuses.
std::int64_t FindLineEndIn(TextStore& store, const LineIndex& index, FileHandle file,
                           std::int64_t fileStart, std::uint64_t k) {
  std::int64_t at = 0;
  for (const StreamBlock& block : index.blocks()) {
    if (k > block.lineEnds) {
      k -= block.lineEnds;
      at += block.bytes;
      continue;
    }
    SwapLease swap(store);
    for (std::int64_t done = 0; done < block.bytes;) {
      const auto size =
          static_cast<std::size_t>(std::min<std::int64_t>(block.bytes - done, swap.size()));
      const Read read = ReadExactly(store, file, fileStart + at + done, swap.data(), size);
      if (read != Read::kDone) return read == Read::kRefused ? kUnreadable : kNotFound;
      for (std::size_t i = 0; i < size; ++i) {
        if (swap.data()[i] == kLineEndMark && --k == 0) {
          return at + done + static_cast<std::int64_t>(i);
        }
      }
      done += static_cast<std::int64_t>(size);
    }
    return kNotFound;
  }
  return kNotFound;
}

std::int64_t FindLineEnd(TextStore& store, const LineIndex& index, FileHandle file,
                         std::int64_t fileStart, std::uint64_t k) {
  const std::int64_t found = FindLineEndIn(store, index, file, fileStart, k);
  if (found == kUnreadable) Fatal(store, temp_message::kCantRead);
  return found;
}

// The line ends of an indexed text before `offset`: the block cut there is
// read.
Read CountLineEndsBefore(TextStore& store, const LineIndex& index, FileHandle file,
                         std::int64_t fileStart, std::int64_t offset, std::uint64_t& ends) {
  ends = 0;
  std::int64_t at = 0;
  for (const StreamBlock& block : index.blocks()) {
    if (at + block.bytes <= offset) {
      ends += block.lineEnds;
      at += block.bytes;
      continue;
    }
    if (offset <= at) break;
    SwapLease swap(store);
    for (std::int64_t done = 0; done < offset - at;) {
      const auto size =
          static_cast<std::size_t>(std::min<std::int64_t>(offset - at - done, swap.size()));
      const Read read = ReadExactly(store, file, fileStart + at + done, swap.data(), size);
      if (read != Read::kDone) return read;
      ends += CountLineEnds(std::span<const std::uint8_t>(swap.data(), size));
      done += static_cast<std::int64_t>(size);
    }
    break;
  }
  return Read::kDone;
}

// The same; false when the file does not hold what the index says.
bool LineEndsBefore(TextStore& store, const LineIndex& index, FileHandle file,
                    std::int64_t fileStart, std::int64_t offset, std::uint64_t& ends) {
  const Read read = CountLineEndsBefore(store, index, file, fileStart, offset, ends);
  if (read == Read::kRefused) Fatal(store, temp_message::kCantRead);
  return read == Read::kDone;
}

// Where the text will be cut: the new before file is the text up to `at`
// (with `lineEnds` line ends), the rest is unread after text.
struct Landing {
  std::int64_t at = 0;
  std::uint64_t lineEnds = 0;
};

// The window's text as text stream (text/window_text.h), with the end mark
// when the text ends in the window.
struct WindowStream {
  std::vector<std::uint8_t> bytes;
  bool endsText = false;
};

WindowStream GatherStream(TextStore& store) {
  WindowText text = GatherWindowText(store);
  WindowStream out{std::move(text.bytes), text.endsText};
  if (out.endsText) out.bytes.push_back(kStreamEndMark);
  return out;
}

// Every position in memory names no record now (the window is emptied).
void ForgetWindowPositions(TextStore& store) {
  Relocation relocation(store.positions);
  for (std::size_t i = 0; i < store.positions.size(); ++i) {
    const Offset line = *store.positions[i].line;
    if (line != kNoRecord) relocation.Gone(line);
  }
  relocation.Commit(store.text);
}

// The window at the landing: one empty record between the two files, which
// the first page-in fills.
void EmptyWindowAt(TextStore& store, const Landing& landing) {
  TextSegment& text = store.text;
  EditState& e = store.edit;
  ForgetWindowPositions(store);
  text.Clear();
  text.setPrevLink(0, landing.at == 0 ? kNoPrev : kPrevPagedOut);
  text.setNextLink(0, kNextPagedOut);
  text.setByte(kTextStart, kRecordEnd);
  e.bufTop = kTextStart + 1;
  e.curLine = 0;
  e.curCol = kTextStart;
  e.isCompact = true;
  store.repaintDue = true;
}

// Forward: the window's text and the unread text up to the landing join the
// end of the before file. False, with nothing changed, when a file refuses.
bool MoveForward(TextStore& store, const WindowStream& window, const Landing& landing,
                 std::uint64_t skippedEnds) {
  TempFiles& temp = store.temp;
  FileService& files = store.files;
  LineCounts& lines = store.lines;
  const std::int64_t before = temp.beforeLength;
  const auto windowBytes = static_cast<std::int64_t>(window.bytes.size());
  const std::int64_t skipped = landing.at - before - windowBytes;

  SeekTempFile(store, temp.before(), before, temp_message::kCantWrite);
  bool done = TryWriteTempFile(store, temp.before(), window.bytes.data(), window.bytes.size());
  if (done) {
    SwapLease swap(store);
    done = files.CopyRange(temp.afterFile(), temp.afterPosition, temp.before(),
                           before + windowBytes, skipped, swap.bytes()) == skipped;
  }
  if (!done) {
    if (!files.Truncate(temp.before(), before)) Fatal(store, temp_message::kCantWrite);
    SeekTempFile(store, temp.before(), before, temp_message::kCantWrite);
    SeekTempFile(store, temp.afterFile(), temp.afterPosition, temp_message::kCantRead);
    return false;
  }

  // The blocks of the unread text skipped go to the before file's index.
  lines.before.AppendText(window.bytes);
  std::int64_t moved = 0;
  std::uint64_t movedEnds = 0;
  for (const StreamBlock& block : lines.after.blocks()) {
    if (moved + block.bytes > skipped) break;
    lines.before.Append(block.bytes, block.lineEnds);
    moved += block.bytes;
    movedEnds += block.lineEnds;
  }
  lines.before.Append(static_cast<std::uint64_t>(skipped - moved), skippedEnds - movedEnds);
  if (!lines.after.DropFront(static_cast<std::uint64_t>(skipped), skippedEnds)) {
    ForgetLineCounts(store);
  }

  temp.beforeLength = landing.at;
  temp.afterPosition += skipped;
  SeekTempFile(store, temp.before(), temp.beforeLength, temp_message::kCantWrite);
  SeekTempFile(store, temp.afterFile(), temp.afterPosition, temp_message::kCantRead);
  return true;
}

// The counts after a move backward: the window's text, then the before
// file's blocks from the landing on, in front of the unread text; the
// before file ends at the landing.
void MoveCountsBackward(TextStore& store, const WindowStream& window, const Landing& landing,
                        std::int64_t tail) {
  LineCounts& lines = store.lines;
  std::vector<StreamBlock> moved;
  {
    std::int64_t offset = 0;
    std::uint64_t ends = 0;
    for (const StreamBlock& block : lines.before.blocks()) {
      const std::int64_t end = offset + block.bytes;
      if (end > landing.at) {
        if (offset >= landing.at) {
          moved.push_back(block);
        } else {
          const std::uint64_t inFront = landing.lineEnds - ends;
          moved.push_back({static_cast<std::uint32_t>(end - landing.at),
                           static_cast<std::uint32_t>(block.lineEnds - inFront)});
        }
      }
      offset = end;
      ends += block.lineEnds;
    }
  }
  if (window.endsText) lines.after.Clear();
  lines.after.PrependText(
      std::span<const std::uint8_t>(window.bytes).first(TextBytesBeforeEndMark(window.bytes)));
  for (auto block = moved.rbegin(); block != moved.rend(); ++block) {
    lines.after.Prepend(block->bytes, block->lineEnds);
  }
  if (!lines.before.DropBack(static_cast<std::uint64_t>(tail),
                             lines.before.lineEnds() - landing.lineEnds)) {
    ForgetLineCounts(store);
  }
}

// Backward: the before file's text from the landing on and the window's text
// go in front of the unread text, just before the after file's position when
// the text brought in earlier left room there, else into the spare, which
// becomes the after file. False, with nothing changed, when a file refuses.
bool MoveBackward(TextStore& store, const WindowStream& window, const Landing& landing) {
  TempFiles& temp = store.temp;
  FileService& files = store.files;
  const std::int64_t tail = temp.beforeLength - landing.at;
  const auto windowBytes = static_cast<std::int64_t>(window.bytes.size());
  const std::int64_t front = tail + windowBytes;
  const bool inPlace = temp.afterPosition >= front;
  const FileHandle target = inPlace ? temp.afterFile() : temp.spare();
  const std::int64_t at = inPlace ? temp.afterPosition - front : 0;

  bool done = true;
  {
    SwapLease swap(store);
    done = files.CopyRange(temp.before(), landing.at, target, at, tail, swap.bytes()) == tail;
  }
  if (done) {
    SeekTempFile(store, target, at + tail, temp_message::kCantWrite);
    done = TryWriteTempFile(store, target, window.bytes.data(), window.bytes.size());
  }
  if (done && !inPlace) {
    // The old unread text after them, to the file's end, and an end mark.
    const std::int64_t end = files.SeekEnd(temp.afterFile());
    if (end < 0) Fatal(store, temp_message::kCantRead);
    const std::int64_t unread = std::max<std::int64_t>(0, end - temp.afterPosition);
    {
      SwapLease swap(store);
      done = files.CopyRange(temp.afterFile(), temp.afterPosition, target, front, unread,
                             swap.bytes()) == unread;
    }
    if (done) {
      SeekTempFile(store, target, front + unread, temp_message::kCantWrite);
      done = TryWriteTempFile(store, target, &kStreamEndMark, 1);
    }
  }
  if (!done) {
    if (!inPlace && !files.Truncate(target, 0)) Fatal(store, temp_message::kCantWrite);
    SeekTempFile(store, target, inPlace ? temp.afterPosition : 0, temp_message::kCantWrite);
    SeekTempFile(store, temp.before(), temp.beforeLength, temp_message::kCantWrite);
    return false;
  }

  // The counts: the window's text, then the before file's blocks from the
  // landing on, in front of the unread text. The files have moved by now: a
  // list that finds no memory costs the counts (the jumps then walk), never
  // the rest of the move.
  try {
    MoveCountsBackward(store, window, landing, tail);
  } catch (const std::bad_alloc&) {
    ForgetLineCounts(store);
  }

  if (!inPlace) {
    if (!files.Truncate(temp.afterFile(), 0)) Fatal(store, temp_message::kCantWrite);
    SeekTempFile(store, temp.afterFile(), 0, temp_message::kCantWrite);
    temp.after = 3 - temp.after;
    // The old unread text now follows what was put in front of it.
    store.unread.afterTextEnd += front - temp.afterPosition;
  }
  temp.afterPosition = at;
  SeekTempFile(store, temp.afterFile(), at, temp_message::kCantRead);
  if (!files.Truncate(temp.before(), landing.at)) Fatal(store, temp_message::kCantWrite);
  temp.beforeLength = landing.at;
  SeekTempFile(store, temp.before(), landing.at, temp_message::kCantWrite);
  return true;
}

// A far line, located: where to land, and which way the text goes.
struct FarLine {
  bool far = false;
  bool forward = false;
  Landing landing;
  std::uint64_t skippedEnds = 0;  // forward: line ends of the unread text skipped
};

// Where line `target` lies, and whether it is far. Reads at most the block
// that holds the line's start and the block the landing cuts.
FarLine Locate(TextStore& store, LineNumber target, std::int64_t windowBytes) {
  FarLine found;
  if (!store.lines.trusted()) return found;
  const TempFiles& temp = store.temp;
  const Layout layout = LayoutOf(store);
  const std::uint64_t total = layout.beforeEnds + layout.windowEnds + layout.afterEnds;
  // The line starts after this many line ends.
  const std::uint64_t k = std::min<std::uint64_t>(target == 0 ? 0 : target - 1, total);
  if (k <= layout.beforeEnds) {
    // In the before file (or its very start).
    const std::int64_t lineEnd =
        k == 0 ? -1 : FindLineEnd(store, store.lines.before, temp.before(), 0, k);
    if (k != 0 && lineEnd < 0) return found;
    if (layout.beforeBytes - lineEnd <= kFarBytes) return found;
    const std::int64_t wanted = lineEnd - kLandingLead;
    std::int64_t at =
        wanted <= 0
            ? 0
            : layout.beforeBytes - (layout.beforeBytes - wanted + kChunk - 1) / kChunk * kChunk;
    at = std::max<std::int64_t>(at, 0);
    std::uint64_t ends = 0;
    if (!LineEndsBefore(store, store.lines.before, temp.before(), 0, at, ends)) return found;
    found.far = true;
    found.landing = {at, ends};
    return found;
  }
  if (k <= layout.beforeEnds + layout.windowEnds) return found;
  // In the unread after text.
  const std::int64_t lineEnd =
      FindLineEnd(store, store.lines.after, temp.afterFile(), temp.afterPosition,
                  k - layout.beforeEnds - layout.windowEnds);
  if (lineEnd < 0 || lineEnd <= kFarBytes) return found;
  const std::int64_t wanted = windowBytes + lineEnd - kLandingLead;
  const std::int64_t into = wanted / kChunk * kChunk;
  if (into < windowBytes) return found;
  if (!LineEndsBefore(store, store.lines.after, temp.afterFile(), temp.afterPosition,
                      into - windowBytes, found.skippedEnds)) {
    return found;
  }
  found.far = true;
  found.forward = true;
  found.landing = {layout.beforeBytes + into,
                   layout.beforeEnds + layout.windowEnds + found.skippedEnds};
  return found;
}

std::int64_t WindowStreamBytes(TextStore& store) {
  return static_cast<std::int64_t>(GatherStream(store).bytes.size());
}

// Moves the text so that the window lands before a far line, brings the
// landing's text in and walks to the line. False when the files refused the
// move (nothing changed) and the line is to be walked to.
bool JumpFar(TextStore& store, LineNumber target) {
  EditState& e = store.edit;
  BlockMarks& b = store.block;
  // A wish to end stops a jump before it starts moving text.
  if (store.host != nullptr && store.host->EndRequested()) return false;
  if (e.lineOpen) store.host->CloseOpenLine();
  CompactText(store);
  const WindowStream window = GatherStream(store);
  const FarLine far = Locate(store, target, static_cast<std::int64_t>(window.bytes.size()));
  if (!far.far) return false;

  // The busy message, once for the whole jump (the caller's span ends it).
  if (!store.busyShown) store.host->ShowBusy();
  store.busyShown = true;
  // Every line in memory leaves: a block loses its marks, as a walk's spills
  // would take them.
  if (b.blockBeginLine != kNoMark || b.blockEndLine != kNoMark) WarnBlockUndefined(store);

  if (store.moving) {
    std::fputs("zek: text moved while it was moving\n", stderr);
    std::abort();
  }
  // Down again also when an exception leaves the move (the next jump would
  // take the flag for a move inside a move).
  struct MovingSpan {
    explicit MovingSpan(bool& flag) : flag_(flag) { flag_ = true; }
    ~MovingSpan() { flag_ = false; }
    bool& flag_;
  };
  bool moved = false;
  {
    const MovingSpan span(store.moving);
    store.host->TextMoved();
    moved = far.forward ? MoveForward(store, window, far.landing, far.skippedEnds)
                        : MoveBackward(store, window, far.landing);
    if (moved) EmptyWindowAt(store, far.landing);
  }
  if (!moved) {
    if (store.host != nullptr) store.host->TempFilesFull();
    return false;
  }

  PageInAfter(store);
  // The landing's record holds only a record end when the cut came right
  // after a line end: the line after it is the first whole one.
  const TextSegment& text = store.text;
  const Offset first = FirstRecordInMemory(store);
  const bool loneRecordEnd =
      far.landing.at > 0 && text.textLength(first) == 0 && !text.hasLineEndMark(first) &&
      IsNextRecord(text.nextLink(first)) && [&] {
        std::uint8_t lastByte = 0;
        if (ReadExactly(store, store.temp.before(), far.landing.at - 1, &lastByte, 1) !=
            Read::kDone) {
          Fatal(store, temp_message::kCantRead);
        }
        SeekTempFile(store, store.temp.before(), far.landing.at, temp_message::kCantRead);
        return lastByte == kLineEndMark;
      }();
  e.curLine = loneRecordEnd ? text.nextLink(first) : first;
  e.curCol = kTextStart;
  e.lineNumber =
      static_cast<LineNumber>(std::min<std::uint64_t>(far.landing.lineEnds + 1, kLastLine));
  return true;
}

}  // namespace

namespace {

// The counts say where a line lies only once its part of the opened file is
// converted: up to the line's start (the line end before it), or all of it
// for the last line.
void ConvertUpTo(TextStore& store, LineNumber target) {
  if (target == kLastLine) {
    BringAllUnreadIn(store);
  } else if (target > 1) {
    EnsureLineEnds(store, target - 1);
  }
}

}  // namespace

bool LineIsFar(TextStore& store, LineNumber target) {
  if (store.edit.lineOpen) return false;
  ConvertUpTo(store, target);
  return Locate(store, target, WindowStreamBytes(store)).far;
}

bool BringLineIn(TextStore& store, LineNumber target) {
  const OneBusyMessage busy(store);
  ConvertUpTo(store, target);
  JumpFar(store, target);
  return ReachLine(store, target);
}

}  // namespace zek
