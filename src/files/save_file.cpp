#include "files/save_file.h"

#include "console/control_strings.h"
#include "display/message_area.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/status_line.h"
#include "files/file_replacement.h"
#include "files/load_file.h"
#include "files/save_blocks.h"
#include "text/document.h"
#include "text/file_form.h"
#include "text/temp_files.h"
#include "text/unread_text.h"

namespace zek {
namespace {

// Where the text goes: the working name, or, when that is a symbolic link,
// the file it leads to, so that the link stays and the file it names gets
// the new text (and its backup beside it).
std::string SavePath(FileService& files, const std::string& fileName) {
  if (files.StatusOfName(fileName).kind != FileKind::kSymbolicLink) return fileName;
  // A dangling link is replaced like a new file.
  return files.ResolvePath(fileName).value_or(fileName);
}

// Whether the backup name can take the previous version: free, or a file
// or a link that saving may replace. A directory, a FIFO or a device there
// would make the save lose the previous version without a word.
bool BackupNameUsable(FileService& files, const std::string& backup) {
  switch (files.StatusOfName(backup).kind) {
    case FileKind::kMissing:
    case FileKind::kUnreachable:  // tried, and a failure is then reported
    case FileKind::kRegular:
    case FileKind::kSymbolicLink: return true;
    case FileKind::kDirectory:
    case FileKind::kFifo:
    case FileKind::kDevice:
    case FileKind::kSocket: return false;
  }
  return false;
}

// Whether someone else has written the file since it was read or saved: a
// file now where there was none, another file under the name, or another
// size or time. A file that has gone since loses nothing by a save.
bool ChangedOnDisk(const Document& document, const FileStatus& now) {
  return now.exists() && !now.Unchanged(document.fileOnDisk);
}

// The text was given a name (MAIN SCREEN) under which stands a file other
// than the one it was read from or saved to: saving would replace that.
bool NamedOntoAnotherFile(const Document& document, const FileStatus& now) {
  return document.renamedSinceFileRead && now.exists() && !now.SameFileAs(document.fileOnDisk);
}

// Whether the backup name fits in its directory: a name of 252 bytes and
// more without an extension would be too long with ".BAK".
bool BackupNameFits(FileService& files, const std::string& backup) {
  const std::size_t slash = backup.rfind('/');
  const std::string directory =
      slash == std::string::npos ? std::string() : backup.substr(0, slash + 1);
  const std::size_t ownName = backup.size() - directory.size();
  return ownName <= files.LongestName(directory);
}

// Waits this many looks (of a few milliseconds each) for the lock another
// save holds; then the save goes on without it (the look before renaming
// still guards).
constexpr int kLockWaits = 2000;
// Times the lock is taken again when a save before it put a new file under
// the name.
constexpr int kLockTries = 20;

// The lock of the file the text replaces, held from the look at it to the
// rename: a second editor saving the same file meanwhile waits, and then
// finds the file changed. Released by closing.
class SaveLock {
 public:
  explicit SaveLock(FileService& files) : files_(files) {}
  ~SaveLock() {
    if (file_ != kNoFile) files_.Close(file_);
  }
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

  // Takes the lock of the file `path` names now. A file the editor cannot
  // open, or a file system without locks, leaves it untaken.
  void Take(Document& document, const std::string& path) {
    for (int tries = 0; tries < kLockTries; ++tries) {
      OpenError error = OpenError::kNone;
      const FileHandle file = files_.OpenRead(path, error);
      if (file == kNoFile) return;
      int waits = 0;
      const LockResult locked = files_.Lock(file, [&document, &waits] {
        EndIfAsked(document);  // nothing is written yet
        return ++waits < kLockWaits;
      });
      // The save that held the lock may have renamed its new version over
      // the name: the file locked is then the old one, which nobody saves
      // to any more.
      if (locked == LockResult::kLocked &&
          files_.StatusOfOpenFile(file).SameFileAs(files_.Status(path))) {
        file_ = file;
        return;
      }
      files_.Close(file);
      if (locked != LockResult::kLocked) return;
    }
  }

 private:
  FileService& files_;
  FileHandle file_ = kNoFile;
};

void ShowSavingMessage(Screen& screen) {
  ClearMessageArea(screen);
  screen.console.PutString(kSavingMessage);
  screen.console.Flush();
}

// Erases the progress message and puts the editing modes back.
void EndSavingMessage(Document& document, Screen& screen) {
  screen.console.PutString(vt::kEraseLineLeft);
  RestoreTerminalModes(document, screen);
}

// A question on row 24, answered through AskYesNo; only Yes goes on. The
// question runs over the status, and the answer's echo erases the rest of
// the row, so both are drawn again; the cursor is left at the start of the
// message area as after the progress message.
bool Confirm(Document& document, Screen& screen, const char* question, std::string_view name = {},
             const char* questionEnd = "$") {
  ClearMessageArea(screen);
  screen.console.PutString(question);
  // A name is sent as bytes: it may hold a "$".
  screen.console.PutBytes(name);
  screen.console.PutString(questionEnd);
  // A long question runs into the status: what is left of it goes.
  screen.console.PutString(vt::kEraseLineRight);
  const Answer answer = AskYesNo(screen);
  ClearMessageRow(screen);
  ShowStatus(document, screen);
  ClearMessageArea(screen);
  return answer == Answer::kYes;
}

const char* CannotCreateMessage(FileFault fault) {
  switch (fault) {
    case FileFault::kNoPermission: return kNoPermissionSaveMessage;
    case FileFault::kNoDirectory: return kNoDirectorySaveMessage;
    case FileFault::kReadOnlyFileSystem: return kReadOnlyFileSystemSaveMessage;
    case FileFault::kNone:
    case FileFault::kNoRoom:
    case FileFault::kOther: break;
  }
  return kCannotCreateMessage;
}

std::string MessageFor(SaveOutcome outcome, const SaveTarget& target) {
  switch (outcome) {
    case SaveOutcome::kCannotCreate: return CannotCreateMessage(target.fault);
    case SaveOutcome::kDiskFull: return kDiskFullMessage;
    case SaveOutcome::kCannotReadTemp: return kCannotReadTempMessage;
    case SaveOutcome::kCutShort:
      if (!target.keepBackup) return kCutShortNoBackupMessage;
      return std::string(kCutShortMessage) + DisplayableName(target.backup) + ".\x85$";
    case SaveOutcome::kSaved:
    case SaveOutcome::kNoFileName:
    case SaveOutcome::kDeclined: break;
  }
  return "$";
}

// The save after its questions, between the progress message and its end.
SaveOutcome Save(Document& document, Screen& screen, SaveReserve& saveReserve, SaveTarget& target) {
  FileService& files = document.files;
  if (target.file.exists() && !target.file.isRegular()) {
    ShowSavingMessage(screen);
    return SaveOutcome::kCannotCreate;
  }
  // The rest of the opened file comes in before anything is written: a
  // rewrite in place would cut the very file it is read from.
  BringAllUnreadIn(document);
  EndIfAsked(document);
  if (document.temp.damaged && !Confirm(document, screen, kDamagedTextQuestion)) {
    return SaveOutcome::kDeclined;
  }
  if (document.unread.restLost && !Confirm(document, screen, kRestNotReadQuestion)) {
    return SaveOutcome::kDeclined;
  }
  if (ReadOnlyFor(target.file, files.UserId()) &&
      !Confirm(document, screen, kReadOnlySaveQuestion)) {
    return SaveOutcome::kDeclined;
  }
  if (document.lossOnLoad && !Confirm(document, screen, kUnkeptBytesSaveQuestion)) {
    return SaveOutcome::kDeclined;
  }
  // From here to the rename the file is this save's: what it is now is
  // what is checked, and what is replaced.
  SaveLock lock(files);
  if (target.file.isRegular()) {
    lock.Take(document, target.path);
    target.file = files.Status(target.path);
  }
  if (NamedOntoAnotherFile(document, target.file)) {
    const std::string name = NameInCells(document.fileName, kFileExistsNameCells);
    if (!Confirm(document, screen, kFileExistsQuestion, name, kFileExistsQuestionEnd)) {
      return SaveOutcome::kDeclined;
    }
  } else if (ChangedOnDisk(document, target.file) &&
             !Confirm(document, screen, kChangedOnDiskQuestion)) {
    return SaveOutcome::kDeclined;
  }
  target.backupWanted = document.settings.keepBackups && target.backup != target.path;
  if (target.backupWanted && !BackupNameFits(files, target.backup)) {
    // Reported once the file is saved: the save itself loses nothing.
    target.backupWanted = false;
    target.backupNameTooLong = true;
  }
  target.keepBackup = target.file.exists() && target.backupWanted;
  if (target.keepBackup && !BackupNameUsable(files, target.backup)) {
    if (!Confirm(document, screen, kNoBackupQuestion)) return SaveOutcome::kDeclined;
    target.backupWanted = false;
    target.keepBackup = false;
  }

  ShowSavingMessage(screen);
  const auto ask = [&document, &screen](const char* question) {
    const bool goOn = Confirm(document, screen, question);
    if (goOn) ShowSavingMessage(screen);
    return goOn;
  };
  const SaveOutcome outcome =
      ReplaceFile(document, saveReserve, target,
                  {.goOnWithoutBackup = [&ask] { return ask(kNoBackupQuestion); },
                   .saveOverChange = [&ask] { return ask(kChangedOnDiskQuestion); }});
  // The file on disk is now what this save made of it (or, after a failure,
  // what the user agreed to save over), so the next save compares with that.
  if (outcome != SaveOutcome::kDeclined) {
    document.fileOnDisk = files.Status(target.path);
    document.renamedSinceFileRead = false;
  }
  return outcome;
}

}  // namespace

std::string BackupName(std::string_view fileName) {
  const std::size_t slash = fileName.rfind('/');
  const std::size_t base = slash == std::string_view::npos ? 0 : slash + 1;
  // The extension begins at the first "." of the file's own name; a leading
  // "." only marks a hidden file and begins none.
  const std::size_t dot = fileName.find('.', base + 1);
  if (dot == std::string_view::npos || base >= fileName.size())
    return std::string(fileName) + ".BAK";
  return std::string(fileName.substr(0, dot + 1)) + "BAK";
}

SaveOutcome SaveFile(Document& document, Screen& screen, SaveReserve& saveReserve, bool quit) {
  if (document.edit.noFileName) {
    // Nothing is written; a new user learns here how the text gets a name.
    screen.console.Beep();
    ShowRowMessage(screen, kNoFileNameMessage);
    return SaveOutcome::kNoFileName;
  }
  SaveTarget target;
  target.path = SavePath(document.files, document.fileName);
  target.backup = BackupName(target.path);
  target.file = document.files.Status(target.path);

  const SaveOutcome outcome = Save(document, screen, saveReserve, target);
  if (outcome == SaveOutcome::kSaved) {
    document.edit.textChanged = false;
    // The file now holds what the text holds; the next save loses nothing.
    document.lossOnLoad = false;
    document.unread.restLost = false;
  }
  // Saved, but the previous version is not kept: said before anything else.
  const bool noBackupToReport =
      outcome == SaveOutcome::kSaved && target.backupNameTooLong && target.file.exists();
  if (outcome == SaveOutcome::kSaved && quit) {
    if (noBackupToReport) ShowMessageAndWait(document, screen, kBackupNameTooLongMessage);
    DeleteTempFiles(document);
    return outcome;  // the caller ends the program
  }
  EndSavingMessage(document, screen);
  if (noBackupToReport) {
    ShowMessageAndWait(document, screen, kBackupNameTooLongMessage);
  } else if (outcome == SaveOutcome::kSaved || outcome == SaveOutcome::kDeclined) {
    PlaceCursor(document, screen);
  } else {
    ShowMessageAndWait(document, screen, MessageFor(outcome, target));
  }
  return outcome;
}

void SaveAndStay(Document& document, Screen& screen, SaveReserve& saveReserve) {
  SaveFile(document, screen, saveReserve, false);
}

}  // namespace zek
