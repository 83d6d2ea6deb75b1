#pragma once
// The three temporary files that hold the text before and after the window in
// memory, the 64 KB swap segment and the chunk buffer.
//
// The files are created at start-up in the current directory, or where it
// refuses them, in the first fallback directory that takes them ($TMPDIR,
// then /tmp); each one new
// (never an existing file, never through a link at its name, mode 0600), and
// stay open for the whole run. Their names are ZEK.$$1 (the before file),
// ZEK.$$2 and ZEK.$$3 (the after file and the spare); when one of those names
// is taken (another editor at work there, or files left behind) the next
// free set of the same form is used instead, ZEK1.$$1 to ZEK1.$$3, ZEK2.$$1
// to ZEK2.$$3, and so on up to ZEK99, and the existing files are left alone.
// The editor deletes only the files it made: a name that no longer stands
// for the file that was created (removed from outside, perhaps taken by
// another editor since) is left alone.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_service.h"
#include "platform/platform.h"

namespace zek {

struct TextStore;

inline constexpr std::size_t kChunkSize = 0x1400;  // 5120: every spill and page-in
inline constexpr std::size_t kSwapSize = 0x10000;
// Ends the text in a temporary file; what follows it is never text.
inline constexpr std::uint8_t kStreamEndMark = 0x1A;
// Sets of names tried after ZEK.$$1 to ZEK.$$3: ZEK1 to ZEK99.
inline constexpr int kTempNameSets = 100;
// The last place tried for the temporary files, after $TMPDIR.
inline constexpr char kSystemTempDirectory[] = "/tmp";

struct TempFiles {
  TempFiles() = default;
  TempFiles(const TempFiles&) = delete;
  TempFiles& operator=(const TempFiles&) = delete;
  // Closes what is still open (an editor dropped by a test); the program
  // itself ends through DeleteTempFiles.
  ~TempFiles();

  // [0] the before file, [1] and [2] the two after files. A bare name lies in
  // the start-up directory; a fallback's names carry their directory, so
  // that reopening and deleting find the files where they were made.
  std::array<std::string, 3> names;
  // The names of the set without their last digit ("ZEK.$$", "DIR/ZEK1.$$"):
  // the history file and the files kept aside for it are named from it (the
  // roles' names change when a kept file takes a role again).
  std::string stem;
  std::array<FileHandle, 3> handles{kNoFile, kNoFile, kNoFile};
  // What each file was when it was made, for the check before deleting.
  std::array<std::optional<FileIdentity>, 3> identities{};
  int after = 1;  // which of [1], [2] is the after file; the other is the spare
  // Read position of the after file: the unread text starts here. Bytes
  // before it were brought in earlier and are free to be written over (a
  // spill at the end puts its chunk just before the position when it fits).
  // Every reader seeks here; the file is also left positioned here.
  std::int64_t afterPosition = 0;
  // Length of the before file: the text before the window, read back from
  // its end. It grows and shrinks by whole chunks except where a spill or a
  // page-in had to take less to keep the current line in memory or to stay
  // inside the text segment.
  std::int64_t beforeLength = 0;

  std::vector<std::uint8_t> swap;  // the swap segment, kSwapSize once obtained
  std::array<std::uint8_t, kChunkSize> chunk{};

  // The service the files were created with, so that they can be closed.
  FileService* service = nullptr;
  // Told which files are the editor's own, so that an end by signal removes
  // them and nothing else; set by the editor's core.
  Platform* ownFiles = nullptr;
  // A temporary file ended before its end mark while text was brought in:
  // the text in hand is not the whole text, and saving asks first.
  bool damaged = false;

  FileHandle before() const { return handles[0]; }
  FileHandle afterFile() const { return handles[after]; }
  FileHandle spare() const { return handles[3 - after]; }
  const std::string& afterName() const { return names[after]; }
  const std::string& spareName() const { return names[3 - after]; }
};

// Creates the three files (the after file is [1]) and obtains the swap
// segment, zeroed; in the current directory, else in the first of
// `fallbackDirectories` (empty ones skipped) that takes a whole set. Fatal
// when no directory takes one or there is no memory for the swap segment.
void CreateTempFiles(TextStore& store, const std::vector<std::string>& fallbackDirectories = {});
// Closes and deletes the files still held; each handle is forgotten before
// its file is deleted, so the fatal end of a failed deletion, which calls
// this again, finds nothing left to do. A name that stands for another file
// by now is not touched (that is no failure: there is nothing of ours left).
void DeleteTempFiles(TextStore& store);
// Whether the files are still held: the run is under way and no end has
// begun deleting them.
bool TempFilesHeld(const TempFiles& temp);

// Temporary-file operations that end the program with `message` when the
// system fails them: positioning, and writing all of `bytes` (`refused` when
// the write is refused, `cutShort` when fewer bytes are written).
void SeekTempFile(TextStore& store, FileHandle file, std::int64_t position, const char* message);
// Writes all of `bytes`; false when the system refuses or writes fewer (the
// caller takes its move back: nothing has changed yet).
bool TryWriteTempFile(TextStore& store, FileHandle file, const std::uint8_t* bytes,
                      std::size_t size);
void WriteTempFile(TextStore& store, FileHandle file, const std::uint8_t* bytes, std::size_t size,
                   const char* refused, const char* cutShort);

// The swap segment, obtained here if start-up has not done it (tests).
std::vector<std::uint8_t>& SwapBytes(TextStore& store);

// The failures of the temporary files, each shown by FatalError.
namespace temp_message {
inline constexpr char kCantCreate[] = "\x1b[1mSORRY!\x1b[0m Can't create the temporary files.\x85$";
inline constexpr char kNoMemory[] = "\x1b[1mSORRY!\x1b[0m Not enough memory.\x85$";
inline constexpr char kNotEnoughRoom[] =
    "\x1b[1mSORRY!\x1b[0m Not enough room for temporary files.\x85$";
inline constexpr char kNoMoreSpace[] =
    "\x1b[1mSORRY!\x1b[0m No more space for temporary files.\x85$";
inline constexpr char kNoDiskSpace[] = "\x1b[1mSORRY!\x1b[0m Fatal error: No more disk space.$";
inline constexpr char kCantRead[] = "\x1b[1mSORRY!\x1b[0m Can't read temp files.\x85$";
// A temporary file that cannot be positioned or cut: going on would mix
// old bytes into the text.
inline constexpr char kCantWrite[] = "\x1b[1mSORRY!\x1b[0m Can't write temp files.\x85$";
// Shown on row 24 from column 38 (at most 42 cells), not fatal: a spill that
// a full disk refused left the text whole in memory; a temporary file that
// ended before its end mark lost what followed.
inline constexpr char kFull[] = "\x1b[1mSORRY!\x1b[0m Temporary files full: save now.$";
inline constexpr char kDamaged[] = "\x1b[1mSORRY!\x1b[0m The temporary files are damaged.$";
inline constexpr char kNotDeleted[] = "\x1b[1mWARNING:\x1b[0m Temporary files not deleted.\x85$";
}  // namespace temp_message

}  // namespace zek
