#include "text/temp_files.h"

#include <algorithm>
#include <new>

#include "core/editor.h"
#include "core/lifecycle.h"

namespace zek {
namespace {

std::string TempName(int set, int role) {
  std::string stem = set == 0 ? "ZEK" : "ZEK" + std::to_string(set);
  return stem + ".$$" + std::to_string(role + 1);
}

enum class SetResult { kCreated, kNameTaken, kFailed };

// Creates the three files of one set of names, or none of them.
SetResult CreateSet(FileService& files, int set, TempFiles& temp) {
  std::array<FileHandle, 3> made{kNoFile, kNoFile, kNoFile};
  for (int role = 0; role < 3; ++role) {
    const std::string name = TempName(set, role);
    made[role] = files.CreateExclusive(name);
    if (made[role] != kNoFile) continue;
    // Take back what this set made; the file in the way is someone else's.
    for (int undo = 0; undo < role; ++undo) {
      files.Close(made[undo]);
      files.Remove(TempName(set, undo));
    }
    return files.Exists(name) ? SetResult::kNameTaken : SetResult::kFailed;
  }
  for (int role = 0; role < 3; ++role) {
    temp.names[role] = TempName(set, role);
    temp.handles[role] = made[role];
    temp.identities[role] = files.IdentityOfOpenFile(made[role]);
  }
  return SetResult::kCreated;
}

}  // namespace

TempFiles::~TempFiles() {
  if (service == nullptr) return;
  for (FileHandle& handle : handles) {
    if (handle != kNoFile) service->Close(handle);
    handle = kNoFile;
  }
}

void CreateTempFiles(Editor& editor) {
  TempFiles& temp = editor.temp;
  temp.service = &editor.files;
  SetResult result = SetResult::kNameTaken;
  for (int set = 0; set < kTempNameSets && result == SetResult::kNameTaken; ++set) {
    result = CreateSet(editor.files, set, temp);
  }
  if (result != SetResult::kCreated) FatalError(editor, temp_message::kCantCreate);
  for (int role = 0; role < 3; ++role) {
    if (temp.identities[role]) {
      editor.platform.RememberOwnFile(static_cast<OwnFile>(role), temp.names[role],
                                      *temp.identities[role]);
    }
  }
  temp.after = 1;
  temp.afterPosition = 0;
  temp.beforeLength = 0;

  try {
    temp.swap.assign(kSwapSize, 0);
  } catch (const std::bad_alloc&) {
    FatalError(editor, temp_message::kNoMemory);
  }
}

bool TempFilesHeld(const TempFiles& temp) {
  return std::any_of(temp.handles.begin(), temp.handles.end(),
                     [](FileHandle handle) { return handle != kNoFile; });
}

void DeleteTempFiles(Editor& editor) {
  TempFiles& temp = editor.temp;
  bool failed = false;
  for (int role = 0; role < 3; ++role) {
    if (temp.handles[role] == kNoFile) continue;
    editor.files.Close(temp.handles[role]);
    temp.handles[role] = kNoFile;
    editor.platform.ForgetOwnFile(static_cast<OwnFile>(role));
    const std::optional<FileIdentity> now = editor.files.IdentityOfName(temp.names[role]);
    if (!now || now != temp.identities[role]) continue;  // gone, or someone else's now
    if (!editor.files.Remove(temp.names[role])) failed = true;
  }
  if (failed) FatalError(editor, temp_message::kNotDeleted);
}

void SeekTempFile(Editor& editor, FileHandle file, std::int64_t position, const char* message) {
  if (editor.files.Seek(file, position) != position) FatalError(editor, message);
}

void WriteTempFile(Editor& editor, FileHandle file, const std::uint8_t* bytes, std::size_t size,
                   const char* refused, const char* cutShort) {
  if (size == 0) return;
  const long written = editor.files.Write(file, bytes, size);
  if (written < 0) FatalError(editor, refused);
  if (static_cast<std::size_t>(written) != size) FatalError(editor, cutShort);
}

std::vector<std::uint8_t>& SwapBytes(Editor& editor) {
  if (editor.temp.swap.size() < kSwapSize) editor.temp.swap.assign(kSwapSize, 0);
  return editor.temp.swap;
}

}  // namespace zek
