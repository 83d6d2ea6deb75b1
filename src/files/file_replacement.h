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

#include "files/save_blocks.h"
#include "files/save_file.h"
#include "platform/file_service.h"

namespace zek {

struct Document;

struct SaveTarget {
  // The file the text goes to: the working name, or the file a link names.
  std::string path;
  std::string backup;
  // The file as it was when the save looked before writing; missing for a
  // new file.
  FileStatus file;
  // Whether a previous version would be kept: not for a name that is its
  // own backup name, nor one too long to take BAK, nor when backups are
  // turned off, nor when the user chose to go on without a backup.
  bool backupWanted = true;
  // The backup name would be longer than the directory allows.
  bool backupNameTooLong = false;
  // Whether the previous version is kept: there is one and a backup is
  // wanted.
  bool keepBackup = false;
  // Why the new version could not be made or put in place (kCannotCreate),
  // as the file service told it; kNone when nothing refused (the name is
  // taken by something that is not a file).
  FileFault fault = FileFault::kNone;
};

// The questions a save may have to ask once it has begun; each is true to
// go on.
struct SaveQuestions {
  // The previous version cannot be copied to the backup; asked before the
  // file is touched.
  std::function<bool()> goOnWithoutBackup;
  // Someone else wrote the file while this save wrote its new version;
  // asked before it is put in place.
  std::function<bool()> saveOverChange;
};

// Writes the text to target.path, keeping the previous version as said. On
// every failure the previous version is left under its name, except when a
// rewrite fails and the backup cannot be copied back (kCutShort: the
// backup then holds it).
SaveOutcome ReplaceFile(Document& document, SaveReserve& saveReserve, SaveTarget& target,
                        const SaveQuestions& ask);

}  // namespace zek
