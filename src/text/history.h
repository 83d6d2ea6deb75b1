#pragma once
// The history of changes, for undo and redo: a temporary file beside the
// three of the window, appended to as the text changes and never read whole.
//
// The file describes itself, so that it can serve later to bring a lost
// session back: a header (the magic "ZEKHIST", a version), then records in
// the order they happened, each
//   kind (4 bytes) | payload length (4) | payload | record length (4)
// all numbers little-endian. The record length at the end lets undo walk
// back from any record boundary without an index in memory. A step is a
// kStepBegin record (where the cursor, the view and the block stood before
// it), one or more kChange records (lines replaced by others), and a
// kStepEnd record (where they stood after it). A kBulk record stands for a
// change that is not kept as lines (BulkChange below).
//
// A change names whole lines by number: `oldCount` lines from line `first`
// held `oldBytes` and hold `newBytes` (newCount lines) afterwards, each
// line's stored bytes followed by the line end mark 85h, but for the text's
// last line. Nothing in it depends on columns.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file_service.h"
#include "text/edit_state.h"

namespace zek {

struct TextStore;

// Where the cursor, the view and the block marks stood, by line number and
// byte offset.
struct ViewState {
  LineNumber line = 1;
  Offset column = 4;
  std::uint16_t row = 1;
  std::uint16_t hOffset = 1;
  bool blockBegun = false;
  bool blockEnded = false;
  LineNumber beginLine = 0;
  Offset beginColumn = 0;
  LineNumber endLine = 0;
  Offset endColumn = 0;
  friend bool operator==(const ViewState&, const ViewState&) = default;
};

struct LineChange {
  LineNumber first = 1;
  std::uint32_t oldCount = 0;
  std::uint32_t newCount = 0;
  std::vector<std::uint8_t> oldBytes;
  std::vector<std::uint8_t> newBytes;
  friend bool operator==(const LineChange&, const LineChange&) = default;
};

// A change too large to keep as lines: an erase (F4, CTRL F4, SHIFT F4) or
// an insertion of a file, named by the cursor's line and column where it
// was made. The text it took away is not in the history: the temporary
// files that held it are kept aside (text/kept_files.h), found by the
// record's place in the history file; an insertion's text is kept aside
// when it is undone.
enum class BulkKind : std::uint32_t {
  kEraseToEnd = 1,
  kEraseFromTop = 2,
  kEraseAll = 3,
  kInsert = 4
};
struct BulkChange {
  BulkKind kind = BulkKind::kEraseAll;
  LineNumber line = 1;
  Offset column = 4;
  // An insertion: the text-stream bytes put in at that place, and their
  // line end marks.
  std::uint64_t bytes = 0;
  std::uint64_t lineEnds = 0;
  friend bool operator==(const BulkChange&, const BulkChange&) = default;
};

enum class HistoryRecord : std::uint32_t { kStepBegin = 1, kChange = 2, kStepEnd = 3, kBulk = 4 };

inline constexpr char kHistoryMagic[8] = {'Z', 'E', 'K', 'H', 'I', 'S', 'T', '\n'};
inline constexpr std::uint32_t kHistoryVersion = 1;
inline constexpr std::int64_t kHistoryHeaderSize = 12;

struct History {
  History() = default;
  History(const History&) = delete;
  History& operator=(const History&) = delete;

  std::string name;
  FileHandle handle = kNoFile;
  std::optional<FileIdentity> identity;
  // Everything before `done` has happened; from `done` to `end` lie the
  // steps undone, which redo takes again.
  std::int64_t done = kHistoryHeaderSize;
  std::int64_t end = kHistoryHeaderSize;
  // The history position of the text as saved (or loaded), -1 when no
  // position holds it any more.
  std::int64_t savedAt = kHistoryHeaderSize;
  // A step is being written: its begin record is out, its end is not yet.
  bool stepOpen = false;
  // The file could not be made or written: no history is kept.
  bool broken = false;
  // Closed while the shell runs.
  bool closedForShell = false;
  // The shortest the file was cut back to since the recovery file last
  // copied it: from there on its copy is out of date.
  std::int64_t cutTo = INT64_MAX;
};

// Starts a step: the steps undone are dropped (a new change after an undo),
// and the begin record goes out. False when the history cannot be written.
bool BeginHistoryStep(TextStore& store, const ViewState& before);
bool AppendHistoryChange(TextStore& store, const LineChange& change);
// The record's place in the history file (what kept files are filed under),
// or -1 when it could not be written.
std::int64_t AppendHistoryBulk(TextStore& store, const BulkChange& change);
bool EndHistoryStep(TextStore& store, const ViewState& after);
// Forgets every step (a change the history could not follow).
void DropHistory(TextStore& store);
// Takes the steps from `position` (a step's start) to the end out again, as
// if they had never been written. False when `position` is not in the
// history.
bool CutHistoryTo(TextStore& store, std::int64_t position);

bool CanUndo(const History& history);
bool CanRedo(const History& history);

// One record read back: its kind, where it starts and where it ends.
struct HistoryEntry {
  HistoryRecord kind = HistoryRecord::kStepBegin;
  std::int64_t start = 0;
  std::int64_t stop = 0;
  ViewState view;     // kStepBegin and kStepEnd
  LineChange change;  // kChange
  BulkChange bulk;    // kBulk
};
// The record that ends at `position`, or the one that starts there; nullopt
// when the file does not hold one (a read failed, or the bytes are wrong).
std::optional<HistoryEntry> HistoryEntryBefore(TextStore& store, std::int64_t position);
std::optional<HistoryEntry> HistoryEntryAt(TextStore& store, std::int64_t position);

// Closes and deletes the history file if it is still the one made.
void DeleteHistoryFile(TextStore& store);
// The shell escape lets the file go and takes it back at `path` (its name
// as the start-up directory sees it); a file that is not the one made, or
// is shorter than the history, ends the history but not the editing.
void CloseHistoryForShell(TextStore& store);
void ReopenHistoryAfterShell(TextStore& store, const std::string& path);

// Takes up a history read back from a recovery file: the history file gets
// `bytes` (its header too) and stands at `at`, which is also where the text
// is as on disk. False when the file cannot be made or written.
bool TakeUpHistory(TextStore& store, std::span<const std::uint8_t> bytes, std::int64_t at);
// Whether the records from `from` to `to` are whole steps, each a begin, its
// changes and an end, and end exactly at `to`.
bool StepsHoldTogether(TextStore& store, std::int64_t from, std::int64_t to);

}  // namespace zek
