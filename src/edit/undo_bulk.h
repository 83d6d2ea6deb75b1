#pragma once
// The history's large changes (BulkChange, text/history.h): the erases and
// the insertions whose lines are more than a change keeps. An erase keeps
// the temporary files that held its text aside (text/kept_files.h) and undo
// gives them back; an insertion is undone by taking its text out of the
// window and the after file in bulk (the after file read past it), kept
// aside for redo. Nothing the erase took is copied into the history.
#include <cstdint>
#include <optional>

#include "text/history.h"

namespace zek {

struct Document;
struct Screen;

// What the recorder follows of a large change while its command runs.
struct BulkCapture {
  // An erase runs that keeps aside what it takes.
  bool erase = false;
  // An insertion runs.
  bool insertion = false;
  BulkChange change;
  // The text's size before the insertion: its text-stream bytes and line
  // end marks.
  std::uint64_t bytesBefore = 0;
  std::uint64_t lineEndsBefore = 0;
};

// Before an erase whose lines are too many to read: the line is closed, the
// erase is asked to keep its files aside, and its place noted. False when
// the history cannot follow it so (no history file, no line counts).
bool BeginBulkErase(Document& document, Screen& screen, BulkKind kind, BulkCapture& capture);
// Before an insertion: the line closed, its place and the text's size noted.
void NoteInsertion(Document& document, Screen& screen, BulkCapture& capture);
// After it: the change, from the text's size now; nullopt when the sizes do
// not tell it (no counts, nothing inserted).
std::optional<BulkChange> InsertionMade(Document& document, const BulkCapture& capture);

// Undoes (`forward` false) or redoes the bulk record that starts at
// `record` in the history file, without drawing. False when it cannot be
// made; the text is then as it was.
bool ApplyBulk(Document& document, const BulkChange& change, std::int64_t record, bool forward);
// Whether every bulk record of the step that begins (`forward`) or ends at
// `position` has the kept files it needs: undo stops with a beep at a step
// whose files were let go of, or made by another run.
bool StepCanBeTaken(Document& document, std::int64_t position, bool forward);

}  // namespace zek
