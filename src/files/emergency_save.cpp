#include "files/emergency_save.h"

#include "display/screen.h"
#include "edit/typing.h"
#include "files/disk_form.h"
#include "files/save_blocks.h"
#include "files/saved_text.h"
#include "platform/platform.h"
#include "text/document.h"

namespace zek {
namespace {

std::vector<std::string> Stems(std::string_view fileName) {
  std::vector<std::string> stems;
  if (!fileName.empty()) stems.push_back(std::string(fileName) + ".save");
  stems.push_back("ZEK.save");
  return stems;
}

std::string Numbered(const std::string& stem, int n) {
  return n == 0 ? stem : stem + "." + std::to_string(n);
}

struct Created {
  std::string name;
  FileHandle file = kNoFile;
};

// The first free name; a directory that refuses a name that is not taken
// will refuse the rest of its names too, so the next place is tried.
Created CreateEmergencyFile(Document& document) {
  FileService& files = document.files;
  for (const std::string& stem : Stems(document.fileName)) {
    for (int n = 0; n <= kEmergencyNumbers; ++n) {
      const std::string name = Numbered(stem, n);
      FileHandle file = files.CreateExclusive(name);
      if (file != kNoFile) return {name, file};
      if (!files.Exists(name)) break;
    }
  }
  return {};
}

void Discard(Document& document, Platform& platform, const Created& made) {
  document.files.Close(made.file);
  document.files.Remove(made.name);
  platform.ForgetOwnFile(OwnFile::kEmergency);
}

// The whole text into `file`, ended as a save ends it. A temporary file that
// cannot be read costs its piece, not the others (kReadFailed).
SaveResult WriteWholeText(Document& document, FileHandle file, const SaveBuffers& buffers) {
  // A temporary file that cannot be read costs its piece, not the others;
  // one converter serves the three, so an escape cut at a seam comes out whole.
  bool whole = true;
  BufferedWriter out(document.files, file, buffers.blocks().write);
  SaveConverter converter(document.form);
  for (auto piece : {SaveBeforeText, SaveWindowText, SaveAfterText}) {
    const SaveResult result = piece(document, out, buffers.blocks(), converter);
    if (result == SaveResult::kWriteFailed) return result;
    if (result == SaveResult::kReadFailed) whole = false;
  }
  const std::span<const std::uint8_t> final = FinalBytes(document.form);
  if (!out.Write(ClosingLineEnd(document.form, document.finalLineEnd, out.lastByte())) ||
      !out.Write(final) || !out.Flush()) {
    return SaveResult::kWriteFailed;
  }
  return whole ? SaveResult::kWritten : SaveResult::kReadFailed;
}

}  // namespace

bool WriteTextToNewFile(Document& document, Screen& screen, SaveReserve& saveReserve,
                        const std::string& name) {
  if (document.edit.lineOpen) CloseLine(document, screen);
  const SaveBuffers buffers(saveReserve);
  FileService& files = document.files;
  const FileHandle file = files.CreateExclusive(name);
  if (file == kNoFile) return false;
  const bool written = WriteWholeText(document, file, buffers) == SaveResult::kWritten;
  if (!files.Close(file) || !written) {
    files.Remove(name);
    return false;
  }
  return true;
}

std::vector<std::string> EmergencyNames(std::string_view fileName) {
  std::vector<std::string> names;
  for (const std::string& stem : Stems(fileName)) {
    for (int n = 0; n <= kEmergencyNumbers; ++n) names.push_back(Numbered(stem, n));
  }
  return names;
}

std::string FirstEmergencyName(std::string_view fileName) {
  if (fileName.empty()) return {};
  return Stems(fileName).front();
}

bool EmergencyCopyIsNewer(FileService& files, std::string_view fileName, const FileStatus& file) {
  const std::string copyName = FirstEmergencyName(fileName);
  if (copyName.empty() || !file.isRegular()) return false;
  const FileStatus copy = files.Status(copyName);
  return copy.isRegular() && copy.modifiedNanoseconds > file.modifiedNanoseconds;
}

EmergencyOutcome SaveEmergencyCopy(Document& document, Screen& screen, SaveReserve& saveReserve,
                                   Platform& platform) {
  EmergencyOutcome outcome;
  if (!document.edit.textChanged) return outcome;
  // One try only: a fatal end on the way here must not start another.
  document.edit.textChanged = false;
  // The readers take closed lines only.
  if (document.edit.lineOpen) CloseLine(document, screen);

  // The blocks first: they never fail for want of memory (the reserved ones
  // are there), and nothing is made before them.
  const SaveBuffers buffers(saveReserve);
  const Created made = CreateEmergencyFile(document);
  if (made.file == kNoFile) {
    outcome.kind = EmergencyOutcome::Kind::kFailed;
    return outcome;
  }
  // Should the end be cut short from here on, the signal state removes the
  // half-written file instead of leaving it to pass for the whole text.
  if (auto identity = document.files.IdentityOfOpenFile(made.file)) {
    platform.RememberOwnFile(OwnFile::kEmergency, made.name, *identity);
  }

  const SaveResult written = WriteWholeText(document, made.file, buffers);
  if (written == SaveResult::kWriteFailed) {
    Discard(document, platform, made);
    outcome.kind = EmergencyOutcome::Kind::kFailed;
    return outcome;
  }
  const bool whole = written == SaveResult::kWritten;
  if (!document.files.Close(made.file)) {
    document.files.Remove(made.name);
    platform.ForgetOwnFile(OwnFile::kEmergency);
    outcome.kind = EmergencyOutcome::Kind::kFailed;
    return outcome;
  }
  platform.ForgetOwnFile(OwnFile::kEmergency);
  outcome.kind = whole ? EmergencyOutcome::Kind::kSaved : EmergencyOutcome::Kind::kPartlySaved;
  outcome.name = made.name;
  return outcome;
}

std::string EmergencyNote(const EmergencyOutcome& outcome) {
  switch (outcome.kind) {
    case EmergencyOutcome::Kind::kNotNeeded:
      return "the text was not saved (it had no unsaved changes)";
    case EmergencyOutcome::Kind::kSaved: return "the text was saved in " + outcome.name;
    case EmergencyOutcome::Kind::kPartlySaved:
      return "the temporary files could not all be read; what could be read of the text was "
             "saved in " +
             outcome.name;
    case EmergencyOutcome::Kind::kFailed:
      return "the text was not saved: no emergency file could be written";
  }
  return {};
}

}  // namespace zek
