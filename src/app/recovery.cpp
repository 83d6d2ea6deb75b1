#include "app/recovery.h"

#include <algorithm>

#include "app/editor.h"
#include "console/control_strings.h"
#include "display/message_area.h"
#include "display/redisplay.h"
#include "display/status_line.h"
#include "edit/undo.h"
#include "files/emergency_save.h"
#include "files/load_file.h"
#include "platform/process_facts.h"
#include "text/history.h"
#include "text/unread_text.h"

namespace zek {
namespace {

// The history is copied in entries of at most this many bytes.
constexpr std::int64_t kLargestCopy = 0x100000;
// The cells the name of the copy gets in a question or a message.
constexpr std::size_t kCopyNameCells = 30;

std::string StateDirectory(Editor& editor) {
  const auto state = editor.platform.Environment("XDG_STATE_HOME");
  if (state && !state->empty() && state->front() == '/') return *state + "/zek";
  const auto home = editor.platform.Environment("HOME");
  if (home && !home->empty() && home->front() == '/') return *home + "/.local/state/zek";
  return {};
}

// Beside the temporary files: their directory, or the start-up one.
std::string TempDirectory(Editor& editor) {
  const std::string& before = editor.temp.names[0];
  const std::size_t slash = before.rfind('/');
  if (slash != std::string::npos) return slash == 0 ? "/" : before.substr(0, slash);
  return editor.startupDirectory.empty() ? "." : editor.startupDirectory;
}

std::string AbsolutePath(Editor& editor) {
  const std::string& name = editor.fileName;
  if (name.empty()) return {};
  if (auto resolved = editor.files.ResolvePath(name)) return *resolved;
  if (name.front() == '/') return name;
  if (editor.startupDirectory.empty()) return {};
  return editor.startupDirectory + "/" + name;
}

RecoveredFile FactsNow(Editor& editor) {
  // The form is the whole file's: the rest of it is read first.
  BringAllUnreadIn(editor);
  RecoveredFile facts;
  facts.path = editor.recovery.path;
  facts.existed = editor.fileOnDisk.isRegular();
  if (facts.existed) {
    facts.identity = editor.fileOnDisk.identity;
    facts.size = editor.fileOnDisk.size;
    facts.modifiedNanoseconds = editor.fileOnDisk.modifiedNanoseconds;
  }
  facts.form = editor.form;
  facts.finalLineEnd = editor.finalLineEnd;
  facts.base = editor.history.savedAt;
  return facts;
}

// The same file on disk, as the recovery file describes it, and read the same way.
bool SameFileOnDisk(const RecoveredFile& a, const RecoveredFile& b) {
  return a.existed == b.existed && a.identity == b.identity && a.size == b.size &&
         a.modifiedNanoseconds == b.modifiedNanoseconds && a.form == b.form &&
         a.finalLineEnd == b.finalLineEnd;
}

bool ReadHistory(Editor& editor, std::int64_t at, std::vector<std::uint8_t>& out) {
  const FileHandle file = editor.history.handle;
  return file != kNoFile && ReadExactly(editor.files, file, at, out.data(), out.size());
}

bool CreateRecoveryFile(Editor& editor) {
  RecoveryState& r = editor.recovery;
  FileService& files = editor.files;
  r.name = RecoveryFileName(r.directory, r.path);
  const FileHandle file = files.CreateExclusive(r.name);
  if (file == kNoFile) {
    // The name is taken (a file this run may not touch) or the place refuses.
    r.name.clear();
    r.off = true;
    return false;
  }
  r.handle = file;
  r.identity = files.IdentityOfOpenFile(file);
  r.facts = FactsNow(editor);
  r.facts.run = OwnRun();
  r.copied = 0;
  r.markedDone = -1;
  const std::vector<std::uint8_t> header = RecoveryHeader(r.facts);
  if (!WriteAt(files, file, 0, header.data(), header.size())) {
    RemoveRecoveryFile(editor);
    r.off = true;
    return false;
  }
  return true;
}

// A question on row 24; BREAK answers No.
Answer Ask(Editor& editor, const char* question, const std::string& name = {},
           const char* questionEnd = nullptr) {
  Console& c = editor.console;
  OpenMessageArea(editor);
  c.PutString(vt::kInsertOff);
  c.PutString(question);
  if (questionEnd != nullptr) {
    c.PutBytes(NameInCells(name, kCopyNameCells));
    c.PutString(questionEnd);
  }
  const Answer answer = AskYesNo(editor, kCancelRules);
  c.PutString(vt::kEraseLineLeft);
  c.PutString(vt::kRestoreCursor);
  RestoreTerminalModes(editor, editor);
  ClearMessageRow(editor);
  ShowStatus(editor, editor);
  return answer;
}

const char* RefusalMessage(RecoveryRefusal refusal) {
  switch (refusal) {
    case RecoveryRefusal::kLink: return kRecoveryLinkMessage;
    case RecoveryRefusal::kNotRegular: return kRecoveryNotRegularMessage;
    case RecoveryRefusal::kAnotherUsers: return kRecoveryOtherUserMessage;
    case RecoveryRefusal::kOpenToOthers: return kRecoveryOpenMessage;
    case RecoveryRefusal::kNotRecoveryFile: return kRecoveryForeignMessage;
    case RecoveryRefusal::kOtherVersion: return kRecoveryVersionMessage;
    case RecoveryRefusal::kDamaged: return kRecoveryDamagedMessage;
    case RecoveryRefusal::kUnreadable: return kRecoveryUnreadableMessage;
    case RecoveryRefusal::kNone:
    case RecoveryRefusal::kMissing: break;
  }
  return nullptr;
}

// The steps of the image taken up and made, from the text as loaded to where
// the earlier run stood, each change only where the text holds the lines it
// replaces; a replay that fails goes back to the text as loaded.
bool Replay(Editor& editor, const RecoveryImage& image, ViewState& last) {
  History& h = editor.history;
  const std::int64_t base = image.file.base;
  if (!TakeUpHistory(editor, image.history, base) ||
      !StepsHoldTogether(editor, std::min(base, image.done), std::max(base, image.done))) {
    DropHistory(editor);
    return false;
  }
  // Each step moves the history position on, so at most this many.
  for (std::size_t steps = 0; h.done != image.done && steps < image.history.size(); ++steps) {
    if (!StepHistory(editor, h.done < image.done, true, last)) {
      ViewState ignored;
      for (std::size_t back = 0; h.done != base && back < image.history.size(); ++back) {
        if (!StepHistory(editor, h.done < base, false, ignored)) break;
      }
      return false;
    }
  }
  return h.done == image.done;
}

void ShowWithName(Editor& editor, const char* message, const std::string& name,
                  const char* messageEnd) {
  ShowStartupWarning(editor, editor, message, NameInCells(name, kCopyNameCells), messageEnd);
}

// The file changed since: the changes, where they still fit, go to a copy
// beside it; the text stays the file as loaded.
void RecoverToCopy(Editor& editor, const RecoveryImage& image, const std::string& name) {
  History& h = editor.history;
  if (editor.files.StatusOfName(name).exists()) {
    ShowWithName(editor, kRecoveredCopyExists, name, kRecoveredCopyExistsEnd);
    return;
  }
  ViewState last;
  if (!Replay(editor, image, last)) {
    DropHistory(editor);
    editor.edit.textChanged = false;
    ShowStartupWarning(editor, editor, kChangesDoNotFit);
    return;
  }
  const bool written = WriteTextToNewFile(editor, editor, editor.saveReserve, name);
  // Back to the file as loaded; the steps stay for redo.
  ViewState first;
  for (std::size_t back = 0; h.done != image.file.base && back < image.history.size(); ++back) {
    if (!StepHistory(editor, h.done < image.file.base, false, first)) break;
  }
  if (h.done != image.file.base) {
    ShowStartupWarning(editor, editor, kRecoveryFailed);
    return;
  }
  RestoreView(editor, editor, first);
  if (!written) {
    ShowWithName(editor, kRecoveredCopyExists, name, kRecoveredCopyExistsEnd);
    return;
  }
  editor.files.Remove(RecoveryFileName(editor.recovery.directory, editor.recovery.path));
  ShowWithName(editor, kRecoveredCopyMessage, name, kRecoveredCopyMessageEnd);
}

}  // namespace

void OfferRecovery(Editor& editor) {
  RecoveryState& r = editor.recovery;
  r.path = AbsolutePath(editor);
  if (r.path.empty()) return;
  r.directory = StateDirectory(editor);
  if (r.directory.empty() || !MakePrivateDirectory(r.directory))
    r.directory = TempDirectory(editor);
  const std::string name = RecoveryFileName(r.directory, r.path);
  RecoveryRead read = ReadRecoveryFile(editor.files, name);
  if (read.refusal == RecoveryRefusal::kMissing) return;
  // Whatever holds the name, this run makes no recovery file of its own.
  r.off = true;
  if (const char* refused = RefusalMessage(read.refusal)) {
    ShowStartupWarning(editor, editor, refused);
    return;
  }
  const RecoveryImage& image = read.image;
  // Another file's whose name has the same hash.
  if (image.file.path != r.path) return;
  if (RunIsAlive(image.file.run)) {
    ShowStartupWarning(editor, editor, kLiveRunMessage);
    return;
  }
  const bool unchanged = SameFileOnDisk(image.file, FactsNow(editor));
  const std::string copyName = editor.fileName + ".recovered";
  const Answer answer =
      unchanged ? Ask(editor, kRecoverQuestion)
                : Ask(editor, kRecoverChangedQuestion, copyName, kRecoverChangedQuestionEnd);
  if (answer != Answer::kYes) {
    if (Ask(editor, kDiscardQuestion) == Answer::kYes) {
      editor.files.Remove(name);
      r.off = false;
    }
    return;
  }
  if (!unchanged) {
    RecoverToCopy(editor, image, copyName);
    r.off = editor.files.StatusOfName(name).exists();
    return;
  }
  // Each change is checked against the lines it replaces here too: a replay
  // that fails goes back to the file as loaded rather than stop half-way.
  ViewState last;
  if (!Replay(editor, image, last)) {
    DropHistory(editor);
    editor.edit.textChanged = false;
    ShowStartupWarning(editor, editor, kRecoveryFailed);
    return;
  }
  RestoreView(editor, editor, last);
  // The text now holds what the file kept; this run keeps it from here on.
  editor.files.Remove(name);
  r.off = false;
  BringRecoveryUpToDate(editor, true);
}

bool RecoveryBehind(Editor& editor) {
  const RecoveryState& r = editor.recovery;
  const History& h = editor.history;
  if (r.off || r.path.empty()) return false;
  if (!editor.edit.textChanged) return r.handle != kNoFile;
  if (h.broken || h.savedAt < 0) return r.handle != kNoFile;
  return r.handle == kNoFile || r.unsynced || editor.undoRecorder.holdsOpenStep() ||
         h.end != r.copied || h.done != r.markedDone || h.cutTo < r.copied;
}

void BringRecoveryUpToDate(Editor& editor, bool sync) {
  RecoveryState& r = editor.recovery;
  History& h = editor.history;
  if (r.off || r.path.empty()) return;
  editor.undoRecorder.CloseStep(editor, editor);
  if (h.stepOpen) return;
  // Saved since, or the history no longer leads back to the file on disk.
  const bool stale = r.handle != kNoFile &&
                     !(r.facts.base == h.savedAt && SameFileOnDisk(r.facts, FactsNow(editor)));
  if (stale || !editor.edit.textChanged || h.broken || h.savedAt < 0) RemoveRecoveryFile(editor);
  if (!editor.edit.textChanged || h.broken || h.savedAt < 0) return;
  if (r.handle == kNoFile && !CreateRecoveryFile(editor)) return;
  std::vector<std::uint8_t> out;
  const std::int64_t from = std::min({r.copied, h.cutTo, h.end});
  std::vector<std::uint8_t> piece;
  for (std::int64_t at = from; at < h.end; at += static_cast<std::int64_t>(piece.size())) {
    piece.resize(static_cast<std::size_t>(std::min(kLargestCopy, h.end - at)));
    if (!ReadHistory(editor, at, piece)) {
      RemoveRecoveryFile(editor);
      r.off = true;
      return;
    }
    const auto entry = HistoryBytesEntry(at, piece);
    out.insert(out.end(), entry.begin(), entry.end());
  }
  if (!out.empty() || h.done != r.markedDone) {
    const auto mark = MarkEntry(h.done, h.end);
    out.insert(out.end(), mark.begin(), mark.end());
  }
  if (!out.empty()) {
    const std::int64_t end = editor.files.SeekEnd(r.handle);
    if (end < 0 || !WriteAt(editor.files, r.handle, end, out.data(), out.size())) {
      RemoveRecoveryFile(editor);
      r.off = true;
      return;
    }
    r.copied = h.end;
    h.cutTo = INT64_MAX;
    r.markedDone = h.done;
    r.unsynced = true;
  }
  if (sync && r.unsynced && editor.files.Sync(r.handle)) r.unsynced = false;
}

void RemoveRecoveryFile(Editor& editor) {
  RecoveryState& r = editor.recovery;
  if (r.handle != kNoFile) editor.files.Close(r.handle);
  r.handle = kNoFile;
  if (!r.name.empty()) {
    const std::optional<FileIdentity> now = editor.files.IdentityOfName(r.name);
    if (now && now == r.identity) editor.files.Remove(r.name);
  }
  r.name.clear();
  r.identity.reset();
  r.copied = 0;
  r.markedDone = -1;
  r.unsynced = false;
}

}  // namespace zek
