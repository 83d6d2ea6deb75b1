#pragma once
// Putting the new version of the working file in place. Where it keeps all
// the file is (owner, group, mode, its only name), the text is written to a
// new file beside it, which is renamed over it once complete, the previous
// version taking the backup name. Where renaming would lose something (a
// second hard link, an owner or group the new file cannot be given) or is
// impossible (a directory the editor may not write in), the previous
// version is copied to the backup and the file itself is rewritten.
#include <functional>
#include <string>

#include "files/save_file.h"
#include "platform/file_service.h"

namespace zek {

struct Editor;

struct SaveTarget {
  // The file the text goes to: the working name, or the file a link names.
  std::string path;
  std::string backup;
  // The file as it is now; missing for a new file.
  FileStatus file;
  // Whether the previous version is kept; not for a new file, nor for a
  // name that is its own backup name, nor when the user chose to go on
  // without one.
  bool keepBackup = false;
};

// Asked when the previous version cannot be copied to the backup, before the
// file is touched: true to go on without a backup.
using AskGoOnWithoutBackup = std::function<bool()>;

// Writes the text to target.path, keeping the previous version as said. On
// every failure the previous version is left under its name, except when a
// rewrite fails and the backup cannot be copied back (kCutShort: the
// backup then holds it).
SaveOutcome ReplaceFile(Editor& editor, SaveTarget& target, const AskGoOnWithoutBackup& ask);

}  // namespace zek
