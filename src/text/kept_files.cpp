#include "text/kept_files.h"

#include <algorithm>
#include <iterator>

#include "text/temp_files.h"
#include "text/text_store.h"
#include "text/unread_text.h"
#include "text/window_text.h"

namespace zek {
namespace {

// Names of the set's form tried before the place counts as refusing.
constexpr int kNameTries = 100;

struct MadeFile {
  std::string name;
  FileHandle handle = kNoFile;
  std::optional<FileIdentity> identity;
};

void Remember(TextStore& store, OwnFile slot, const std::string& name,
              const std::optional<FileIdentity>& identity) {
  Platform* own = store.temp.ownFiles;
  if (own == nullptr) return;
  if (identity) {
    own->RememberOwnFile(slot, name, *identity);
  } else {
    own->ForgetOwnFile(slot);
  }
}

void Forget(TextStore& store, OwnFile slot) {
  if (store.temp.ownFiles != nullptr) store.temp.ownFiles->ForgetOwnFile(slot);
}

// Closed, and deleted while the name still stands for the file made.
void RemoveFile(TextStore& store, const std::string& name, FileHandle handle,
                const std::optional<FileIdentity>& identity) {
  if (handle != kNoFile) store.files.Close(handle);
  if (name.empty() || !identity) return;
  const std::optional<FileIdentity> now = store.files.IdentityOfName(name);
  if (now && now == identity) store.files.Remove(name);
}

// A new file beside the temporary files, under the next number of the set.
MadeFile MakeFile(TextStore& store) {
  MadeFile made;
  if (store.temp.stem.empty()) return made;
  for (int tries = 0; tries < kNameTries; ++tries) {
    std::string name = store.temp.stem + std::to_string(store.kept.nextNumber++);
    const FileHandle file = store.files.CreateExclusive(name);
    if (file == kNoFile) {
      // Taken by another file: the next number; else the place refuses.
      if (store.files.Exists(name)) continue;
      return made;
    }
    made.identity = store.files.IdentityOfOpenFile(file);
    if (!made.identity) {
      store.files.Close(file);
      store.files.Remove(name);
      return made;
    }
    made.name.swap(name);
    made.handle = file;
    return made;
  }
  return made;
}

std::list<KeptFile>::iterator Release(TextStore& store, std::list<KeptFile>::iterator kept) {
  Forget(store, KeptOwnFile(kept->slot));
  RemoveFile(store, kept->name, kept->handle, kept->identity);
  return store.kept.files.erase(kept);
}

// A free own-file slot; when all are taken, the file of the earliest record
// lets its slot go (undo stops at that step from now on). -1 when none can.
int FreeSlot(TextStore& store) {
  auto& files = store.kept.files;
  for (int slot = 0; slot < kKeptFileSlots; ++slot) {
    if (std::none_of(files.begin(), files.end(),
                     [slot](const KeptFile& k) { return k.slot == slot; })) {
      return slot;
    }
  }
  auto oldest = files.end();
  for (auto k = files.begin(); k != files.end(); ++k) {
    if (k->record >= 0 && (oldest == files.end() || k->record < oldest->record)) oldest = k;
  }
  if (oldest == files.end()) return -1;
  const int slot = oldest->slot;
  Release(store, oldest);
  return slot;
}

// What setting one file aside needs, got before anything changes: a slot,
// a new file for the role, and the list's entry (blank until filled).
struct Aside {
  int slot = -1;
  MadeFile fresh;
  std::list<KeptFile>::iterator entry;
  bool entered = false;
};

bool Prepare(TextStore& store, Aside& aside) {
  aside.slot = FreeSlot(store);
  if (aside.slot < 0) return false;
  aside.fresh = MakeFile(store);
  if (aside.fresh.handle == kNoFile) return false;
  store.kept.files.emplace_back();
  aside.entry = std::prev(store.kept.files.end());
  aside.entered = true;
  aside.entry->slot = aside.slot;
  return true;
}

// Takes back what Prepare got.
void GiveUp(TextStore& store, Aside& aside) {
  RemoveFile(store, aside.fresh.name, aside.fresh.handle, aside.fresh.identity);
  aside.fresh.handle = kNoFile;
  if (aside.entered) store.kept.files.erase(aside.entry);
  aside.entered = false;
}

// The file of temporary-file slot `role` goes into the kept entry, and the
// new file takes the role. Nothing here allocates.
void SetAside(TextStore& store, int role, KeptRole keptRole, Aside& aside) {
  TempFiles& temp = store.temp;
  KeptFile& k = *aside.entry;
  k.record = -1;
  k.role = keptRole;
  k.name.swap(temp.names[role]);
  temp.names[role].swap(aside.fresh.name);
  k.handle = temp.handles[role];
  temp.handles[role] = aside.fresh.handle;
  k.identity = temp.identities[role];
  temp.identities[role] = aside.fresh.identity;
  aside.fresh.handle = kNoFile;
  Remember(store, static_cast<OwnFile>(role), temp.names[role], temp.identities[role]);
  Remember(store, KeptOwnFile(k.slot), k.name, k.identity);
  SeekTempFile(store, temp.handles[role], 0, temp_message::kCantWrite);
}

// The window's part written into the file to be kept at `at`, the file cut
// after it. False, with the file as it was, when the system refuses.
bool WriteWindowPart(TextStore& store, FileHandle file, std::int64_t at,
                     std::span<const std::uint8_t> part, std::int64_t restoreLength,
                     std::int64_t position) {
  const bool written = WriteAt(store.files, file, at, part.data(), part.size()) &&
                       store.files.Truncate(file, at + static_cast<std::int64_t>(part.size()));
  if (!written) {
    if (!store.files.Truncate(file, restoreLength)) Fatal(store, temp_message::kCantWrite);
    SeekTempFile(store, file, position, temp_message::kCantWrite);
  }
  return written;
}

std::int64_t Size(std::span<const std::uint8_t> bytes) {
  return static_cast<std::int64_t>(bytes.size());
}

}  // namespace

bool KeepErasedAfter(TextStore& store, Offset record, Offset column) {
  // The after file goes aside or takes text only whole: never while part of
  // the opened file still waits to be put at its end.
  if (UnreadPending(store)) return false;
  TempFiles& temp = store.temp;
  const WindowText window = GatherWindowText(store, record, column);
  const auto part = std::span<const std::uint8_t>(window.bytes).subspan(window.cut);
  Aside aside;
  if (!Prepare(store, aside)) {
    GiveUp(store, aside);
    return false;
  }
  const FileHandle after = temp.afterFile();
  const std::int64_t end = store.files.SeekEnd(after);
  if (end < 0 || !WriteWindowPart(store, after, end, part, end, temp.afterPosition)) {
    SeekTempFile(store, after, temp.afterPosition, temp_message::kCantRead);
    GiveUp(store, aside);
    return false;
  }
  KeptFile& k = *aside.entry;
  k.textStart = temp.afterPosition;
  k.windowAt = end;
  k.windowLength = Size(part);
  k.windowEndsText = window.endsText;
  k.lines.Swap(store.lines.after);
  SetAside(store, temp.after, KeptRole::kAfter, aside);
  temp.afterPosition = 0;
  return true;
}

bool KeepErasedBefore(TextStore& store, Offset record, Offset column) {
  TempFiles& temp = store.temp;
  const WindowText window = GatherWindowText(store, record, column);
  const auto part = std::span<const std::uint8_t>(window.bytes).first(window.cut);
  Aside aside;
  if (!Prepare(store, aside) || !WriteWindowPart(store, temp.before(), temp.beforeLength, part,
                                                 temp.beforeLength, temp.beforeLength)) {
    GiveUp(store, aside);
    return false;
  }
  KeptFile& k = *aside.entry;
  k.textEnd = temp.beforeLength;
  k.windowAt = temp.beforeLength;
  k.windowLength = Size(part);
  k.lines.Swap(store.lines.before);
  SetAside(store, 0, KeptRole::kBefore, aside);
  temp.beforeLength = 0;
  return true;
}

bool KeepErasedWhole(TextStore& store) {
  // The after file goes aside or takes text only whole: never while part of
  // the opened file still waits to be put at its end.
  if (UnreadPending(store)) return false;
  TempFiles& temp = store.temp;
  // The whole window: through the swap segment, which is there already.
  SwapLease swap(store);
  WindowText window;
  const auto whole =
      std::span<const std::uint8_t>(swap.data(), GatherWindowTextInto(store, swap.bytes(), window));
  Aside before;
  Aside after;
  if (!Prepare(store, before) || !Prepare(store, after) ||
      !WriteWindowPart(store, temp.before(), temp.beforeLength, whole, temp.beforeLength,
                       temp.beforeLength)) {
    GiveUp(store, after);
    GiveUp(store, before);
    return false;
  }
  KeptFile& b = *before.entry;
  b.textEnd = temp.beforeLength;
  b.windowAt = temp.beforeLength;
  b.windowLength = Size(whole);
  b.windowEndsText = window.endsText;
  b.lines.Swap(store.lines.before);
  KeptFile& a = *after.entry;
  a.textStart = temp.afterPosition;
  // Nothing follows its text: it comes back whole.
  a.windowAt = std::max<std::int64_t>(store.files.SeekEnd(temp.afterFile()), 0);
  a.windowLength = 0;
  a.lines.Swap(store.lines.after);
  SetAside(store, 0, KeptRole::kBefore, before);
  SetAside(store, temp.after, KeptRole::kAfter, after);
  temp.beforeLength = 0;
  temp.afterPosition = 0;
  return true;
}

bool KeptPending(const TextStore& store) {
  return std::any_of(store.kept.files.begin(), store.kept.files.end(),
                     [](const KeptFile& k) { return k.record < 0; });
}

void FileKeptUnder(TextStore& store, std::int64_t record) {
  for (KeptFile& k : store.kept.files) {
    if (k.record < 0) k.record = record;
  }
}

void ReleasePendingKept(TextStore& store) {
  auto& files = store.kept.files;
  for (auto k = files.begin(); k != files.end();) k = k->record < 0 ? Release(store, k) : ++k;
}

void ReleaseKeptFrom(TextStore& store, std::int64_t position) {
  auto& files = store.kept.files;
  for (auto k = files.begin(); k != files.end();) {
    k = k->record >= position ? Release(store, k) : ++k;
  }
}

KeptFile* FindKept(TextStore& store, std::int64_t record, KeptRole role) {
  for (KeptFile& k : store.kept.files) {
    if (k.record == record && k.role == role && k.handle != kNoFile) return &k;
  }
  return nullptr;
}

bool ReadKeptWindow(TextStore& store, const KeptFile& kept, std::vector<std::uint8_t>& out) {
  // The window's part is never more than the window.
  if (kept.windowLength < 0 || kept.windowLength > static_cast<std::int64_t>(TextSegment::kSize)) {
    return false;
  }
  out.resize(static_cast<std::size_t>(kept.windowLength));
  return ReadExactly(store.files, kept.handle, kept.windowAt, out.data(), out.size());
}

std::size_t ReadKeptWindowInto(TextStore& store, const KeptFile& kept,
                               std::span<std::uint8_t> into) {
  if (kept.windowLength < 0 || static_cast<std::uint64_t>(kept.windowLength) > into.size()) {
    return kNoWindowPart;
  }
  const auto size = static_cast<std::size_t>(kept.windowLength);
  return ReadExactly(store.files, kept.handle, kept.windowAt, into.data(), size) ? size
                                                                                 : kNoWindowPart;
}

void ReturnKeptFile(TextStore& store, KeptFile& kept, std::int64_t extra) {
  TempFiles& temp = store.temp;
  const bool before = kept.role == KeptRole::kBefore;
  const int role = before ? 0 : temp.after;
  const std::int64_t length = before ? kept.textEnd + extra : kept.windowAt;
  if (!store.files.Truncate(kept.handle, length)) Fatal(store, temp_message::kCantWrite);
  // The file that had the role meanwhile held nothing the text needs now.
  RemoveFile(store, temp.names[role], temp.handles[role], temp.identities[role]);
  temp.names[role].swap(kept.name);
  temp.handles[role] = kept.handle;
  temp.identities[role] = kept.identity;
  kept.handle = kNoFile;
  kept.identity.reset();
  Remember(store, static_cast<OwnFile>(role), temp.names[role], temp.identities[role]);
  Forget(store, KeptOwnFile(kept.slot));
  if (before) {
    temp.beforeLength = length;
    store.lines.before.Swap(kept.lines);
  } else {
    temp.afterPosition = kept.textStart;
    store.lines.after.Swap(kept.lines);
  }
  SeekTempFile(store, temp.handles[role], before ? length : kept.textStart,
               temp_message::kCantWrite);
  for (auto k = store.kept.files.begin(); k != store.kept.files.end(); ++k) {
    if (&*k == &kept) {
      store.kept.files.erase(k);
      break;
    }
  }
}

bool KeepInsertedText(TextStore& store, std::int64_t record, std::span<const std::uint8_t> window,
                      std::int64_t afterBytes, std::uint64_t afterLineEnds) {
  TempFiles& temp = store.temp;
  LineIndex& unread = store.lines.after;
  if (afterBytes < 0 || static_cast<std::uint64_t>(afterBytes) > unread.bytes() ||
      afterLineEnds > unread.lineEnds()) {
    return false;
  }
  // The counts of what the kept file gets: the window's part, then the
  // unread text's blocks it takes (a block cut keeps the rest's line ends).
  LineIndex counts;
  counts.AppendText(window);
  {
    std::int64_t taken = 0;
    std::uint64_t takenEnds = 0;
    for (const StreamBlock& block : unread.blocks()) {
      if (taken + block.bytes > afterBytes) break;
      counts.Append(block.bytes, block.lineEnds);
      taken += block.bytes;
      takenEnds += block.lineEnds;
    }
    if (takenEnds > afterLineEnds) return false;
    counts.Append(static_cast<std::uint64_t>(afterBytes - taken), afterLineEnds - takenEnds);
  }
  Aside aside;
  if (!Prepare(store, aside)) {
    GiveUp(store, aside);
    return false;
  }
  const FileHandle file = aside.fresh.handle;
  bool written = WriteAt(store.files, file, 0, window.data(), window.size());
  if (written && afterBytes > 0) {
    SwapLease swap(store);
    written = store.files.CopyRange(temp.afterFile(), temp.afterPosition, file, Size(window),
                                    afterBytes, swap.bytes()) == afterBytes;
  }
  SeekTempFile(store, temp.afterFile(), temp.afterPosition, temp_message::kCantRead);
  if (!written) {
    GiveUp(store, aside);
    return false;
  }
  KeptFile& k = *aside.entry;
  k.record = record;
  k.role = KeptRole::kInserted;
  k.name.swap(aside.fresh.name);
  k.handle = file;
  k.identity = aside.fresh.identity;
  aside.fresh.handle = kNoFile;
  k.textEnd = Size(window) + afterBytes;
  k.lines.Swap(counts);
  Remember(store, KeptOwnFile(k.slot), k.name, k.identity);
  // The after file is read past the inserted text it held.
  if (!unread.DropFront(static_cast<std::uint64_t>(afterBytes), afterLineEnds)) {
    ForgetLineCounts(store);
  }
  temp.afterPosition += afterBytes;
  SeekTempFile(store, temp.afterFile(), temp.afterPosition, temp_message::kCantRead);
  return true;
}

bool PutInsertedTextBack(TextStore& store, KeptFile& kept, std::span<const std::uint8_t> windowRest,
                         bool endsText) {
  TempFiles& temp = store.temp;
  FileService& files = store.files;
  const std::int64_t text = kept.textEnd;
  const std::int64_t front = text + Size(windowRest) + (endsText ? 1 : 0);
  const bool inPlace = temp.afterPosition >= front;
  const FileHandle target = inPlace ? temp.afterFile() : temp.spare();
  const std::int64_t at = inPlace ? temp.afterPosition - front : 0;
  bool done = true;
  {
    SwapLease swap(store);
    done = files.CopyRange(kept.handle, 0, target, at, text, swap.bytes()) == text;
  }
  done = done && WriteAt(files, target, at + text, windowRest.data(), windowRest.size());
  if (done && endsText) {
    done = WriteAt(files, target, front - 1 + at, &kStreamEndMark, 1);
  } else if (done && !inPlace) {
    // The old unread text after them, to the file's end, then an end mark.
    const std::int64_t end = files.SeekEnd(temp.afterFile());
    if (end < 0) Fatal(store, temp_message::kCantRead);
    const std::int64_t unread = std::max<std::int64_t>(0, end - temp.afterPosition);
    {
      SwapLease swap(store);
      done = files.CopyRange(temp.afterFile(), temp.afterPosition, target, front, unread,
                             swap.bytes()) == unread;
    }
    done = done && WriteAt(files, target, front + unread, &kStreamEndMark, 1);
  }
  if (!done) {
    if (!inPlace && !files.Truncate(target, 0)) Fatal(store, temp_message::kCantWrite);
    SeekTempFile(store, target, inPlace ? temp.afterPosition : 0, temp_message::kCantWrite);
    SeekTempFile(store, temp.afterFile(), temp.afterPosition, temp_message::kCantRead);
    return false;
  }
  if (!inPlace) {
    if (!files.Truncate(temp.afterFile(), 0)) Fatal(store, temp_message::kCantWrite);
    SeekTempFile(store, temp.afterFile(), 0, temp_message::kCantWrite);
    temp.after = 3 - temp.after;
    // The part of the opened file still unread follows the old text, which
    // now starts at `front`.
    store.unread.afterTextEnd += front - temp.afterPosition;
  }
  temp.afterPosition = at;
  SeekTempFile(store, temp.afterFile(), at, temp_message::kCantRead);
  LineIndex& unread = store.lines.after;
  if (endsText) unread.Clear();
  unread.PrependText(windowRest);
  for (auto block = kept.lines.blocks().rbegin(); block != kept.lines.blocks().rend(); ++block) {
    unread.Prepend(block->bytes, block->lineEnds);
  }
  for (auto k = store.kept.files.begin(); k != store.kept.files.end(); ++k) {
    if (&*k == &kept) {
      Release(store, k);
      break;
    }
  }
  return true;
}

void CloseKeptFilesForShell(TextStore& store) {
  for (KeptFile& k : store.kept.files) {
    if (k.handle == kNoFile) continue;
    store.files.Close(k.handle);
    k.handle = kNoFile;
    k.closedForShell = true;
  }
}

void ReopenKeptFilesAfterShell(TextStore& store,
                               const std::function<std::string(const std::string&)>& path) {
  auto& files = store.kept.files;
  for (auto k = files.begin(); k != files.end();) {
    if (!k->closedForShell) {
      ++k;
      continue;
    }
    k->closedForShell = false;
    OpenError error = OpenError::kNone;
    const FileHandle file = store.files.OpenReadWrite(path(k->name), error);
    const std::int64_t needed = k->role == KeptRole::kInserted
                                    ? k->textEnd
                                    : std::max(k->textEnd, k->windowAt + k->windowLength);
    if (file != kNoFile && store.files.IdentityOfOpenFile(file) == k->identity &&
        store.files.StatusOfOpenFile(file).size >= needed) {
      k->handle = file;
      ++k;
      continue;
    }
    if (file != kNoFile) store.files.Close(file);
    // Not ours any more: its step cannot be undone, and the name is left alone.
    Forget(store, KeptOwnFile(k->slot));
    k = files.erase(k);
  }
}

void DeleteKeptFiles(TextStore& store) {
  auto& files = store.kept.files;
  for (auto k = files.begin(); k != files.end();) k = Release(store, k);
}

}  // namespace zek
