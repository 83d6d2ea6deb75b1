#pragma once
// Text the history keeps aside instead of copying it. An erase too large to
// keep as lines (F4, CTRL F4, SHIFT F4 over text outside memory) does not
// cut the temporary files that held the text it takes: each such file is
// set aside whole, a new empty file takes its role, and the part of the
// window erased with it (at most the window, some 64 KB) is written into the
// kept file after its text. Undo gives the kept file its role back; redo
// erases again and sets aside what is the file then. An insertion undone
// keeps the text it takes out in a file of its own, for redo.
//
// Kept files are made as the temporary files are (new, 0600, never through a
// link) beside them, named from the set's stem with the numbers from 5 on
// ("ZEK.$$5", "ZEK.$$6", ...; ZEK.$$4 is the history file). They are the
// platform's own files (removed at an end by signal), let go of and taken
// back across the shell escape, and deleted, each only while its name still
// stands for it, when the history drops their steps and at the end. At most
// kKeptFileSlots are kept: a new one lets the oldest go, and undo stops
// with a beep at the step that kept it.
//
// The line counts of a kept file's text go with it and come back with it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file_service.h"
#include "text/line_counts.h"

namespace zek {

struct TextStore;

enum class KeptRole : std::uint8_t {
  kBefore,    // a before file: its text [0, textEnd), then the window's part
  kAfter,     // an after file: its unread text from textStart to its end mark;
              // the window's part after the file's end
  kInserted,  // the text an insertion undone took out: [0, textEnd)
};

struct KeptFile {
  // The history record it serves (its place in the history file); -1 while
  // the command that set it aside runs.
  std::int64_t record = -1;
  KeptRole role = KeptRole::kAfter;
  int slot = 0;  // its own-file slot with the platform
  std::string name;
  FileHandle handle = kNoFile;
  std::optional<FileIdentity> identity;
  bool closedForShell = false;
  std::int64_t textStart = 0;
  std::int64_t textEnd = 0;
  LineIndex lines;
  // The part of the window erased with the text: [windowAt, windowAt +
  // windowLength) of the file; whether it reached the end of the text.
  std::int64_t windowAt = 0;
  std::int64_t windowLength = 0;
  bool windowEndsText = false;
};

struct KeptFiles {
  // A list: taking one out moves no other (nothing allocates then).
  std::list<KeptFile> files;
  // The number the next kept file's name takes after the set's stem.
  int nextNumber = 5;
  // The history's recorder asks the erase about to run to keep what it takes.
  bool keepWanted = false;
};

// The erases, asked to keep what they take: the files that held it set
// aside with the window's part written after their text, new empty files
// in their roles (the counts of those roles start empty). F4 takes the
// window from byte `column` of `record` to its end, CTRL F4 the window up
// to that byte, SHIFT F4 all of it. False, with nothing changed, when a file
// cannot be made or written; the erase then cuts the files as before.
bool KeepErasedAfter(TextStore& store, Offset record, Offset column);
bool KeepErasedBefore(TextStore& store, Offset record, Offset column);
bool KeepErasedWhole(TextStore& store);

// Whether files were set aside for the command that ran, and filing them
// under the record that now tells of it, or letting them go.
bool KeptPending(const TextStore& store);
void FileKeptUnder(TextStore& store, std::int64_t record);
void ReleasePendingKept(TextStore& store);
// The files of the records from `position` on go (their steps left the
// history).
void ReleaseKeptFrom(TextStore& store, std::int64_t position);

// The file kept for `record` in `role`; null when there is none (let go,
// or made by another run).
KeptFile* FindKept(TextStore& store, std::int64_t record, KeptRole role);
// The window's part kept in `kept`; false when it cannot be read.
bool ReadKeptWindow(TextStore& store, const KeptFile& kept, std::vector<std::uint8_t>& out);
// The same into `into` (the swap segment); its length, or kNoWindowPart.
inline constexpr std::size_t kNoWindowPart = ~std::size_t{0};
std::size_t ReadKeptWindowInto(TextStore& store, const KeptFile& kept,
                               std::span<std::uint8_t> into);
// `kept` takes its role back with its text and counts (a before file keeps
// the first `extra` bytes of what follows its text: the caller counts them;
// an after file loses what followed its end mark) and leaves the list; the
// file that had the role meanwhile is deleted.
void ReturnKeptFile(TextStore& store, KeptFile& kept, std::int64_t extra = 0);

// An insertion undone: `window` (the inserted text in memory) and then the
// first `afterBytes` of the unread after text (holding `afterLineEnds`)
// go into a new kept file for `record`; the after file is then read past
// them. False, with nothing changed, when the file cannot be made or
// written (the text is then taken out without being kept).
bool KeepInsertedText(TextStore& store, std::int64_t record, std::span<const std::uint8_t> window,
                      std::int64_t afterBytes, std::uint64_t afterLineEnds);
// Redone: the text of `kept`, then `windowRest` (the window's
// text after the insertion point, with the end mark when `endsText`), go
// in front of the after file's unread text; the kept file is deleted.
// False, with nothing changed, when a file refuses.
bool PutInsertedTextBack(TextStore& store, KeptFile& kept, std::span<const std::uint8_t> windowRest,
                         bool endsText);

// The shell escape: the kept files are closed and opened again by their
// names (`path` gives a bare name its place); one that is not the file made
// any more is let go of.
void CloseKeptFilesForShell(TextStore& store);
void ReopenKeptFilesAfterShell(TextStore& store,
                               const std::function<std::string(const std::string&)>& path);
// The end: each kept file closed and deleted while its name stands for it.
void DeleteKeptFiles(TextStore& store);

}  // namespace zek
