// Moving text out of the window: SpillBefore appends a chunk of the window's
// first lines to the before file, SpillAfter puts a chunk of its last lines
// in front of the after file's unread text (RebuildAfterFile). Neither takes
// a byte of the current record.
#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "text/line_store.h"
#include "text/paging.h"
#include "text/seam_characters.h"
#include "text/temp_files.h"
#include "text/text_store.h"
#include "text/unread_text.h"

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
bool LastRecordEndInFile(TextStore& store, Offset last) {
  return store.text.nextLink(last) == kNextPagedOut && store.text.hasLineEndMark(last) &&
         UnreadStartsWithRecordEnd(store);
}

bool IsMarkRecord(const TextStore& store, Offset record) {
  return record == store.block.blockBeginLine || record == store.block.blockEndLine;
}

// Whether a spill of `size` bytes at the beginning touches a block-mark
// record: every record that gives a byte leaves memory or is cut.
bool SpillBeforeTouchesMark(const TextStore& store, std::size_t size) {
  Offset line = FirstRecordInMemory(store);
  for (std::size_t left = size, n = 0; n < TextSegment::kSize; ++n) {
    if (IsMarkRecord(store, line)) return true;
    const std::size_t given = StreamSize(store.text, line);
    if (given >= left) return false;
    left -= given;
    line = store.text.nextLink(line);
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

AfterCut FindAfterCut(const TextStore& store, std::size_t size, bool recordEndInFile) {
  const TextSegment& text = store.text;
  Offset line = LastRecordInMemory(store);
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

// A cut's record as the text stream has it: its text, its line end mark if
// it has one, its record end.
std::span<const std::uint8_t> StreamBytes(const TextSegment& text, Offset record) {
  return {text.data() + record + kTextStart, StreamSize(text, record)};
}

// The size of a spill at the beginning that stops where `size` would, but
// never inside a character: before it (a spill that would move nothing
// cuts where it would).
std::size_t WholeCharactersBefore(const TextStore& store, std::size_t size) {
  const TextSegment& text = store.text;
  Offset line = FirstRecordInMemory(store);
  for (std::size_t left = size, n = 0; n < TextSegment::kSize; ++n) {
    const std::size_t given = StreamSize(text, line);
    if (given >= left) {
      const auto cut = CharacterCutBySeam(StreamBytes(text, line), left);
      const std::size_t back = cut ? left - cut->start : 0;
      return back < size ? size - back : size;
    }
    left -= given;
    line = text.nextLink(line);
  }
  return size;
}

// The size of a spill at the end that stops where `size` would, but never
// inside a character: after it, in the cut record's text.
std::size_t WholeCharactersAfter(const TextStore& store, std::size_t size, bool recordEndInFile) {
  const AfterCut cut = FindAfterCut(store, size, recordEndInFile);
  const std::size_t kept = cut.contribution - cut.taken;
  const std::size_t textLength = store.text.textLength(cut.record);
  if (kept == 0 || kept >= textLength) return size;
  const auto cutCharacter = CharacterCutBySeam(StreamBytes(store.text, cut.record), kept);
  if (!cutCharacter || cutCharacter->end > textLength) return size;
  const std::size_t more = cutCharacter->end - kept;
  return more < size ? size - more : size;
}

// Whether a spill at the end that stops at `cut` touches a block-mark record.
bool SpillAfterTouchesMark(const TextStore& store, const AfterCut& cut) {
  Offset line = LastRecordInMemory(store);
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    if (IsMarkRecord(store, line)) return true;
    if (line == cut.record) break;
    line = store.text.prevLink(line);
  }
  return false;
}

// The text of bytes put in front of the unread text, counted before their
// buffer is used for copying.
struct FrontText {
  explicit FrontText(std::span<const std::uint8_t> first) {
    const std::size_t text = TextBytesBeforeEndMark(first);
    endsText = text < first.size();
    for (std::size_t at = 0; at < text; at += kIndexBlock) {
      const auto part = first.subspan(at, std::min(kIndexBlock, text - at));
      blocks.push_back({static_cast<std::uint32_t>(part.size()),
                        static_cast<std::uint32_t>(CountLineEnds(part))});
    }
  }
  std::vector<StreamBlock> blocks;
  bool endsText = false;
};

// The counts of the unread text once `first` stands in front of it, after
// `spareWritten` bytes the caller wrote into the spare itself (counted with
// CountSpareText). Bytes that end the text with an end mark leave nothing of
// the old unread text to count.
void CountTextInFront(TextStore& store, const FrontText& first, std::int64_t spareWritten) {
  LineCounts& lines = store.lines;
  if (first.endsText) lines.after.Clear();
  for (auto block = first.blocks.rbegin(); block != first.blocks.rend(); ++block) {
    lines.after.Prepend(block->bytes, block->lineEnds);
  }
  if (spareWritten > 0) {
    if (lines.spare.bytes() != static_cast<std::uint64_t>(spareWritten)) {
      ForgetLineCounts(store);
      return;
    }
    for (auto block = lines.spare.blocks().rbegin(); block != lines.spare.blocks().rend();
         ++block) {
      lines.after.Prepend(block->bytes, block->lineEnds);
    }
  }
  lines.spare.Clear();
}

// The first record a spill at the beginning leaves in memory, and the last
// one a spill at the end leaves: the current record, or its neighbour on
// that side when that one is to stay too.
Offset FirstKept(const TextStore& store, CurrentRecord current) {
  const Offset cur = store.edit.curLine;
  const Offset prev = store.text.prevLink(cur);
  return current == CurrentRecord::kKeepWithNeighbour && IsPrevRecord(prev) ? prev : cur;
}

Offset LastKept(const TextStore& store, CurrentRecord current) {
  const Offset cur = store.edit.curLine;
  const Offset next = store.text.nextLink(cur);
  return current == CurrentRecord::kKeepWithNeighbour && IsNextRecord(next) ? next : cur;
}

}  // namespace

std::size_t SpillableBefore(const TextStore& store, CurrentRecord current) {
  const TextSegment& text = store.text;
  std::size_t total = 0;
  const Offset kept = FirstKept(store, current);
  Offset line = FirstRecordInMemory(store);
  for (std::size_t n = 0; n < TextSegment::kSize && total < kChunkSize; ++n) {
    if (line == kept) {
      // The record keeps its last text byte and its record end.
      const std::size_t size = StreamSize(text, line);
      if (current == CurrentRecord::kMayCut && size > 2) total += size - 2;
      break;
    }
    total += StreamSize(text, line);
    const Offset next = text.nextLink(line);
    if (!IsNextRecord(next)) break;
    line = next;
  }
  return std::min(total, kChunkSize);
}

bool UnreadStartsWithRecordEnd(TextStore& store) {
  const TempFiles& temp = store.temp;
  if (temp.afterFile() == kNoFile) return false;
  EnsureAfterBytes(store, 1);
  std::uint8_t first = 0;
  SeekTempFile(store, temp.afterFile(), temp.afterPosition, temp_message::kCantRead);
  const long got = store.files.Read(temp.afterFile(), &first, 1);
  if (got < 0) Fatal(store, temp_message::kCantRead);
  SeekTempFile(store, temp.afterFile(), temp.afterPosition, temp_message::kCantRead);
  return got == 1 && first == kRecordEnd;
}

std::size_t SpillableAfter(TextStore& store, CurrentRecord current) {
  const TextSegment& text = store.text;
  const Offset last = LastRecordInMemory(store);
  const bool mayCut = current == CurrentRecord::kMayCut;
  const Offset kept = LastKept(store, current);
  if (last == kept && !mayCut) return 0;
  const bool recordEndInFile = LastRecordEndInFile(store, last);
  std::size_t total = text.nextLink(last) == kNoNext ? 1 : 0;
  Offset line = last;
  for (std::size_t n = 0; n < TextSegment::kSize && total < kChunkSize; ++n) {
    if (line == kept) {
      // The record keeps its first text byte.
      const std::size_t given = AfterContribution(text, line, line == last, recordEndInFile);
      if (mayCut && text.textLength(line) > 0 && given > 1) total += given - 1;
      break;
    }
    total += AfterContribution(text, line, line == last, recordEndInFile);
    line = text.prevLink(line);
    if (!IsPrevRecord(line)) break;
  }
  return std::min(total, kChunkSize);
}

std::size_t SpillBefore(TextStore& store, CurrentRecord current) {
  std::size_t size = SpillableBefore(store, current);
  if (size == 0) return 0;
  size = WholeCharactersBefore(store, size);
  // The block cannot keep a mark outside memory: it goes, with a warning.
  if (SpillBeforeTouchesMark(store, size)) WarnBlockUndefined(store);

  TextSegment& text = store.text;
  TempFiles& temp = store.temp;
  Relocation relocation(store.positions);
  // Copy record after record until the chunk is full.
  Offset line = FirstRecordInMemory(store);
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
    if (taken == given) relocation.Gone(line);
    if (copied == size) break;
    line = text.nextLink(line);
  }

  // The chunk goes to the file before a record is cut, so that a full disk
  // leaves the window as it was, and the file its length.
  const FileHandle before = temp.before();
  SeekTempFile(store, before, temp.beforeLength, temp_message::kCantWrite);
  if (!TryWriteTempFile(store, before, temp.chunk.data(), size)) {
    if (!store.files.Truncate(before, temp.beforeLength)) Fatal(store, temp_message::kCantWrite);
    SeekTempFile(store, before, temp.beforeLength, temp_message::kCantWrite);
    if (store.host != nullptr) store.host->TempFilesFull();
    return 0;
  }
  temp.beforeLength += static_cast<std::int64_t>(size);
  store.lines.before.AppendText(std::span<const std::uint8_t>(temp.chunk.data(), size));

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
    relocation.Moved(line, rest, -static_cast<std::ptrdiff_t>(taken));
  }
  relocation.Commit(text);

  RecordsChanged(store);
  CompactText(store);
  return size;
}

std::size_t SpillAfter(TextStore& store, CurrentRecord current) {
  std::size_t size = SpillableAfter(store, current);
  if (size == 0) return 0;
  const bool endAtFront = LastRecordEndInFile(store, LastRecordInMemory(store));
  size = WholeCharactersAfter(store, size, endAtFront);
  if (SpillAfterTouchesMark(store, FindAfterCut(store, size, endAtFront))) {
    WarnBlockUndefined(store);
  }

  TextSegment& text = store.text;
  TempFiles& temp = store.temp;
  const Offset last = LastRecordInMemory(store);
  const bool endsText = text.nextLink(last) == kNoNext;
  const bool recordEndInFile = LastRecordEndInFile(store, last);
  const AfterCut cut = FindAfterCut(store, size, recordEndInFile);
  Relocation relocation(store.positions);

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
    if (from == 0 || cut.taken == cut.contribution) relocation.Gone(line);
    if (line == last) break;
    line = text.nextLink(line);
    from = 0;
  }
  if (endsText) temp.chunk[kChunkSize - 1] = kStreamEndMark;

  // The after file takes the chunk before a record is cut, so that a full
  // disk leaves the window as it was.
  if (!RebuildAfterFile(store, std::span<const std::uint8_t>(temp.chunk.data() + start, size))) {
    if (store.host != nullptr) store.host->TempFilesFull();
    return 0;
  }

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
    relocation.Shortened(cut.record);
  }
  relocation.Commit(text);
  RecordsChanged(store);
  CompactText(store);
  return size;
}

bool RebuildAfterFile(TextStore& store, std::span<const std::uint8_t> first, AfterFileUse use) {
  TempFiles& temp = store.temp;
  FileService& files = store.files;
  const bool spilling = use == AfterFileUse::kSpilling;
  const char* refused = spilling ? temp_message::kNotEnoughRoom : temp_message::kNoDiskSpace;
  const char* cutShort = spilling ? temp_message::kNoMoreSpace : temp_message::kNoDiskSpace;
  const FileHandle after = temp.afterFile();
  const FileHandle spare = temp.spare();
  const auto size = static_cast<std::int64_t>(first.size());
  const FrontText counted(first);

  // A write that fails: spilling takes its move back, inserting cannot.
  auto writeFailed = [&](const char* message) {
    if (!spilling) Fatal(store, message);
    return false;
  };
  auto write = [&](FileHandle file, const std::uint8_t* bytes, std::size_t n) {
    const long written = n == 0 ? 0 : files.Write(file, bytes, n);
    if (written < 0) return writeFailed(refused);
    if (static_cast<std::size_t>(written) != n) return writeFailed(cutShort);
    return true;
  };

  std::int64_t spareStart = 0;
  if (!spilling) {
    spareStart = files.Tell(spare);
    if (spareStart < 0) Fatal(store, temp_message::kCantWrite);
  }

  // Text brought in earlier lies before the read position and is free:
  // the bytes go just before the position, and nothing is copied.
  if (spareStart == 0 && temp.afterPosition >= size) {
    const std::int64_t at = temp.afterPosition - size;
    SeekTempFile(store, after, at, temp_message::kCantWrite);
    // Bytes a failed write leaves there lie before the read position: free.
    if (!write(after, first.data(), first.size())) {
      SeekTempFile(store, after, temp.afterPosition, temp_message::kCantWrite);
      return false;
    }
    temp.afterPosition = at;
    SeekTempFile(store, after, at, temp_message::kCantWrite);
    CountTextInFront(store, counted, 0);
    return true;
  }

  // The spare is given up again when a write fails: empty, as before.
  auto giveUpSpare = [&] {
    if (!files.Truncate(spare, spareStart)) Fatal(store, temp_message::kCantWrite);
    SeekTempFile(store, spare, spareStart, temp_message::kCantWrite);
    SeekTempFile(store, after, temp.afterPosition, temp_message::kCantRead);
    return false;
  };
  SeekTempFile(store, spare, spareStart, temp_message::kCantWrite);
  if (!write(spare, first.data(), first.size())) return giveUpSpare();

  // The old unread text after them. The bytes put first have been written,
  // so their buffer is free for the copy.
  std::optional<SwapLease> swap;
  if (!spilling) swap.emplace(store);
  std::span<std::uint8_t> buffer =
      spilling ? std::span<std::uint8_t>(temp.chunk) : swap->bytes().first(kSwapSize - 1);
  SeekTempFile(store, after, temp.afterPosition, temp_message::kCantRead);
  for (;;) {
    const long got = files.Read(after, buffer.data(), buffer.size());
    if (got < 0) Fatal(store, temp_message::kCantRead);
    if (got == 0) break;
    if (!write(spare, buffer.data(), std::min(static_cast<std::size_t>(got), buffer.size()))) {
      return giveUpSpare();
    }
  }
  if (!write(spare, &kStreamEndMark, 1)) {
    if (!spilling) Fatal(store, cutShort);
    return giveUpSpare();
  }

  if (!files.Truncate(after, 0)) Fatal(store, temp_message::kCantWrite);
  SeekTempFile(store, after, 0, temp_message::kCantWrite);
  temp.after = 3 - temp.after;
  SeekTempFile(store, spare, 0, temp_message::kCantWrite);
  // The old unread text now follows what was put in front of it.
  store.unread.afterTextEnd += spareStart + size - temp.afterPosition;
  temp.afterPosition = 0;
  CountTextInFront(store, counted, spareStart);
  return true;
}

}  // namespace zek
