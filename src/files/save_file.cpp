#include "files/save_file.h"

#include "console/control_strings.h"
#include "core/editor.h"
#include "core/lifecycle.h"
#include "core/status_line.h"
#include "display/message_area.h"
#include "display/redisplay.h"
#include "files/file_form.h"
#include "files/file_replacement.h"
#include "text/temp_files.h"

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
bool ChangedOnDisk(const Editor& editor, const FileStatus& now) {
  return now.exists() && !now.Unchanged(editor.fileOnDisk);
}

void ShowSavingMessage(Editor& editor) {
  ClearMessageArea(editor);
  editor.console.PutString(kSavingMessage);
  editor.console.Flush();
}

// Erases the progress message and puts the editing modes back.
void EndSavingMessage(Editor& editor) {
  editor.console.PutString(vt::kEraseLineLeft);
  RestoreTerminalModes(editor);
}

// A question on row 24, answered through AskYesNo; only Yes goes on. The
// question runs over the status, and the answer's echo erases the rest of
// the row, so both are drawn again; the cursor is left at the start of the
// message area as after the progress message.
bool Confirm(Editor& editor, const char* question) {
  ClearMessageArea(editor);
  editor.console.PutString(question);
  const Answer answer = AskYesNo(editor);
  ClearMessageRow(editor);
  ShowStatus(editor);
  ClearMessageArea(editor);
  return answer == Answer::kYes;
}

std::string MessageFor(SaveOutcome outcome, const SaveTarget& target) {
  switch (outcome) {
    case SaveOutcome::kCannotCreate: return kCannotCreateMessage;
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
SaveOutcome Save(Editor& editor, SaveTarget& target) {
  FileService& files = editor.files;
  if (target.file.exists() && !target.file.isRegular()) {
    ShowSavingMessage(editor);
    return SaveOutcome::kCannotCreate;
  }
  if (editor.temp.damaged && !Confirm(editor, kDamagedTextQuestion)) {
    return SaveOutcome::kDeclined;
  }
  if (editor.lossOnLoad && !Confirm(editor, kUnkeptBytesSaveQuestion)) {
    return SaveOutcome::kDeclined;
  }
  if (ChangedOnDisk(editor, target.file) && !Confirm(editor, kChangedOnDiskQuestion)) {
    return SaveOutcome::kDeclined;
  }
  target.keepBackup = target.file.exists() && target.backup != target.path;
  if (target.keepBackup && !BackupNameUsable(files, target.backup)) {
    if (!Confirm(editor, kNoBackupQuestion)) return SaveOutcome::kDeclined;
    target.keepBackup = false;
  }

  ShowSavingMessage(editor);
  const SaveOutcome outcome = ReplaceFile(editor, target, [&editor] {
    const bool goOn = Confirm(editor, kNoBackupQuestion);
    if (goOn) ShowSavingMessage(editor);
    return goOn;
  });
  // The file on disk is now what this save made of it (or, after a failure,
  // what the user agreed to save over), so the next save compares with that.
  if (outcome != SaveOutcome::kDeclined) editor.fileOnDisk = files.Status(target.path);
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

SaveOutcome SaveFile(Editor& editor, bool quit) {
  if (editor.edit.noFileName) {
    // Nothing is written; a new user learns here how the text gets a name.
    editor.console.Beep();
    ShowRowMessage(editor, kNoFileNameMessage);
    return SaveOutcome::kNoFileName;
  }
  SaveTarget target;
  target.path = SavePath(editor.files, editor.fileName);
  target.backup = BackupName(target.path);
  target.file = editor.files.Status(target.path);

  const SaveOutcome outcome = Save(editor, target);
  if (outcome == SaveOutcome::kSaved) {
    editor.edit.textChanged = false;
    // The file now holds what the text holds; the next save loses nothing.
    editor.lossOnLoad = false;
  }
  if (outcome == SaveOutcome::kSaved && quit) {
    DeleteTempFiles(editor);
    NormalExit(editor);
  }
  EndSavingMessage(editor);
  if (outcome == SaveOutcome::kSaved || outcome == SaveOutcome::kDeclined) {
    PlaceCursor(editor);
  } else {
    ShowMessageAndWait(editor, MessageFor(outcome, target));
  }
  return outcome;
}

void SaveAndStay(Editor& editor) { SaveFile(editor, false); }

void SaveAndQuit(Editor& editor) { SaveFile(editor, true); }

}  // namespace zek
