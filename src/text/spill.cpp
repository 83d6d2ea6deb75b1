// Moving text out of the window: SpillBefore appends a chunk of the window's
// first lines to the before file, SpillAfter puts a chunk of its last lines
// in front of the after file's unread text (RebuildAfterFile). Neither takes
// a byte of the current record.
#include <algorithm>

#include "core/editor.h"
#include "core/lifecycle.h"
#include "text/line_store.h"
#include "text/paging.h"
#include "text/temp_files.h"

namespace zek {
namespace {

Offset At(Offset record, std::size_t i) { return static_cast<Offset>(record + i); }

// Text stream bytes of a record inside the window: text, line end mark,
// record end.
std::size_t StreamSize(const TextSegment& text, Offset record) {
  return static_cast<Offset>(text.recordEnd(record) - record - kTextStart) + std::size_t{1};
}

// What a record gives to a chunk spilled at the end. The last record's
// record end is no text (its line continues in the after file, or the end
// mark follows), unless it follows a line end mark; and not even then when
// the after file already holds it, as the lone record end left by an
// earlier cut between the two.
std::size_t AfterContribution(const TextSegment& text, Offset record, bool isLast,
                              bool recordEndInFile) {
  if (!isLast) return StreamSize(text, record);
  const std::size_t length = text.textLength(record);
  if (!text.hasLineEndMark(record)) return length;
  return recordEndInFile ? length + 1 : length + 2;
}

// Whether the last record's record end is the lone 01h that begins the
// unread text: a chunk put in front must then end with the line end mark
// alone, or the line end would be followed by two record ends.
bool LastRecordEndInFile(Editor& editor, Offset last) {
  return editor.text.nextLink(last) == kNextPagedOut && editor.text.hasLineEndMark(last) &&
         UnreadStartsWithRecordEnd(editor);
}

bool IsMarkRecord(const Editor& editor, Offset record) {
  return record == editor.block.blockBeginLine || record == editor.block.blockEndLine;
}

// Whether a spill of `size` bytes at the beginning touches a block-mark
// record: every record that gives a byte leaves memory or is cut.
bool SpillBeforeTouchesMark(const Editor& editor, std::size_t size) {
  Offset line = FirstRecordInMemory(editor);
  for (std::size_t left = size, n = 0; n < TextSegment::kSize; ++n) {
    if (IsMarkRecord(editor, line)) return true;
    const std::size_t given = StreamSize(editor.text, line);
    if (given >= left) return false;
    left -= given;
    line = editor.text.nextLink(line);
  }
  return false;
}

// The record at the end where a spill of `size` bytes stops, and how many of
// its contribution's bytes go; the records after it go whole.
struct AfterCut {
  Offset record;
  std::size_t taken;
  std::size_t contribution;
};

AfterCut FindAfterCut(const Editor& editor, std::size_t size, bool recordEndInFile) {
  const TextSegment& text = editor.text;
  Offset line = LastRecordInMemory(editor);
  std::size_t left = size - (text.nextLink(line) == kNoNext ? 1 : 0);
  bool isLast = true;
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    const std::size_t given = AfterContribution(text, line, isLast, recordEndInFile);
    if (given >= left) return {line, left, given};
    left -= given;
    line = text.prevLink(line);
    isLast = false;
  }
  return {line, 0, 0};
}

// Whether a spill at the end that stops at `cut` touches a block-mark record.
bool SpillAfterTouchesMark(const Editor& editor, const AfterCut& cut) {
  Offset line = LastRecordInMemory(editor);
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    if (IsMarkRecord(editor, line)) return true;
    if (line == cut.record) break;
    line = editor.text.prevLink(line);
  }
  return false;
}

}  // namespace

std::size_t SpillableBefore(const Editor& editor) {
  const TextSegment& text = editor.text;
  std::size_t total = 0;
  Offset line = FirstRecordInMemory(editor);
  for (std::size_t n = 0; n < TextSegment::kSize && total < kChunkSize; ++n) {
    if (line == editor.edit.curLine) break;
    total += StreamSize(text, line);
    const Offset next = text.nextLink(line);
    if (!IsNextRecord(next)) break;
    line = next;
  }
  return std::min(total, kChunkSize);
}

bool UnreadStartsWithRecordEnd(Editor& editor) {
  const TempFiles& temp = editor.temp;
  if (temp.afterFile() == kNoFile) return false;
  std::uint8_t first = 0;
  SeekTempFile(editor, temp.afterFile(), temp.afterPosition, temp_message::kCantRead);
  const long got = editor.files.Read(temp.afterFile(), &first, 1);
  if (got < 0) FatalError(editor, temp_message::kCantRead);
  SeekTempFile(editor, temp.afterFile(), temp.afterPosition, temp_message::kCantRead);
  return got == 1 && first == kRecordEnd;
}

std::size_t SpillableAfter(Editor& editor) {
  const TextSegment& text = editor.text;
  const Offset last = LastRecordInMemory(editor);
  if (last == editor.edit.curLine) return 0;
  const bool recordEndInFile = LastRecordEndInFile(editor, last);
  std::size_t total = text.nextLink(last) == kNoNext ? 1 : 0;
  Offset line = last;
  for (std::size_t n = 0; n < TextSegment::kSize && total < kChunkSize; ++n) {
    if (line == editor.edit.curLine) break;
    total += AfterContribution(text, line, line == last, recordEndInFile);
    line = text.prevLink(line);
    if (!IsPrevRecord(line)) break;
  }
  return std::min(total, kChunkSize);
}

std::size_t SpillBefore(Editor& editor) {
  std::size_t size = SpillableBefore(editor);
  if (size == 0) return 0;
  if (SpillBeforeTouchesMark(editor, size)) {
    // The warning may repaint and so bring text in: measure again.
    WarnBlockUndefined(editor);
    size = SpillableBefore(editor);
    if (size == 0) return 0;
  }

  TextSegment& text = editor.text;
  TempFiles& temp = editor.temp;
  // Copy record after record until the chunk is full.
  Offset line = FirstRecordInMemory(editor);
  std::size_t copied = 0;
  std::size_t taken = 0;
  std::size_t given = 0;
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    given = StreamSize(text, line);
    taken = std::min(given, size - copied);
    for (std::size_t i = 0; i < taken; ++i) {
      temp.chunk[copied + i] = text.byte(At(line, kTextStart + i));
    }
    copied += taken;
    if (copied == size) break;
    line = text.nextLink(line);
  }

  const Offset next = text.nextLink(line);
  if (taken == given) {
    // The copy ended with a record end: the next record is first now.
    text.setPrevLink(next, kPrevPagedOut);
  } else {
    // The rest of the cut record becomes a record of its own; its links take
    // the four bytes before its first uncopied byte, which are in the chunk.
    const Offset rest = At(line, taken);
    text.setPrevLink(rest, kPrevPagedOut);
    text.setNextLink(rest, next);
    if (IsNextRecord(next)) text.setPrevLink(next, rest);
  }

  const FileHandle before = temp.before();
  SeekTempFile(editor, before, temp.beforeLength, temp_message::kCantWrite);
  WriteTempFile(editor, before, temp.chunk.data(), size, temp_message::kNotEnoughRoom,
                temp_message::kNotEnoughRoom);
  temp.beforeLength += static_cast<std::int64_t>(size);

  editor.edit.isCompact = false;
  CompactText(editor);
  return size;
}

std::size_t SpillAfter(Editor& editor) {
  std::size_t size = SpillableAfter(editor);
  if (size == 0) return 0;
  const bool endAtFront = LastRecordEndInFile(editor, LastRecordInMemory(editor));
  if (SpillAfterTouchesMark(editor, FindAfterCut(editor, size, endAtFront))) {
    WarnBlockUndefined(editor);
    size = SpillableAfter(editor);
    if (size == 0) return 0;
  }

  TextSegment& text = editor.text;
  TempFiles& temp = editor.temp;
  const Offset last = LastRecordInMemory(editor);
  const bool endsText = text.nextLink(last) == kNoNext;
  const bool recordEndInFile = LastRecordEndInFile(editor, last);
  const AfterCut cut = FindAfterCut(editor, size, recordEndInFile);

  // The chunk fills the end of the chunk buffer: the cut record's last
  // bytes, every record after it, and the end mark when the text ends here.
  const std::size_t start = kChunkSize - size;
  std::size_t at = start;
  Offset line = cut.record;
  std::size_t from = cut.contribution - cut.taken;
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    const std::size_t given = AfterContribution(text, line, line == last, recordEndInFile);
    for (std::size_t i = from; i < given && at < kChunkSize; ++i) {
      temp.chunk[at++] = text.byte(At(line, kTextStart + i));
    }
    if (line == last) break;
    line = text.nextLink(line);
    from = 0;
  }
  if (endsText) temp.chunk[kChunkSize - 1] = kStreamEndMark;

  if (cut.taken == cut.contribution) {
    text.setNextLink(text.prevLink(cut.record), kNextPagedOut);
  } else {
    // The cut record keeps the bytes before the cut. A cut between its line
    // end mark and its record end keeps both, and the chunk begins with a
    // lone 01h.
    const std::size_t kept = cut.contribution - cut.taken;
    if (text.byte(At(cut.record, kTextStart + kept - 1)) != kLineEndMark) {
      text.setByte(At(cut.record, kTextStart + kept), kRecordEnd);
    }
    text.setNextLink(cut.record, kNextPagedOut);
  }

  RebuildAfterFile(editor, std::span<const std::uint8_t>(temp.chunk.data() + start, size));
  editor.edit.isCompact = false;
  CompactText(editor);
  return size;
}

void RebuildAfterFile(Editor& editor, std::span<const std::uint8_t> first, AfterFileUse use) {
  TempFiles& temp = editor.temp;
  FileService& files = editor.files;
  const bool spilling = use == AfterFileUse::kSpilling;
  const char* refused = spilling ? temp_message::kNotEnoughRoom : temp_message::kNoDiskSpace;
  const char* cutShort = spilling ? temp_message::kNoMoreSpace : temp_message::kNoDiskSpace;
  const FileHandle after = temp.afterFile();
  const FileHandle spare = temp.spare();
  const auto size = static_cast<std::int64_t>(first.size());

  std::int64_t spareStart = 0;
  if (!spilling) {
    spareStart = files.Tell(spare);
    if (spareStart < 0) FatalError(editor, temp_message::kCantWrite);
  }

  // Text brought in earlier lies before the read position and is free:
  // the bytes go just before the position, and nothing is copied.
  if (spareStart == 0 && temp.afterPosition >= size) {
    const std::int64_t at = temp.afterPosition - size;
    SeekTempFile(editor, after, at, temp_message::kCantWrite);
    WriteTempFile(editor, after, first.data(), first.size(), refused, cutShort);
    temp.afterPosition = at;
    SeekTempFile(editor, after, at, temp_message::kCantWrite);
    return;
  }

  SeekTempFile(editor, spare, spareStart, temp_message::kCantWrite);
  WriteTempFile(editor, spare, first.data(), first.size(), refused, cutShort);

  // The old unread text after them. The bytes put first have been written,
  // so their buffer is free for the copy.
  std::span<std::uint8_t> buffer =
      spilling ? std::span<std::uint8_t>(temp.chunk)
               : std::span<std::uint8_t>(SwapBytes(editor)).first(kSwapSize - 1);
  SeekTempFile(editor, after, temp.afterPosition, temp_message::kCantRead);
  for (;;) {
    const long got = files.Read(after, buffer.data(), buffer.size());
    if (got < 0) FatalError(editor, temp_message::kCantRead);
    if (got == 0) break;
    WriteTempFile(editor, spare, buffer.data(),
                  std::min(static_cast<std::size_t>(got), buffer.size()), refused, cutShort);
  }

  if (!files.Truncate(after, 0)) FatalError(editor, temp_message::kCantWrite);
  SeekTempFile(editor, after, 0, temp_message::kCantWrite);
  temp.after = 3 - temp.after;

  WriteTempFile(editor, spare, &kStreamEndMark, 1, cutShort, cutShort);
  SeekTempFile(editor, spare, 0, temp_message::kCantWrite);
  temp.afterPosition = 0;
}

}  // namespace zek
