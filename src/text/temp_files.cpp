/*
 * Creates, writes and deletes the temporary files behind the text store, whose TempFiles record
 * holds their handles, names and identities. CreateTempFiles tries directories and sets of names
 * until one whole set is made, and has to run before the handles are used. The identities it
 * records decide in DeleteTempFiles which names may still be removed. Most failures end in Fatal;
 * only TryWriteTempFile hands its failure back to the caller.
 */
#include "text/temp_files.h"

#include <algorithm>
#include <new>

#include "text/history.h"
#include "text/kept_files.h"
#include "text/text_store.h"

namespace zek {
namespace {

// `directory` empty: the current directory, and the bare name.
std::string TempName(const std::string& directory, int set, int role) {
  // Set 0 has no number and roles count from 0, so set 7 with role 2 gives ZEK7.$$3.
  std::string stem = set == 0 ? "ZEK" : "ZEK" + std::to_string(set);
  std::string name = stem + ".$$" + std::to_string(role + 1);
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + '/' + name;
}

enum class SetResult { kCreated, kNameTaken, kFailed };

// Creates the three files of one set of names, or none of them.
SetResult CreateSet(FileService& files, const std::string& directory, int set, TempFiles& temp) {
  std::array<FileHandle, 3> made{kNoFile, kNoFile, kNoFile};
  for (int role = 0; role < 3; ++role) {
    const std::string name = TempName(directory, set, role);
    made[role] = files.CreateExclusive(name);
    if (made[role] != kNoFile) continue;
    // Take back what this set made; the file in the way is someone else's.
    for (int undo = 0; undo < role; ++undo) {
      files.Close(made[undo]);
      files.Remove(TempName(directory, set, undo));
    }
    // The two answers steer the caller: a taken name leads to the next set in the same directory,
    // any other refusal to the next directory.
    return files.Exists(name) ? SetResult::kNameTaken : SetResult::kFailed;
  }
  // The record is filled only once all three files exist, so a set given up halfway leaves no
  // closed handle in it.
  for (int role = 0; role < 3; ++role) {
    temp.names[role] = TempName(directory, set, role);
    temp.handles[role] = made[role];
    temp.identities[role] = files.IdentityOfOpenFile(made[role]);
  }
  temp.stem = temp.names[0].substr(0, temp.names[0].size() - 1);
  return SetResult::kCreated;
}

}  // namespace

TempFiles::~TempFiles() {
  // Without a service CreateTempFiles has not run, and there is nothing to close.
  if (service == nullptr) return;
  for (FileHandle& handle : handles) {
    if (handle != kNoFile) service->Close(handle);
    handle = kNoFile;
  }
}

void CreateTempFiles(TextStore& store, const std::vector<std::string>& fallbackDirectories) {
  TempFiles& temp = store.temp;
  temp.service = &store.files;
  // The current directory first (""), then each fallback in turn.
  std::vector<std::string> directories{""};
  for (const std::string& directory : fallbackDirectories) {
    if (!directory.empty()) directories.push_back(directory);
  }
  SetResult result = SetResult::kFailed;
  for (const std::string& directory : directories) {
    // Set afresh for each directory, since the inner loop runs only while the last answer was a
    // taken name. If all 100 sets are taken, the next directory is tried as well.
    result = SetResult::kNameTaken;
    for (int set = 0; set < kTempNameSets && result == SetResult::kNameTaken; ++set) {
      result = CreateSet(store.files, directory, set, temp);
    }
    if (result == SetResult::kCreated) break;
  }
  if (result != SetResult::kCreated) Fatal(store, temp_message::kCantCreate);
  for (int role = 0; role < 3; ++role) {
    // A file whose identity could not be read is not registered here, and the comparison in
    // DeleteTempFiles leaves it in place.
    if (temp.identities[role] && temp.ownFiles != nullptr) {
      temp.ownFiles->RememberOwnFile(static_cast<OwnFile>(role), temp.names[role],
                                     *temp.identities[role]);
    }
  }
  temp.after = 1;
  temp.afterPosition = 0;
  temp.beforeLength = 0;

  try {
    temp.swap.assign(kSwapSize, 0);
  } catch (const std::bad_alloc&) {
    Fatal(store, temp_message::kNoMemory);
  }
}

bool TempFilesHeld(const TempFiles& temp) {
  return std::any_of(temp.handles.begin(), temp.handles.end(),
                     [](FileHandle handle) { return handle != kNoFile; });
}

void DeleteTempFiles(TextStore& store) {
  TempFiles& temp = store.temp;
  bool failed = false;
  DeleteHistoryFile(store);
  DeleteKeptFiles(store);
  for (int role = 0; role < 3; ++role) {
    if (temp.handles[role] == kNoFile) continue;
    store.files.Close(temp.handles[role]);
    temp.handles[role] = kNoFile;
    if (temp.ownFiles != nullptr) temp.ownFiles->ForgetOwnFile(static_cast<OwnFile>(role));
    const std::optional<FileIdentity> now = store.files.IdentityOfName(temp.names[role]);
    if (!now || now != temp.identities[role]) continue;  // gone, or someone else's now
    // A failure is only noted, so that the remaining files still get their turn; Fatal comes once,
    // after the loop, when no handle is left.
    if (!store.files.Remove(temp.names[role])) failed = true;
  }
  if (failed) Fatal(store, temp_message::kNotDeleted);
}

void SeekTempFile(TextStore& store, FileHandle file, std::int64_t position, const char* message) {
  // A seek that fails or stops at another position is fatal alike, before anything is read or
  // written at the wrong place.
  if (store.files.Seek(file, position) != position) Fatal(store, message);
}

bool TryWriteTempFile(TextStore& store, FileHandle file, const std::uint8_t* bytes,
                      std::size_t size) {
  if (size == 0) return true;
  const long written = store.files.Write(file, bytes, size);
  // The sign is tested first, because a negative result cast to an unsigned size would become a
  // huge number. Of 5120 bytes, 3000 written is a failure too, though those bytes may already be
  // in the file.
  return written >= 0 && static_cast<std::size_t>(written) == size;
}

void WriteTempFile(TextStore& store, FileHandle file, const std::uint8_t* bytes, std::size_t size,
                   const char* refused, const char* cutShort) {
  if (size == 0) return;
  const long written = store.files.Write(file, bytes, size);
  if (written < 0) Fatal(store, refused);
  if (static_cast<std::size_t>(written) != size) Fatal(store, cutShort);
}

std::vector<std::uint8_t>& SwapBytes(TextStore& store) {
  // A segment of full size is returned with its contents kept; a shorter one is replaced by zeros.
  // Callers share this one buffer, so a later use overwrites what an earlier one left.
  if (store.temp.swap.size() < kSwapSize) store.temp.swap.assign(kSwapSize, 0);
  return store.temp.swap;
}

}  // namespace zek
