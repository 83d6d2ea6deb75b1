#include "macros/macro_file.h"

#include "files/startup_place.h"
#include "macros/macro_table.h"
#include "text/document.h"

namespace zek {
namespace {

void ClearTable(MacroTable& macros) { macros.words.fill(KeyCode()); }

// A file of whole slots, one at least and no more than the table holds.
bool WholeSlots(std::size_t size) {
  return size > 0 && size <= kMacroFileSize && size % kMacroSlotBytes == 0;
}

// The name the new file is written under before it takes the macro file's
// place; a name left behind by an earlier run is not reused.
constexpr int kNewNameTries = 10;
constexpr std::uint32_t kOthersWrite = 0022;
std::string NewName(const std::string& path, int n) {
  return path + ".new" + (n == 0 ? std::string() : std::to_string(n));
}

}  // namespace

MacroFileImage MacroFileBytes(const MacroTable& macros) {
  MacroFileImage bytes{};
  for (std::size_t i = 0; i < macros.words.size(); ++i) {
    const KeyCode::Word word = macros.words[i].word();
    bytes[2 * i] = static_cast<std::uint8_t>(word & 0xFF);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(word >> 8);
  }
  return bytes;
}

MacroLoad ReadMacroFile(FileService& files, const std::string& path, MacroTable& macros) {
  ClearTable(macros);
  // The name itself is judged: a link is not followed, as another account
  // may have put it there.
  const FileStatus named = files.StatusOfName(path);
  if (named.kind == FileKind::kMissing) return MacroLoad::kNoFile;
  if (named.kind == FileKind::kSymbolicLink) return MacroLoad::kLink;
  if (!named.isRegular()) return MacroLoad::kUnreadable;
  OpenError error = OpenError::kNone;
  const FileHandle file = files.OpenRead(path, error);
  if (file == kNoFile) {
    return error == OpenError::kNotFound ? MacroLoad::kNoFile : MacroLoad::kUnreadable;
  }
  // The name may have been given to another file between the look and the
  // open; the file judged is the one open.
  MacroLoad refused = MacroLoad::kLoaded;
  if (files.IdentityOfOpenFile(file) != named.identity) refused = MacroLoad::kUnreadable;
  switch (files.TrustOfOpenFile(file)) {
    case FileTrust::kTrusted: break;
    case FileTrust::kNotRegular: refused = MacroLoad::kUnreadable; break;
    case FileTrust::kAnotherUsers: refused = MacroLoad::kNotYours; break;
    case FileTrust::kWritableByOthers: refused = MacroLoad::kOthersMayWrite; break;
  }
  if (refused != MacroLoad::kLoaded) {
    files.Close(file);
    return refused;
  }
  // One byte more than the table, to tell a longer file.
  std::array<std::uint8_t, kMacroFileSize + 1> bytes{};
  std::size_t size = 0;
  bool failed = false;
  while (size < bytes.size()) {
    const long n = files.Read(file, bytes.data() + size, bytes.size() - size);
    if (n < 0) failed = true;
    if (n <= 0) break;
    size += static_cast<std::size_t>(n);
  }
  files.Close(file);
  if (failed) return MacroLoad::kUnreadable;
  if (!WholeSlots(size)) return MacroLoad::kWrongSize;
  for (std::size_t i = 0; 2 * i + 1 < size; ++i) {
    macros.words[i] = KeyCode::FromWord(
        static_cast<KeyCode::Word>(bytes[2 * i] | (static_cast<unsigned>(bytes[2 * i + 1]) << 8)));
  }
  // Playback ends within a slot whatever the file said.
  for (int slot = 0; slot < MacroTable::kSlots; ++slot) {
    macros.words[SlotStart(slot) + MacroTable::kKeysPerSlot] = KeyCode();
  }
  return MacroLoad::kLoaded;
}

MacroSaveOutcome WriteMacroFile(FileService& files, const std::string& name,
                                const MacroFileImage& bytes) {
  // Never written through a link: the new file is made beside the name and
  // renamed over it, so that a link there is replaced, not the file it
  // leads to (which may be anyone's file).
  std::string newName;
  FileHandle file = kNoFile;
  for (int n = 0; n < kNewNameTries && file == kNoFile; ++n) {
    newName = NewName(name, n);
    file = files.CreateExclusive(newName);
    if (file == kNoFile && !files.Exists(newName)) break;  // the directory refuses
  }
  if (file == kNoFile) return MacroSaveOutcome::kCannotCreate;
  // The macro file is the user's, not a private one; but one that others
  // may write would not be loaded again.
  files.SetMode(file, files.NewFileMode() & ~kOthersWrite);
  const long written = files.Write(file, bytes.data(), bytes.size());
  const bool complete = written >= 0 && static_cast<std::size_t>(written) == bytes.size();
  const bool closed = files.Close(file);
  if (!complete || !closed) {
    files.Remove(newName);
    return MacroSaveOutcome::kDiskFull;
  }
  if (!files.Rename(newName, name)) {
    files.Remove(newName);
    return MacroSaveOutcome::kCannotCreate;
  }
  return MacroSaveOutcome::kSaved;
}

std::string MacroFilePath(const StartupPlace& startup) {
  return StartupPath(startup, kMacroFileName);
}

const char* LoadMacros(Document& document, StartupPlace& startup, MacroTable& macros) {
  switch (ReadMacroFile(document.files, MacroFilePath(startup), macros)) {
    case MacroLoad::kLoaded:
    case MacroLoad::kNoFile: return nullptr;
    case MacroLoad::kWrongSize: return macro_message::kWrongSize;
    case MacroLoad::kUnreadable: return macro_message::kUnreadable;
    case MacroLoad::kLink: return macro_message::kLink;
    case MacroLoad::kNotYours: return macro_message::kNotYours;
    case MacroLoad::kOthersMayWrite: return macro_message::kOthersMayWrite;
  }
  return nullptr;
}

}  // namespace zek
