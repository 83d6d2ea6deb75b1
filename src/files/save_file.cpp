#include "files/save_file.h"

#include <optional>

#include "console/control_strings.h"
#include "console/message_area.h"
#include "core/editor.h"
#include "core/lifecycle.h"
#include "core/status_line.h"
#include "display/redisplay.h"
#include "text/temp_files.h"
#include "text/text_reader.h"

namespace zek {
namespace {

// The new version is written under a name of its own in the file's
// directory and put in place only when all of it is safely out, so that
// whatever fails, the previous version is still there under its name.
constexpr int kNewVersionNames = 999;

std::string DirectoryPart(std::string_view fileName) {
  std::size_t slash = fileName.rfind('/');
  return slash == std::string_view::npos ? std::string()
                                         : std::string(fileName.substr(0, slash + 1));
}

// The permissions: a replaced file keeps its own, so that a chmod survives
// a save; a new file gets what the umask allows.
struct Permissions {
  bool isDirectory = false;
  std::uint32_t mode = 0;
};

Permissions PermissionsFor(FileService& files, const std::string& fileName) {
  Permissions p;
  const FileIdentity file = files.Identify(fileName);
  if (file.exists()) {
    p.isDirectory = file.kind == FileKind::kDirectory;
    p.mode = file.mode;
  } else {
    p.mode = files.NewFileMode();
  }
  return p;
}

struct NewVersion {
  std::string name;
  FileHandle file = kNoFile;
};

// A fresh file in the same directory (so that renaming it over the old one
// is one step), created exclusively so that nothing else is ever touched.
std::optional<NewVersion> CreateNewVersion(Editor& editor, const std::string& path) {
  const std::string dir = DirectoryPart(path);
  for (int n = 1; n <= kNewVersionNames; ++n) {
    NewVersion v{dir + "ZEK.$S" + std::to_string(n)};
    v.file = editor.files.CreateExclusive(v.name);
    if (v.file != kNoFile) return v;
    // Taken: try the next name. Anything else will not get better.
    if (!editor.files.Exists(v.name)) return std::nullopt;
  }
  return std::nullopt;
}

void DiscardNewVersion(Editor& editor, const NewVersion& v) {
  editor.files.Close(v.file);
  editor.files.Remove(v.name);
}

// The text in file order, then one Ctrl-Z (whose failure is not reported:
// the file is then only without its end mark).
SaveOutcome WriteText(Editor& editor, FileHandle file) {
  BufferedWriter out(editor.files, file);
  for (auto piece : {SaveBeforeText, SaveWindowText, SaveAfterText}) {
    switch (piece(editor, out)) {
      case SaveResult::kWritten: break;
      case SaveResult::kWriteFailed: return SaveOutcome::kDiskFull;
      case SaveResult::kReadFailed: return SaveOutcome::kCannotReadTemp;
    }
  }
  if (!out.Flush()) return SaveOutcome::kDiskFull;
  const std::uint8_t endMark = kStreamEndMark;
  editor.files.Write(file, &endMark, 1);
  return SaveOutcome::kSaved;
}

// Puts the previous version back under the working name after a failed
// replacement, and removes the new version.
void RestoreFromBackup(Editor& editor, const std::string& path, const std::string& backup,
                       bool oldMoved, const NewVersion& v) {
  if (oldMoved) editor.files.Rename(backup, path);
  editor.files.Remove(v.name);
}

// Where the text goes: the working name, or, when that is a symbolic link,
// the file it leads to, so that the link stays and the file it names gets
// the new text (and its backup beside it).
std::string SavePath(FileService& files, const std::string& fileName) {
  if (files.IdentifyName(fileName).kind != FileKind::kSymbolicLink) return fileName;
  // A dangling link is replaced like a new file.
  return files.ResolvePath(fileName).value_or(fileName);
}

SaveOutcome WriteNewVersion(Editor& editor) {
  FileService& files = editor.files;
  const std::string path = SavePath(files, editor.fileName);
  const Permissions permissions = PermissionsFor(files, path);
  if (permissions.isDirectory) return SaveOutcome::kCannotCreate;

  std::optional<NewVersion> v = CreateNewVersion(editor, path);
  if (!v) return SaveOutcome::kCannotCreate;

  SaveOutcome written = WriteText(editor, v->file);
  if (written != SaveOutcome::kSaved) {
    DiscardNewVersion(editor, *v);
    return written;
  }
  files.SetMode(v->file, permissions.mode);
  // A failed close can lose what was written.
  if (!files.Close(v->file)) {
    files.Remove(v->name);
    return SaveOutcome::kDiskFull;
  }

  // The file as it is on disk becomes the backup (replacing the old one);
  // a file whose own name is its backup name is simply replaced. A new file
  // has no backup.
  const std::string backup = BackupName(path);
  bool oldMoved = false;
  if (backup != path && files.Exists(path)) {
    oldMoved = files.Rename(path, backup);
  }
  if (!files.Rename(v->name, path)) {
    RestoreFromBackup(editor, path, backup, oldMoved, *v);
    return SaveOutcome::kCannotCreate;
  }
  return SaveOutcome::kSaved;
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

const char* MessageFor(SaveOutcome outcome) {
  switch (outcome) {
    case SaveOutcome::kCannotCreate: return kCannotCreateMessage;
    case SaveOutcome::kDiskFull: return kDiskFullMessage;
    case SaveOutcome::kCannotReadTemp: return kCannotReadTempMessage;
    case SaveOutcome::kSaved:
    case SaveOutcome::kNoFileName: break;
  }
  return nullptr;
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
    editor.console.Beep();
    return SaveOutcome::kNoFileName;
  }
  ShowSavingMessage(editor);
  const SaveOutcome outcome = WriteNewVersion(editor);
  if (outcome != SaveOutcome::kSaved) {
    EndSavingMessage(editor);
    ShowMessageAndWait(editor, MessageFor(outcome));
    return outcome;
  }
  if (quit) {
    DeleteTempFiles(editor);
    NormalExit(editor);
  }
  EndSavingMessage(editor);
  PlaceCursor(editor);
  return outcome;
}

void SaveAndStay(Editor& editor) { SaveFile(editor, false); }

void SaveAndQuit(Editor& editor) { SaveFile(editor, true); }

}  // namespace zek
