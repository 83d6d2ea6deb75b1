#pragma once
// Recovery after a run that ended without a word: while the text has unsaved
// changes, the history and what identifies the file are kept in a recovery
// file (files/recovery_file.h), brought up to date a second after the last
// key and before the shell escape; the next run on the file offers to replay
// them. A clean end removes the file.
#include <cstdint>
#include <optional>
#include <string>

#include "files/recovery_file.h"

namespace zek {

struct Editor;

struct RecoveryState {
  // Where recovery files are kept, and the edited file's absolute name;
  // empty: this run keeps none.
  std::string directory;
  std::string path;
  // This run's recovery file, once made.
  std::string name;
  FileHandle handle = kNoFile;
  std::optional<FileIdentity> identity;
  RecoveredFile facts;
  // The history bytes it holds, and the last mark it was given.
  std::int64_t copied = 0;
  std::int64_t markedDone = -1;
  // Written since it last reached the disk.
  bool unsynced = false;
  // Its name is another run's, or the file could not be made or written.
  bool off = false;
  // The main loop waits for a key: the time to bring it up to date.
  bool atKeyWait = false;
};

// Start-up, once the file is loaded: finds the recovery file of an earlier
// run on the file and asks what to do with it.
void OfferRecovery(Editor& editor);
// Whether the recovery file lags behind the text.
bool RecoveryBehind(Editor& editor);
// Writes what is new (ends a typing run first); with `sync` it is put on the
// disk too. A text without unsaved changes removes the file.
void BringRecoveryUpToDate(Editor& editor, bool sync);
// The clean ends: the file goes.
void RemoveRecoveryFile(Editor& editor);

// The texts of row 24.
inline constexpr char kRecoverQuestion[] =
    "\x1b[1mWARNING:\x1b[0m Unsaved changes of an earlier run were found. Recover them? $";
inline constexpr char kRecoverChangedQuestion[] =
    "\x1b[1mWARNING:\x1b[0m The file has changed since. Write the changes to $";
inline constexpr char kRecoverChangedQuestionEnd[] = "? $";
inline constexpr char kDiscardQuestion[] =
    "\x1b[1mWARNING:\x1b[0m The unsaved changes will be lost. Delete them? $";
inline constexpr char kRecoveredCopyMessage[] = "\x1b[1mWARNING:\x1b[0m The changes are in $";
inline constexpr char kRecoveredCopyMessageEnd[] = "; the file is as it was.$";
inline constexpr char kRecoveredCopyExists[] = "\x1b[1mSORRY!\x1b[0m $";
inline constexpr char kRecoveredCopyExistsEnd[] = " exists or can't be written.$";
inline constexpr char kChangesDoNotFit[] =
    "\x1b[1mSORRY!\x1b[0m The changes no longer fit the file; nothing was recovered.$";
inline constexpr char kRecoveryFailed[] =
    "\x1b[1mSORRY!\x1b[0m The changes could not be recovered; the text is the file.$";
inline constexpr char kLiveRunMessage[] =
    "\x1b[1mWARNING:\x1b[0m Another ZEK is editing this file; its changes are left alone.$";
inline constexpr char kRecoveryLinkMessage[] =
    "\x1b[1mWARNING:\x1b[0m The recovery file is a link; it was not used.$";
inline constexpr char kRecoveryNotRegularMessage[] =
    "\x1b[1mWARNING:\x1b[0m The recovery file is not a regular file; it was not used.$";
inline constexpr char kRecoveryOtherUserMessage[] =
    "\x1b[1mWARNING:\x1b[0m The recovery file is another user's file; it was not used.$";
inline constexpr char kRecoveryOpenMessage[] =
    "\x1b[1mWARNING:\x1b[0m Others may read the recovery file; it was not used.$";
inline constexpr char kRecoveryForeignMessage[] =
    "\x1b[1mWARNING:\x1b[0m The recovery file is not a recovery file; it was not used.$";
inline constexpr char kRecoveryVersionMessage[] =
    "\x1b[1mWARNING:\x1b[0m The recovery file is from another version; it was not used.$";
inline constexpr char kRecoveryDamagedMessage[] =
    "\x1b[1mWARNING:\x1b[0m The recovery file is damaged; it was not used.$";
inline constexpr char kRecoveryUnreadableMessage[] =
    "\x1b[1mWARNING:\x1b[0m The recovery file can't be read; it was not used.$";

}  // namespace zek
