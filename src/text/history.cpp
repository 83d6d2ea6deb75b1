/*
 * Keeps the undo history as a log of records in a temporary file. A step is a begin record with
 * the view before it, the change and bulk records, and an end record with the view after it, so
 * callers go through BeginHistoryStep, the appends and EndHistoryStep in that order. Two offsets
 * in store.history steer it: done, where the text stands, and end, where the records stop; the
 * records between them are steps undone. Readers walk forward with HistoryEntryAt and back with
 * HistoryEntryBefore. An append that cannot be written drops all steps and sets broken, after
 * which no more are recorded.
 */
#include "text/history.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "text/kept_files.h"
#include "text/text_store.h"

namespace zek {
namespace {

// Payloads larger than this are not history records (a change keeps at most
// a few tens of kilobytes): the file is damaged, and nothing that large is
// read into memory.
constexpr std::uint32_t kLargestPayload = 1u << 20;

// Low byte first whatever the machine's own order: 0102h goes out as 02 01 00 00.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Reads little-endian numbers from a payload, never past its end.
class PayloadReader {
 public:
  explicit PayloadReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  std::uint32_t Get32() { return static_cast<std::uint32_t>(Get(4)); }
  std::uint16_t Get16() { return static_cast<std::uint16_t>(Get(2)); }
  bool GetBytes(std::size_t count, std::vector<std::uint8_t>& to) {
    // at_ never passes the size, so the subtraction cannot wrap. A length taken from a damaged
    // record is refused here, before any memory is set aside for it.
    if (count > bytes_.size() - at_) return ok_ = false;
    to.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
              bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + count));
    at_ += count;
    return true;
  }
  // A payload is good only when no read fell short and nothing is left over, so one that is too
  // long is refused as well.
  bool ok() const { return ok_ && at_ == bytes_.size(); }

 private:
  // A read that falls short gives 0 and clears ok_ for good; callers can read all their fields
  // first and ask ok() once at the end.
  std::uint64_t Get(std::size_t width) {
    if (width > bytes_.size() - at_) {
      ok_ = false;
      return 0;
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value |= std::uint64_t{bytes_[at_ + i]} << (8 * i);
    at_ += width;
    return value;
  }
  // Borrowed: the payload must outlive the reader.
  const std::vector<std::uint8_t>& bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// 23 bytes, in the order ReadView takes them; the two must change together, as ok() accepts no
// other length.
std::vector<std::uint8_t> ViewPayload(const ViewState& v) {
  std::vector<std::uint8_t> out;
  Put32(out, v.line);
  Put16(out, v.column);
  Put16(out, v.row);
  Put16(out, v.hOffset);
  out.push_back(static_cast<std::uint8_t>((v.blockBegun ? 1 : 0) | (v.blockEnded ? 2 : 0)));
  Put32(out, v.beginLine);
  Put16(out, v.beginColumn);
  Put32(out, v.endLine);
  Put16(out, v.endColumn);
  return out;
}

bool ReadView(const std::vector<std::uint8_t>& payload, ViewState& v) {
  PayloadReader in(payload);
  v.line = in.Get32();
  v.column = in.Get16();
  v.row = in.Get16();
  v.hOffset = in.Get16();
  std::vector<std::uint8_t> flags;
  // A failed read leaves flags empty, which the next two lines test before they look at the byte.
  in.GetBytes(1, flags);
  v.blockBegun = !flags.empty() && (flags[0] & 1) != 0;
  v.blockEnded = !flags.empty() && (flags[0] & 2) != 0;
  v.beginLine = in.Get32();
  v.beginColumn = in.Get16();
  v.endLine = in.Get32();
  v.endColumn = in.Get16();
  return in.ok();
}

// Five 32-bit numbers (the 20 bytes reserved), then the old and the new bytes with nothing between
// them; the two lengths are what lets ReadChange part them.
std::vector<std::uint8_t> ChangePayload(const LineChange& c) {
  std::vector<std::uint8_t> out;
  out.reserve(20 + c.oldBytes.size() + c.newBytes.size());
  Put32(out, c.first);
  Put32(out, c.oldCount);
  Put32(out, c.newCount);
  Put32(out, static_cast<std::uint32_t>(c.oldBytes.size()));
  Put32(out, static_cast<std::uint32_t>(c.newBytes.size()));
  out.insert(out.end(), c.oldBytes.begin(), c.oldBytes.end());
  out.insert(out.end(), c.newBytes.begin(), c.newBytes.end());
  return out;
}

bool ReadChange(const std::vector<std::uint8_t>& payload, LineChange& c) {
  PayloadReader in(payload);
  c.first = in.Get32();
  c.oldCount = in.Get32();
  c.newCount = in.Get32();
  const std::uint32_t oldLength = in.Get32();
  const std::uint32_t newLength = in.Get32();
  in.GetBytes(oldLength, c.oldBytes);
  in.GetBytes(newLength, c.newBytes);
  return in.ok();
}

// 26 bytes; the 64-bit counts go out as two 32-bit halves, the low half first.
std::vector<std::uint8_t> BulkPayload(const BulkChange& c) {
  std::vector<std::uint8_t> out;
  Put32(out, static_cast<std::uint32_t>(c.kind));
  Put32(out, c.line);
  Put16(out, c.column);
  Put32(out, static_cast<std::uint32_t>(c.bytes));
  Put32(out, static_cast<std::uint32_t>(c.bytes >> 32));
  Put32(out, static_cast<std::uint32_t>(c.lineEnds));
  Put32(out, static_cast<std::uint32_t>(c.lineEnds >> 32));
  return out;
}

bool ReadBulk(const std::vector<std::uint8_t>& payload, BulkChange& c) {
  PayloadReader in(payload);
  const std::uint32_t kind = in.Get32();
  c.line = in.Get32();
  c.column = in.Get16();
  c.bytes = in.Get32();
  c.bytes |= std::uint64_t{in.Get32()} << 32;
  c.lineEnds = in.Get32();
  c.lineEnds |= std::uint64_t{in.Get32()} << 32;
  // Checked before the cast, so that a damaged number never becomes a BulkKind outside the range.
  if (kind < static_cast<std::uint32_t>(BulkKind::kEraseToEnd) ||
      kind > static_cast<std::uint32_t>(BulkKind::kInsert)) {
    return false;
  }
  c.kind = static_cast<BulkKind>(kind);
  return in.ok();
}

// The history file lies beside the before file, with the same stem and the
// fourth number: made the same way (new, never through a link, 0600).
bool EnsureHistoryFile(TextStore& store) {
  History& h = store.history;
  // broken is tested before the handle: once set, it refuses recording even if a file is open.
  if (h.broken) return false;
  if (h.handle != kNoFile) return true;
  const std::string& stem = store.temp.stem;
  // The assignment yields true, so this marks the history broken and returns false in one go.
  if (stem.empty()) return !(h.broken = true);
  // Everything that needs memory comes first: once the file exists, nothing
  // may fail before the store holds it, so that the end removes it.
  std::string name = stem + '4';
  std::vector<std::uint8_t> header(std::begin(kHistoryMagic), std::end(kHistoryMagic));
  Put32(header, kHistoryVersion);
  std::string kept;
  kept.reserve(name.size());
  const FileHandle file = store.files.CreateExclusive(name);
  if (file == kNoFile) return !(h.broken = true);
  // From here on only a copy into reserved space and a swap are needed to hold the name, and
  // neither allocates.
  h.handle = file;
  kept = name;
  h.name.swap(kept);
  h.identity = store.files.IdentityOfOpenFile(file);
  if (h.identity && store.temp.ownFiles != nullptr) {
    store.temp.ownFiles->RememberOwnFile(OwnFile::kHistory, h.name, *h.identity);
  }
  if (!WriteAt(store.files, file, 0, header.data(), header.size())) {
    DeleteHistoryFile(store);
    return !(h.broken = true);
  }
  return true;
}

// Record layout: kind, payload length, payload, then the size of the whole record, which is the
// payload and 12 bytes. The size at the end is what HistoryEntryBefore steps back by. A view of 23
// bytes makes a record of 35.
bool Append(TextStore& store, HistoryRecord kind, const std::vector<std::uint8_t>& payload) {
  History& h = store.history;
  std::vector<std::uint8_t> record;
  record.reserve(payload.size() + 12);
  Put32(record, static_cast<std::uint32_t>(kind));
  Put32(record, static_cast<std::uint32_t>(payload.size()));
  record.insert(record.end(), payload.begin(), payload.end());
  Put32(record, static_cast<std::uint32_t>(payload.size() + 12));
  // A record half written would leave a step that cannot be undone whole, so all steps go and
  // recording stops.
  if (!WriteAt(store.files, h.handle, h.end, record.data(), record.size())) {
    DropHistory(store);
    h.broken = true;
    return false;
  }
  h.end += static_cast<std::int64_t>(record.size());
  // What is appended has already been done to the text, so done moves along with end.
  h.done = h.end;
  return true;
}

}  // namespace

bool BeginHistoryStep(TextStore& store, const ViewState& before) {
  History& h = store.history;
  if (!EnsureHistoryFile(store)) return false;
  if (h.end > h.done) {
    // The steps undone are gone for good once the text takes another way.
    if (h.savedAt > h.done) h.savedAt = -1;
    // With done at 100 and end at 240, the 140 bytes of undone steps are cut. HistoryEntryAt
    // refuses anything past h.end, so end decides what counts, not the file's length.
    h.end = h.done;
    h.cutTo = std::min(h.cutTo, h.end);
    store.files.Truncate(h.handle, h.end);
    ReleaseKeptFrom(store, h.end);
  }
  h.stepOpen = Append(store, HistoryRecord::kStepBegin, ViewPayload(before));
  return h.stepOpen;
}

bool AppendHistoryChange(TextStore& store, const LineChange& change) {
  if (!store.history.stepOpen) return false;
  if (!Append(store, HistoryRecord::kChange, ChangePayload(change))) return false;
  return true;
}

// Returns the offset at which the record starts, or -1 if it was not recorded. The offset is taken
// before Append, which moves end.
std::int64_t AppendHistoryBulk(TextStore& store, const BulkChange& change) {
  if (!store.history.stepOpen) return -1;
  const std::int64_t at = store.history.end;
  return Append(store, HistoryRecord::kBulk, BulkPayload(change)) ? at : -1;
}

// The step is closed before the write, so it does not stay open if the write fails.
bool EndHistoryStep(TextStore& store, const ViewState& after) {
  History& h = store.history;
  if (!h.stepOpen) return false;
  h.stepOpen = false;
  return Append(store, HistoryRecord::kStepEnd, ViewPayload(after));
}

// Forgets all steps but keeps the file and its header. broken is left as it is, so recording can
// go on unless the caller sets it.
void DropHistory(TextStore& store) {
  History& h = store.history;
  h.stepOpen = false;
  h.done = h.end = kHistoryHeaderSize;
  h.cutTo = kHistoryHeaderSize;
  // The text now differs from the saved one in a way no step leads back to.
  h.savedAt = -1;
  if (h.handle != kNoFile) store.files.Truncate(h.handle, kHistoryHeaderSize);
  ReleaseKeptFrom(store, kHistoryHeaderSize);
}

// Drops the records from `position` on and puts done there too, which leaves nothing to redo.
// `position` must be the edge of a record: only its range is checked. Unlike BeginHistoryStep,
// this releases nothing kept.
bool CutHistoryTo(TextStore& store, std::int64_t position) {
  History& h = store.history;
  if (h.handle == kNoFile || h.stepOpen || position < kHistoryHeaderSize || position > h.end) {
    return false;
  }
  if (h.savedAt > position) h.savedAt = -1;
  h.end = h.done = position;
  h.cutTo = std::min(h.cutTo, position);
  store.files.Truncate(h.handle, position);
  return true;
}

bool CanUndo(const History& h) { return !h.stepOpen && h.done > kHistoryHeaderSize; }
bool CanRedo(const History& h) { return !h.stepOpen && h.end > h.done; }

std::optional<HistoryEntry> HistoryEntryAt(TextStore& store, std::int64_t position) {
  History& h = store.history;
  // 12 bytes is the smallest record, one with an empty payload.
  if (h.handle == kNoFile || position < kHistoryHeaderSize || position + 12 > h.end) {
    return std::nullopt;
  }
  std::array<std::uint8_t, 8> head{};
  if (!ReadExactly(store.files, h.handle, position, head.data(), head.size())) return std::nullopt;
  auto word = [&](std::size_t at) {
    return static_cast<std::uint32_t>(head[at] | head[at + 1] << 8 | head[at + 2] << 16 |
                                      static_cast<std::uint32_t>(head[at + 3]) << 24);
  };
  const std::uint32_t kind = word(0);
  const std::uint32_t length = word(4);
  // Both limits are tested before the payload is given memory. A record at 100 with a length of 23
  // has its payload at 108 and stops at 135.
  if (length > kLargestPayload || position + 12 + length > h.end) return std::nullopt;
  std::vector<std::uint8_t> payload(length);
  if (!ReadExactly(store.files, h.handle, position + 8, payload.data(), length)) {
    return std::nullopt;
  }
  HistoryEntry entry;
  entry.start = position;
  entry.stop = position + 12 + length;
  switch (kind) {
    case static_cast<std::uint32_t>(HistoryRecord::kStepBegin):
    case static_cast<std::uint32_t>(HistoryRecord::kStepEnd):
      entry.kind = static_cast<HistoryRecord>(kind);
      if (!ReadView(payload, entry.view)) return std::nullopt;
      return entry;
    case static_cast<std::uint32_t>(HistoryRecord::kChange):
      entry.kind = HistoryRecord::kChange;
      if (!ReadChange(payload, entry.change)) return std::nullopt;
      return entry;
    case static_cast<std::uint32_t>(HistoryRecord::kBulk):
      entry.kind = HistoryRecord::kBulk;
      if (!ReadBulk(payload, entry.bulk)) return std::nullopt;
      return entry;
    default: return std::nullopt;
  }
}

// Reads the size in the last four bytes before `position` and steps back by it: at 135 it finds 35
// at offset 131 and reads the record at 100.
std::optional<HistoryEntry> HistoryEntryBefore(TextStore& store, std::int64_t position) {
  History& h = store.history;
  if (h.handle == kNoFile || position - 12 < kHistoryHeaderSize || position > h.end) {
    return std::nullopt;
  }
  std::array<std::uint8_t, 4> tail{};
  if (!ReadExactly(store.files, h.handle, position - 4, tail.data(), 4)) return std::nullopt;
  const std::uint32_t length = static_cast<std::uint32_t>(
      tail[0] | tail[1] << 8 | tail[2] << 16 | static_cast<std::uint32_t>(tail[3]) << 24);
  if (length < 12 || length > position - kHistoryHeaderSize) return std::nullopt;
  std::optional<HistoryEntry> entry = HistoryEntryAt(store, position - length);
  // The size at the end and the length at the start must agree, else the record found does not
  // stop here and one of them is damaged.
  if (!entry || entry->stop != position) return std::nullopt;
  return entry;
}

void DeleteHistoryFile(TextStore& store) {
  History& h = store.history;
  if (h.name.empty()) return;
  if (h.handle != kNoFile) store.files.Close(h.handle);
  h.handle = kNoFile;
  h.closedForShell = false;
  h.broken = true;  // the end is under way: no new file
  if (store.temp.ownFiles != nullptr) store.temp.ownFiles->ForgetOwnFile(OwnFile::kHistory);
  // Forgotten before the removal, so that an end that comes back here finds
  // nothing left to do.
  std::string name;
  name.swap(h.name);
  const std::optional<FileIdentity> now = store.files.IdentityOfName(name);
  // Removed only while the name still leads to the file created here; if no identity was noted,
  // the file is left alone.
  if (now && now == h.identity) store.files.Remove(name);
}

// The name, identity and offsets stay for the reopening. closedForShell is set only when a file
// was open, so ReopenHistoryAfterShell does nothing for a text without one.
void CloseHistoryForShell(TextStore& store) {
  History& h = store.history;
  if (h.handle == kNoFile) return;
  store.files.Close(h.handle);
  h.handle = kNoFile;
  h.closedForShell = true;
}

void ReopenHistoryAfterShell(TextStore& store, const std::string& path) {
  History& h = store.history;
  if (!h.closedForShell) return;
  h.closedForShell = false;
  OpenError error = OpenError::kNone;
  const FileHandle file = store.files.OpenReadWrite(path, error);
  // The same file, and no shorter than the records counted on; one cut below h.end has lost steps.
  if (file != kNoFile && store.files.IdentityOfOpenFile(file) == h.identity &&
      store.files.StatusOfOpenFile(file).size >= h.end) {
    h.handle = file;
    return;
  }
  if (file != kNoFile) store.files.Close(file);
  // Not ours any more: the steps are gone, and no new file is made.
  if (store.temp.ownFiles != nullptr) store.temp.ownFiles->ForgetOwnFile(OwnFile::kHistory);
  DropHistory(store);
  h.broken = true;
}

// Replaces the history with `bytes`, a whole history file with its header, and takes `at` as the
// place where the text stands and was saved. Records after `at` can be redone. Only the sizes are
// checked here, not the records.
bool TakeUpHistory(TextStore& store, std::span<const std::uint8_t> bytes, std::int64_t at) {
  History& h = store.history;
  const auto size = static_cast<std::int64_t>(bytes.size());
  if (size < kHistoryHeaderSize || at < kHistoryHeaderSize || at > size) return false;
  if (!EnsureHistoryFile(store)) return false;
  // Whatever was kept belonged to the history this one replaces.
  ReleaseKeptFrom(store, kHistoryHeaderSize);
  // The cut matters when the file was longer than `bytes`: the old records would otherwise follow
  // the new ones.
  if (!WriteAt(store.files, h.handle, 0, bytes.data(), bytes.size()) ||
      !store.files.Truncate(h.handle, size)) {
    DropHistory(store);
    return false;
  }
  h.stepOpen = false;
  h.end = size;
  h.done = h.savedAt = at;
  h.cutTo = kHistoryHeaderSize;
  return true;
}

// Walks the records from `from` to `to` and accepts only whole steps: begin, changes, end, with no
// begin inside a step and no change outside one. An empty range holds together; one that stops
// inside a record or a step does not.
bool StepsHoldTogether(TextStore& store, std::int64_t from, std::int64_t to) {
  bool inStep = false;
  std::int64_t at = from;
  // Each record read moves forward, so the walk ends.
  while (at < to) {
    const std::optional<HistoryEntry> entry = HistoryEntryAt(store, at);
    if (!entry || entry->stop > to) return false;
    if (!inStep) {
      if (entry->kind != HistoryRecord::kStepBegin) return false;
      inStep = true;
    } else if (entry->kind == HistoryRecord::kStepBegin) {
      return false;
    } else if (entry->kind == HistoryRecord::kStepEnd) {
      inStep = false;
    }
    at = entry->stop;
  }
  return at == to && !inStep;
}

}  // namespace zek
