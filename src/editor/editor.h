#pragma once
// The one editor: every record the program keeps for its whole run lives
// here, and every command works on it. Nothing else holds mutable state, so
// each test can build a fresh editor. The line store (text, editing state,
// block marks, temporary files) is its base; the store reaches the editor
// back only through the host wired here.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/store_host.h"
#include "app/typed_slots.h"
#include "blocks/disk_buffers.h"
#include "console/char_table.h"
#include "console/console.h"
#include "editor/settings.h"
#include "macros/macro_table.h"
#include "platform/file_service.h"
#include "platform/platform.h"
#include "search/search_state.h"
#include "text/file_form.h"
#include "text/text_store.h"

namespace zek {

struct Editor : TextStore {
  Editor(Platform& platform, Console& console, FileService& files)
      : TextStore(files), platform(platform), console(console), storeHost(*this) {
    host = &storeHost;
    temp.ownFiles = &platform;
    buffers.service = &files;
    // The screen shows each slot as the character this run's table holds.
    console.host().SetCharTable(&charTable);
  }
  ~Editor() { console.host().SetCharTable(nullptr); }
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  Platform& platform;
  Console& console;

  Settings settings;
  MacroTable macros;

  // The file named on the command line, as given; empty when none was.
  std::string startupName;
  // The directory the editor was started in, as an absolute path (empty
  // when the system would not say): the macro file is read and written
  // there, and the temporary files are found there again after the shell.
  std::string startupDirectory;
  // The working file name, shown on the status row and used by saving.
  std::string fileName;

  // A message standing on row 24 in place of the file name (ShowRowMessage),
  // and whether the current key has shown it; one that no key showed again
  // gives way to the status once the key is done.
  const char* rowMessage = nullptr;
  bool rowMessageKept = false;
  const char* rowMessageDrawn = nullptr;

  // The line could not take a key of the paste under way: the rest of that
  // paste is dropped, up to the key that begins the next one.
  bool pasteCutShort = false;

  // The last redisplay left rows empty whose lines were not in memory (the
  // screen's lines added up to more than the window holds); once text has
  // come in since (pageIns then), the screen is drawn again.
  bool screenShort = false;
  unsigned long pageInsWhenShown = 0;

  // Cells of row 24 the line and column display took when last drawn: a
  // line number of more than six digits widens it.
  std::size_t lineColumnCells = 26;

  EditorStoreHost storeHost;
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
  // Loading had to change bytes the store cannot keep (FormWarnings): saving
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
  // The characters this run met that the terminal's sets lack, each kept in
  // a byte of its own (a slot); read by loading, saving, the screen and the
  // keyboard.
  CharTable charTable;
  // Gives the keyboard the slots of typed characters (start-up wires it).
  TypedSlots typedSlots{*this};
  // The strings, directions and settings of search and replace.
  SearchState search;

  // A text begun empty has taken the form of the first file inserted into
  // it; later insertions leave the form alone.
  bool formFromInsertion = false;
  // The four disk buffers' open files.
  DiskBuffers buffers;

  // Files that stay open across commands, other than the temporary files
  // and the disk buffers (which the shell escape sees to itself), close
  // before the shell runs and open again after it, at their old positions. `reopen` says whether it
  // got them back; when one cannot, the files reopened so far are closed again and the editor ends.
  struct HeldFiles {
    std::function<void()> close;
    std::function<bool()> reopen;
  };
  std::vector<HeldFiles> heldFiles;

  // Memory put by at start-up for the ends of an allocation that fails:
  // the small blocks saving falls back on (files/save_blocks.h), so that the
  // emergency copy always has them, and a cushion given back to the system
  // when an allocation fails, so that the refusal of the command or the
  // fatal end still has the little it needs (lifecycle.h).
  std::vector<std::uint8_t> saveReserve;
  std::unique_ptr<std::uint8_t[]> memoryCushion;
  // An end is under way (fatal, by signal, or chosen): an allocation that
  // fails now cannot be answered by going back to editing.
  bool ending = false;
};

// `name` in the start-up directory.
inline std::string StartupPath(const Editor& editor, std::string_view name) {
  if (editor.startupDirectory.empty()) return std::string(name);
  std::string path = editor.startupDirectory;
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

// The next key: from the playing macro, else from the keyboard.
KeyCode ReadKey(Editor& editor);

}  // namespace zek
