#pragma once
// What the line store asks of the layers above it. The store moves text
// between memory and the temporary files; while it does, the user is told
// (the busy message, the block warning), an open line has to be closed
// first, and a failing file ends the program. Those are matters of the
// editor, not of the store, so the store reaches them only through this
// interface, which the editor's core provides. None of them may page in,
// spill or redraw: the store is in the middle of a move when it asks.
#include <string_view>

namespace zek {

class StoreHost {
 public:
  virtual ~StoreHost() = default;

  // The busy message on row 24 while text moves.
  virtual void ShowBusy() = 0;
  // Text moves (each page-in, MakeRoom and bulk move), whether or not the
  // busy message shows for it: a test's bound on the work of one key counts
  // these.
  virtual void TextMoved() {}
  // The busy message gone again; `placeCursor` puts the cursor back at its
  // editing position rather than where the message found it.
  virtual void EndBusy(bool placeCursor) = 0;
  // Closes the open line, without checking the capacity: the store is
  // making room already.
  virtual void CloseOpenLine() = 0;
  // The block un-defined because one of its lines has to leave memory, and
  // the user told, with a key awaited. The text area is left cleared; the
  // store asks for a repaint once its move is over.
  virtual void WarnBlockUndefined() = 0;
  // A failure of the temporary files: the end of the program.
  [[noreturn]] virtual void Fatal(std::string_view message) = 0;
  // Whether a signal has asked the editor to end: long reads of the
  // temporary files stop between blocks, where nothing has changed yet.
  virtual bool EndRequested() { return false; }
  // A safe point of a long operation above the store (loading, inserting,
  // saving): when a signal has asked the editor to end, it ends here.
  virtual void EndIfAsked() {}
  // A temporary file took fewer bytes than it was given (its disk is full):
  // the text moved nowhere and stays whole in memory, but no room could be
  // made. The user is told, and can still save.
  virtual void TempFilesFull() {}
  // A temporary file ended before its end mark: what followed is gone. The
  // user is told, and saving asks before it writes the text over the file.
  virtual void TempFilesDamaged() {}
  // The opened file changed (or could not be read) while part of it was
  // still unread: the text ends where reading stopped. The user is told at
  // once, and saving asks first.
  virtual void UnreadTextLost() {}
  // The rest of the opened file, read on the way, held bytes the store
  // cannot keep (text after the Ctrl-Z that ends a CR LF text): the warning
  // opening gives for them, now.
  virtual void UnkeptBytesFound() {}
};

}  // namespace zek
