#include "files/file_replacement.h"

#include <optional>
#include <vector>

#include "files/disk_form.h"
#include "files/save_blocks.h"
#include "files/saved_text.h"
#include "text/buffered_writer.h"
#include "text/document.h"

namespace zek {
namespace {

// Names tried for the new version beside the file.
constexpr int kNewVersionNames = 999;

std::string DirectoryPart(std::string_view fileName) {
  std::size_t slash = fileName.rfind('/');
  return slash == std::string_view::npos ? std::string()
                                         : std::string(fileName.substr(0, slash + 1));
}

// The text in file order in its form, then the form's final bytes (a
// Ctrl-Z, whose failure is not reported: the file is then only without its
// end mark). The file goes out a write block at a time.
SaveOutcome WriteText(Document& document, FileHandle file, const SaveBlocks& blocks) {
  BufferedWriter out(document.files, file, blocks.write);
  SaveConverter converter(document.form);
  for (auto piece : {SaveBeforeText, SaveWindowText, SaveAfterText}) {
    switch (piece(document, out, blocks, converter)) {
      case SaveResult::kWritten: break;
      case SaveResult::kWriteFailed: return SaveOutcome::kDiskFull;
      case SaveResult::kReadFailed: return SaveOutcome::kCannotReadTemp;
    }
  }
  out.Write(ClosingLineEnd(document.form, document.finalLineEnd, out.lastByte()));
  if (!out.Flush()) return SaveOutcome::kDiskFull;
  const std::span<const std::uint8_t> final = FinalBytes(document.form);
  if (!final.empty()) document.files.Write(file, final.data(), final.size());
  return SaveOutcome::kSaved;
}

// The text, then the data on the disk and the file closed: a failed sync or
// close can lose what was written.
SaveOutcome WriteTextAndClose(Document& document, FileHandle file, const SaveBlocks& blocks) {
  SaveOutcome written = WriteText(document, file, blocks);
  if (written == SaveOutcome::kSaved && !document.files.Sync(file))
    written = SaveOutcome::kDiskFull;
  if (!document.files.Close(file) && written == SaveOutcome::kSaved)
    written = SaveOutcome::kDiskFull;
  return written;
}

// Copies `from` (from its start) to `to` through `block`, as many bytes as
// `from` holds now: a file that grows meanwhile cannot keep the copy going.
bool CopyBytes(FileService& files, FileHandle from, FileHandle to, std::span<std::uint8_t> block) {
  const FileStatus source = files.StatusOfOpenFile(from);
  if (!source.exists() || files.Seek(from, 0) != 0) return false;
  for (std::int64_t left = source.size; left > 0;) {
    const auto want = static_cast<std::size_t>(
        std::min<std::int64_t>(left, static_cast<std::int64_t>(block.size())));
    const long n = files.Read(from, block.data(), want);
    if (n < 0) return false;
    if (n == 0) break;  // cut short meanwhile: all there is has been copied
    const auto got = std::min(static_cast<std::size_t>(n), want);
    if (files.Write(to, block.data(), got) != static_cast<long>(got)) return false;
    left -= static_cast<std::int64_t>(got);
  }
  return true;
}

// Gives an open file the owner, group and mode of `like`, each as far as
// the system allows; false when it refused any. The owner first: changing it
// clears the set-ID bits, which the mode then puts back.
bool GiveIdentity(FileService& files, FileHandle file, const FileStatus& like) {
  const FileStatus now = files.StatusOfOpenFile(file);
  const bool owned = (now.owner == like.owner && now.group == like.group) ||
                     files.SetOwner(file, like.owner, like.group);
  const bool moded = files.SetMode(file, like.mode);
  return now.exists() && owned && moded;
}

// The new version could not be made or put in place: the cause is taken
// from the service before anything is cleaned up, which could fail too.
SaveOutcome CannotCreate(FileService& files, SaveTarget& target) {
  target.fault = files.LastFault();
  return SaveOutcome::kCannotCreate;
}

struct NewVersion {
  std::string name;
  FileHandle file = kNoFile;
};

// A fresh file in the same directory (so that renaming it over the old one
// is one step), created exclusively so that nothing else is ever touched.
std::optional<NewVersion> CreateNewVersion(FileService& files, const std::string& path) {
  const std::string dir = DirectoryPart(path);
  for (int n = 1; n <= kNewVersionNames; ++n) {
    NewVersion v{dir + "ZEK.$S" + std::to_string(n)};
    v.file = files.CreateExclusive(v.name);
    if (v.file != kNoFile) return v;
    // Taken: try the next name. Anything else will not get better.
    if (!files.Exists(v.name)) return std::nullopt;
  }
  return std::nullopt;
}

void DiscardNewVersion(FileService& files, const NewVersion& v) {
  files.Close(v.file);
  files.Remove(v.name);
}

// The previous version copied to the backup name, with the file's owner,
// group and mode where the system allows (a copy that only the editor's
// user could read would still hold the text). The copy is made under a name
// of its own and renamed to the backup name only when complete, so that a
// failure leaves an older backup as it was.
bool CopyToBackup(FileService& files, FileHandle file, const SaveTarget& target,
                  std::span<std::uint8_t> block) {
  std::optional<NewVersion> copy = CreateNewVersion(files, target.path);
  if (!copy) return false;
  GiveIdentity(files, copy->file, target.file);
  bool copied = CopyBytes(files, file, copy->file, block) && files.Sync(copy->file);
  if (!files.Close(copy->file)) copied = false;
  if (copied) copied = files.Rename(copy->name, target.backup);
  if (!copied) files.Remove(copy->name);
  return copied;
}

// After a failed rewrite: the backup's bytes back into the file.
bool CopyBackFromBackup(FileService& files, const SaveTarget& target,
                        std::span<std::uint8_t> block) {
  OpenError error = OpenError::kNone;
  const FileHandle backup = files.OpenRead(target.backup, error);
  if (backup == kNoFile) return false;
  const FileHandle file = files.OpenReadWrite(target.path, error);
  bool copied = file != kNoFile && files.Truncate(file, 0) && files.Seek(file, 0) == 0 &&
                CopyBytes(files, backup, file, block) && files.Sync(file);
  if (file != kNoFile && !files.Close(file)) copied = false;
  files.Close(backup);
  return copied;
}

// Whether the file was written by someone else since the save looked at it
// (`now` is what it is at the last moment before it is replaced); the user
// then says whether to go on. Whatever is there now is what the save
// replaces and keeps as backup. A file gone meanwhile loses nothing.
bool GoOnOverWhatIsThere(SaveTarget& target, const FileStatus& now, const SaveQuestions& ask) {
  if (now.exists() && !now.Unchanged(target.file) && !ask.saveOverChange()) return false;
  target.file = now;
  target.keepBackup = now.exists() && target.backupWanted;
  return true;
}

// The file keeps its inode, and with it its owner, group, mode and every
// hard link: the previous version is copied to the backup, then the file
// is cut to nothing and written.
SaveOutcome RewriteInPlace(Document& document, SaveTarget& target, const SaveQuestions& ask,
                           const SaveBlocks& blocks) {
  FileService& files = document.files;
  OpenError error = OpenError::kNone;
  const FileHandle file = files.OpenReadWrite(target.path, error);
  if (file == kNoFile) return CannotCreate(files, target);
  if (!GoOnOverWhatIsThere(target, files.StatusOfOpenFile(file), ask)) {
    files.Close(file);
    return SaveOutcome::kDeclined;
  }

  if (target.keepBackup && !CopyToBackup(files, file, target, blocks.read)) {
    if (!ask.goOnWithoutBackup()) {
      files.Close(file);
      return SaveOutcome::kDeclined;
    }
    target.backupWanted = false;
    target.keepBackup = false;
  }
  if (files.Seek(file, 0) != 0 || !files.Truncate(file, 0)) {
    const SaveOutcome outcome = CannotCreate(files, target);
    files.Close(file);
    return outcome;  // nothing of the file has changed
  }
  // The file is empty from here until it is written: should the writing be
  // cut short by an allocation that fails, the backup goes back first.
  SaveOutcome written = SaveOutcome::kCutShort;
  try {
    written = WriteTextAndClose(document, file, blocks);
  } catch (...) {
    if (target.keepBackup) CopyBackFromBackup(files, target, blocks.read);
    throw;
  }
  if (written == SaveOutcome::kSaved) return written;
  if (target.keepBackup && CopyBackFromBackup(files, target, blocks.read)) return written;
  return SaveOutcome::kCutShort;
}

// The new version beside the file, renamed over it when complete; the file
// as it was becomes the backup. Returns nothing when this cannot keep what
// the file is, so that it is rewritten in place instead.
std::optional<SaveOutcome> ReplaceByRenaming(Document& document, SaveTarget& target,
                                             const SaveQuestions& ask, const SaveBlocks& blocks) {
  FileService& files = document.files;
  const bool replacing = target.file.exists();
  std::optional<NewVersion> v = CreateNewVersion(files, target.path);
  if (!v) {
    if (replacing) return std::nullopt;  // the directory cannot take a new file
    return CannotCreate(files, target);
  }
  if (replacing) {
    if (!GiveIdentity(files, v->file, target.file)) {
      DiscardNewVersion(files, *v);
      return std::nullopt;
    }
  } else {
    files.SetMode(v->file, files.NewFileMode());
  }

  // A new version cut short by an allocation that fails is no file to leave.
  SaveOutcome written = SaveOutcome::kCutShort;
  try {
    written = WriteTextAndClose(document, v->file, blocks);
  } catch (...) {
    DiscardNewVersion(files, *v);
    throw;
  }
  if (written != SaveOutcome::kSaved) {
    files.Remove(v->name);
    return written;
  }
  // Writing took a while; a program that does not take the lock may have
  // put its own version in place meanwhile, which the rename would lose.
  if (!GoOnOverWhatIsThere(target, files.Status(target.path), ask)) {
    files.Remove(v->name);
    return SaveOutcome::kDeclined;
  }
  // The previous version must be safe under the backup name before the new
  // one takes the file's name; when it cannot be moved, nothing is.
  if (target.keepBackup && !files.Rename(target.path, target.backup)) {
    const SaveOutcome outcome = CannotCreate(files, target);
    files.Remove(v->name);
    return outcome;
  }
  if (!files.Rename(v->name, target.path)) {
    const SaveOutcome outcome = CannotCreate(files, target);
    if (target.keepBackup) files.Rename(target.backup, target.path);
    files.Remove(v->name);
    return outcome;
  }
  return SaveOutcome::kSaved;
}

}  // namespace

SaveOutcome ReplaceFile(Document& document, SaveReserve& saveReserve, SaveTarget& target,
                        const SaveQuestions& ask) {
  // Before any file is made: the blocks are the one thing of size a save needs.
  const SaveBuffers buffers(saveReserve);
  const SaveBlocks& blocks = buffers.blocks();
  // A second name for the file would keep the old text if a new file took
  // this one.
  if (target.file.exists() && target.file.links > 1) {
    return RewriteInPlace(document, target, ask, blocks);
  }
  if (std::optional<SaveOutcome> renamed = ReplaceByRenaming(document, target, ask, blocks)) {
    return *renamed;
  }
  return RewriteInPlace(document, target, ask, blocks);
}

}  // namespace zek
