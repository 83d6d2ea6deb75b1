#pragma once
// Saving the whole text to the working file, the previous version kept
// under the name with the extension BAK.
#include <cstddef>
#include <string>
#include <string_view>

#include "files/save_blocks.h"

namespace zek {

struct Document;
struct Screen;

inline constexpr char kSavingMessage[] = "\x1b[1m\x1b[5mSaving file. . .\x1b[0m$";
inline constexpr char kCannotCreateMessage[] =
    "\x08\x08\x08\x1b[1mWARNING:\x1b[0m Out of directory space, or invalid file name. File not "
    "saved.$";
// The new file refused for a cause the system named; the others (no room,
// a name too long or invalid) keep the message above.
inline constexpr char kNoPermissionSaveMessage[] =
    "\x1b[1mSORRY!\x1b[0m Permission denied: file not saved.\x85$";
inline constexpr char kNoDirectorySaveMessage[] =
    "\x1b[1mSORRY!\x1b[0m No such directory: file not saved.\x85$";
inline constexpr char kReadOnlyFileSystemSaveMessage[] =
    "\x1b[1mSORRY!\x1b[0m Read-only file system: file not saved.\x85$";
inline constexpr char kDiskFullMessage[] = "\x1b[1mSorry! \x1b[0m The disk ran out of space.\x85$";
inline constexpr char kCannotReadTempMessage[] =
    "\x1b[1mSORRY!\x1b[0m Can't read temp files. File not saved.\x85$";
// On row 24 beside the line and column (at most 42 cells): EXIT without a
// file name.
inline constexpr char kNoFileNameMessage[] = "\x1b[1mNo file name:\x1b[0m MAIN SCREEN names it.$";
// A rewrite in place that failed and could not be undone; the backup's name
// and ".\x85$" follow the first.
inline constexpr char kCutShortMessage[] =
    "\x1b[1mWARNING:\x1b[0m The file could not be written whole.\x85"
    "Its previous version is kept in ";
inline constexpr char kCutShortNoBackupMessage[] =
    "\x1b[1mWARNING:\x1b[0m The file could not be written whole,\x85"
    "and no backup of its previous version was made.\x85$";
// The questions before a save that would lose something, on row 24.
inline constexpr char kChangedOnDiskQuestion[] =
    "\x1b[1mWARNING:\x1b[0m Another program has changed the file. Save over it? $";
// Saving over a file the user may not write (judged by its mode bits).
inline constexpr char kReadOnlySaveQuestion[] =
    "\x1b[1mWARNING:\x1b[0m The file is read-only. Save anyway? $";
// The temporary files were found damaged: the text in hand lacks what they
// lost, and would replace the whole file.
inline constexpr char kDamagedTextQuestion[] =
    "\x1b[1mWARNING:\x1b[0m Text lost in damaged temporary files. Save anyway? $";
// Before saving over a file that stands under a name the text was given
// since it was read; the name goes between the two texts, in at most
// kFileExistsNameCells cells.
inline constexpr char kFileExistsQuestion[] = "\x1b[1mWARNING:\x1b[0m $";
inline constexpr char kFileExistsQuestionEnd[] = " exists. Replace it? $";
inline constexpr std::size_t kFileExistsNameCells = 46;
// Saved, without a backup: the name with BAK would be longer than a name
// may be.
inline constexpr char kBackupNameTooLongMessage[] =
    "\x1b[1mWARNING:\x1b[0m File saved, but no backup was made:\x85"
    "the name is too long to take the extension BAK.\x85$";
inline constexpr char kNoBackupQuestion[] =
    "\x1b[1mWARNING:\x1b[0m The previous version cannot be kept as backup. Save anyway? $";

// How a save ended.
enum class SaveOutcome {
  kSaved,
  kNoFileName,    // nothing written: the text has no name yet
  kCannotCreate,  // the new file could not be made or put in place
  kDiskFull,      // a write was refused or short, or the close failed
  kCannotReadTemp,
  kDeclined,  // nothing written: the user said no to a question
  kCutShort,  // rewritten in place, failed, and the previous version not put back
};

// EXIT: writes the text and stays in the editor.
void SaveAndStay(Document& document, Screen& screen, SaveReserve& saveReserve);
// The save itself, with its progress message and its failure messages.
// After a successful save with `quit` set the temporary files are gone and
// nothing is drawn: the caller ends the program (SaveAndQuit).
SaveOutcome SaveFile(Document& document, Screen& screen, SaveReserve& saveReserve, bool quit);

// The name of the backup: the extension of the file's own name (all that
// follows the first "." of the part after the last "/", a leading "." not
// counting) replaced by BAK, or ".BAK" appended when it has none; so
// archive.tar.gz is kept as archive.BAK.
std::string BackupName(std::string_view fileName);

}  // namespace zek
