#pragma once
// The document: the line store and what belongs to the text it holds, its
// working file name and that file's form and identity on disk, the settings
// that shape typing, loading and saving. Every command that reads or changes the text
// takes it.
#include <string>

#include "platform/file_service.h"
#include "text/file_form.h"
#include "text/settings.h"
#include "text/text_store.h"

namespace zek {

struct Document : TextStore {
  explicit Document(FileService& files) : TextStore(files) {}

  Settings settings;

  // The working file name, shown on the status row and used by saving.
  std::string fileName;
  // The working file as it was on disk when last loaded or saved; a save
  // that finds it otherwise asks first.
  FileStatus fileOnDisk;
  // MAIN SCREEN changed the working name since: a file found under the new
  // name is not the one fileOnDisk describes, and saving asks before it
  // replaces it.
  bool renamedSinceFileRead = false;

  // What the text's bytes mean on disk: its line ends, UTF-8 or 8-bit, a
  // final Ctrl-Z. A text keeps the form of the file it was loaded from; a new
  // one takes the default form (start-up reads ZEKEOL).
  FileForm form = DefaultForm(false);
  // Loading dropped what followed the Ctrl-Z that ends a CR LF text: saving
  // would not give the file back, so it asks first. A save clears it, as the
  // file on disk then is what the text holds.
  bool lossOnLoad = false;
  // An LF text is saved with one line end after a last line that holds
  // text (a line typed at the end reaches cron, make and the shell whole):
  // a new text, or one loaded from a file that ended with a line end or was
  // empty. A file loaded without one is saved without one. CR LF texts
  // keep their last line as typed.
  bool finalLineEnd = true;
  // The loaded text's first line that begins with a space or a tab begins
  // with a tab: TAB then types a tab, as it does in a make file.
  bool textIndentsWithTabs = false;
  // The line could not take a key of the paste under way: the rest of that
  // paste is dropped, up to the key that begins the next one.
  bool pasteCutShort = false;
  // A text begun empty has taken the form of the first file inserted into
  // it; later insertions leave the form alone.
  bool formFromInsertion = false;
  // Test hooks, from the environment at start-up: ZEK_TEST_LOAD_WHOLE=1
  // converts the whole file before the first screen (as opening did before
  // the rest was read on the way), ZEK_TEST_NO_BACKGROUND=1 leaves the rest
  // unread while the editor waits for keys.
  bool loadWhole = false;
  bool noBackgroundReading = false;
};

// A safe point of a long operation: when a signal has asked the editor to
// end, it ends here. Only for points where the text is whole, or is still
// the file on disk (loading).
inline void EndIfAsked(Document& document) {
  if (document.host != nullptr) document.host->EndIfAsked();
}

}  // namespace zek
