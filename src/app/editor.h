#pragma once
// The one editor: every record the program keeps for its whole run lives
// here, and it wires the parts together. Nothing else holds mutable state,
// so each test can build a fresh editor. Its bases are the document (the
// line store and what belongs to the text) and the screen (the console and
// row 24's state); the store reaches the editor back only through the host
// wired here, the screen reads keys through the key source wired here.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/editor_keys.h"
#include "app/recovery.h"
#include "app/store_host.h"
#include "blocks/disk_buffers.h"
#include "console/console.h"
#include "display/screen.h"
#include "edit/undo.h"
#include "files/save_blocks.h"
#include "files/startup_place.h"
#include "macros/macro_table.h"
#include "platform/file_service.h"
#include "platform/platform.h"
#include "search/search_state.h"
#include "shell/held_files.h"
#include "text/document.h"

namespace zek {

struct Editor : Document, Screen, StartupPlace {
  Editor(Platform& platform, Console& console, FileService& files)
      : Document(files), Screen(console, keys), platform(platform), storeHost(*this), keys(*this) {
    host = &storeHost;
    changeWatch = &undoRecorder;
    temp.ownFiles = &platform;
    buffers.service = &files;
  }
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  Platform& platform;

  MacroTable macros;

  EditorStoreHost storeHost;
  // The keys the screen reads: the playing macro's, else the keyboard's.
  EditorKeys keys;
  // The strings, directions and settings of search and replace.
  SearchState search;
  // The four disk buffers' open files.
  DiskBuffers buffers;

  // Writes each command's change into the history (edit/undo.h).
  UndoRecorder undoRecorder;
  // The recovery file of the unsaved changes (app/recovery.h).
  RecoveryState recovery;

  // Files the shell escape closes and opens again (shell/held_files.h).
  HeldFilesList heldFiles;

  // Memory put by at start-up for the ends of an allocation that fails:
  // the small blocks saving falls back on (files/save_blocks.h), so that the
  // emergency copy always has them, and a cushion given back to the system
  // when an allocation fails, so that the refusal of the command or the
  // fatal end still has the little it needs (lifecycle.h).
  SaveReserve saveReserve;
  std::unique_ptr<std::uint8_t[]> memoryCushion;
  // An end is under way (fatal, by signal, or chosen): an allocation that
  // fails now cannot be answered by going back to editing.
  bool ending = false;
};

// The part of the editor a command takes: the editor is its document and
// its screen; the search state, the macros and the disk buffers are members.
template <typename Part>
Part& PartOf(Editor& editor) {
  if constexpr (std::is_same_v<Part, SearchState>) {
    return editor.search;
  } else if constexpr (std::is_same_v<Part, MacroTable>) {
    return editor.macros;
  } else if constexpr (std::is_same_v<Part, DiskBuffers>) {
    return editor.buffers;
  } else if constexpr (std::is_same_v<Part, Platform>) {
    return editor.platform;
  } else if constexpr (std::is_same_v<Part, SaveReserve>) {
    return editor.saveReserve;
  } else if constexpr (std::is_same_v<Part, HeldFilesList>) {
    return editor.heldFiles;
  } else {
    return editor;
  }
}

// Runs a command that takes some of the editor's parts on the editor.
template <typename... Parts>
void RunOnParts(void (*command)(Parts&...), Editor& editor) {
  command(PartOf<Parts>(editor)...);
}

// A command of any parts as a command of the editor (the command table's
// rows hold these).
template <auto command>
void OnEditor(Editor& editor) {
  RunOnParts(command, editor);
}

}  // namespace zek
