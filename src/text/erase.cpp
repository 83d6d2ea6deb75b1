#include "text/erase.h"

#include "text/line_counts.h"
#include "text/temp_files.h"
#include "text/text_store.h"
#include "text/unread_text.h"

namespace zek {
namespace {

// A file that keeps bytes it should have lost would mix them into the text
// at the next spill, so a file that cannot be cut ends the program.
void CutToNothing(TextStore& store, FileHandle file) {
  if (file == kNoFile) return;
  if (!store.files.Truncate(file, 0)) Fatal(store, temp_message::kCantWrite);
  SeekTempFile(store, file, 0, temp_message::kCantWrite);
}

}  // namespace

void EmptyAfterFile(TextStore& store) {
  // The part of the opened file not read yet went with the rest.
  DropUnread(store);
  CutToNothing(store, store.temp.afterFile());
  store.temp.afterPosition = 0;
  ClearAfterCounts(store);
}

void EmptyBeforeFile(TextStore& store) {
  CutToNothing(store, store.temp.before());
  store.temp.beforeLength = 0;
  ClearBeforeCounts(store);
}

void EmptyTempFiles(TextStore& store) {
  EmptyBeforeFile(store);
  EmptyAfterFile(store);
  CutToNothing(store, store.temp.spare());
  store.temp.damaged = false;
  ResetLineCounts(store);
}

}  // namespace zek
