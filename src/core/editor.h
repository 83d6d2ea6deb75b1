#pragma once
// The one editor: every record the program keeps for its whole run lives
// here, and every command works on it. Nothing else holds mutable state, so
// each test can build a fresh editor.
#include <cstdint>
#include <string>

#include "blocks/block_marks.h"
#include "console/console.h"
#include "core/settings.h"
#include "macros/macro_table.h"
#include "platform/file_service.h"
#include "platform/platform.h"
#include "text/edit_state.h"
#include "text/temp_files.h"
#include "text/text_segment.h"

namespace zek {

struct Editor {
  Editor(Platform& platform, Console& console, FileService& files)
      : platform(platform), console(console), files(files) {}
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  Platform& platform;
  Console& console;
  FileService& files;

  Settings settings;
  EditState edit;
  BlockMarks block;
  MacroTable macros;
  TextSegment text;
  LineTail lineTail;
  TempFiles temp;

  // The file named on the command line, as given; empty when none was.
  std::string startupName;
  // The working file name, shown on the status row and used by saving.
  std::string fileName;
  // The working file as it was on disk when last loaded or saved; a save
  // that finds it otherwise asks first.
  FileStatus fileOnDisk;
};

// The next key: from the playing macro, else from the keyboard.
KeyCode ReadKey(Editor& editor);

}  // namespace zek
