#include "files/emergency_save.h"

#include "edit/typing.h"
#include "editor/editor.h"
#include "files/disk_form.h"
#include "files/save_blocks.h"
#include "files/saved_text.h"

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

void Discard(Editor& editor, const Created& made) {
  editor.files.Close(made.file);
  editor.files.Remove(made.name);
  editor.platform.ForgetOwnFile(OwnFile::kEmergency);
}

}  // namespace

std::vector<std::string> EmergencyNames(std::string_view fileName) {
  std::vector<std::string> names;
  for (const std::string& stem : Stems(fileName)) {
    for (int n = 0; n <= kEmergencyNumbers; ++n) names.push_back(Numbered(stem, n));
  }
  return names;
}

EmergencyOutcome SaveEmergencyCopy(Editor& editor) {
  EmergencyOutcome outcome;
  if (!editor.edit.textChanged) return outcome;
  // One try only: a fatal end on the way here must not start another.
  editor.edit.textChanged = false;
  // The readers take closed lines only.
  if (editor.edit.lineOpen) CloseLine(editor, editor);

  // The blocks first: they never fail for want of memory (the reserved ones
  // are there), and nothing is made before them.
  const SaveBuffers buffers(editor);
  const Created made = CreateEmergencyFile(editor);
  if (made.file == kNoFile) {
    outcome.kind = EmergencyOutcome::Kind::kFailed;
    return outcome;
  }
  // Should the end be cut short from here on, the signal state removes the
  // half-written file instead of leaving it to pass for the whole text.
  if (auto identity = editor.files.IdentityOfOpenFile(made.file)) {
    editor.platform.RememberOwnFile(OwnFile::kEmergency, made.name, *identity);
  }

  // A temporary file that cannot be read costs its piece, not the others.
  bool whole = true;
  BufferedWriter out(editor.files, made.file, buffers.blocks().write);
  for (auto piece : {SaveBeforeText, SaveWindowText, SaveAfterText}) {
    const SaveResult result = piece(editor, out, buffers.blocks());
    if (result == SaveResult::kWriteFailed) {
      Discard(editor, made);
      outcome.kind = EmergencyOutcome::Kind::kFailed;
      return outcome;
    }
    if (result == SaveResult::kReadFailed) whole = false;
  }
  // The copy ends as a save of the text would.
  const std::span<const std::uint8_t> final = FinalBytes(editor.form);
  if (!out.Write(final) || !out.Flush()) {
    Discard(editor, made);
    outcome.kind = EmergencyOutcome::Kind::kFailed;
    return outcome;
  }
  if (!editor.files.Close(made.file)) {
    editor.files.Remove(made.name);
    editor.platform.ForgetOwnFile(OwnFile::kEmergency);
    outcome.kind = EmergencyOutcome::Kind::kFailed;
    return outcome;
  }
  editor.platform.ForgetOwnFile(OwnFile::kEmergency);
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
