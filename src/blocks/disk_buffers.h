#pragma once
// The four disk buffers: files BUFFER1.ZEK to BUFFER4.ZEK in the directory
// the editor was started in, each holding blocks in the file form of the
// text they came from (its line ends and encoding, no end byte). After DO,
// PF1 to PF4 add the block to a buffer and SHIFT PF1 to SHIFT PF4 make the
// buffer hold the block alone; CTRL INSERT inserts a buffer at the cursor.
//
// A buffer file is made new (never an existing name, never through a link)
// the first time a run uses it; only when saveBufferFiles is set does a run
// take up the buffer files an earlier run kept, and only those that are the
// user's (or root's) and that no one else may write (TrustOf): another
// account could have put a file under the name. A name that is a link, or
// anything but a regular file, is refused and never followed. Once open, a
// buffer file stays open, positioned at its end, until the program ends,
// which deletes the four files unless saveBufferFiles keeps them. A buffer
// whose file was removed or replaced during the shell escape is dropped, as
// if this run had not made it.
#include <array>
#include <string>

#include "platform/file_service.h"

namespace zek {

struct Document;
struct Screen;

inline constexpr int kDiskBufferCount = 4;

inline constexpr char kBufferCantOpenMessage[] = "\x1b[1mSORRY! \x1b[0mCan't open any more files.$";
inline constexpr char kBufferDiskFullMessage[] =
    "\x1b[1mSORRY! \x1b[0mDisk is full. Can't write to buffer.$";
inline constexpr char kBufferNotCreatedMessage[] =
    "\x1b[1mSORRY!\x1b[0m That buffer has not been created.$";
inline constexpr char kBufferNotRegularMessage[] =
    "\x1b[1mSORRY!\x1b[0m The buffer file is a link or not a regular file.$";
inline constexpr char kBufferNotYoursMessage[] =
    "\x1b[1mSORRY!\x1b[0m The buffer file is another user's; it is not used.$";
inline constexpr char kBufferOthersMayWriteMessage[] =
    "\x1b[1mSORRY!\x1b[0m Others may change the buffer file; it is not used.$";
inline constexpr char kInsertBufferPrompt[] = "\x1b[1mINSERT: Push PF1..4. \x1b[0m$";

struct DiskBuffers {
  DiskBuffers() = default;
  DiskBuffers(const DiskBuffers&) = delete;
  DiskBuffers& operator=(const DiskBuffers&) = delete;
  // Closes what is still open (an editor dropped by a test); the program
  // itself ends through RemoveBufferFiles.
  ~DiskBuffers();

  // The open file of each buffer in this run, kNoFile while it is not open.
  std::array<FileHandle, kDiskBufferCount> handles{kNoFile, kNoFile, kNoFile, kNoFile};
  // Closed around the shell escape: these are opened again afterwards, and
  // only when the name still stands for the same file.
  std::array<bool, kDiskBufferCount> reopen{};
  std::array<FileStatus, kDiskBufferCount> closedFiles{};
  // Why each buffer could not be had back after the shell escape (empty:
  // it could, or it was not open), until the user has been told.
  std::array<const char*, kDiskBufferCount> dropped{};
  // The service the files were opened with, so that they can be closed.
  FileService* service = nullptr;
};

// The name of buffer `buffer` (0 to 3): BUFFER1.ZEK to BUFFER4.ZEK.
std::string BufferFileName(int buffer);

// DO PF1 to PF4: the block added at the end of the buffer (0 to 3). The DO
// prompt is still open on row 24; the first thing done is to close it.
void AppendBlockToBuffer(Document& document, Screen& screen, DiskBuffers& buffers, int buffer);
// DO SHIFT PF1 to SHIFT PF4: the buffer emptied, then the block written.
void WriteBlockToBuffer(Document& document, Screen& screen, DiskBuffers& buffers, int buffer);
// CTRL INSERT: asks for PF1 to PF4 and inserts that buffer at the cursor.
void InsertBufferCommand(Document& document, Screen& screen, DiskBuffers& buffers);

// At every end of the program: closes the buffer files and, unless
// saveBufferFiles is set, deletes the four names where they are regular
// files (also those an earlier run left).
void RemoveBufferFiles(Document& document, DiskBuffers& buffers);
// Around the shell escape: the open buffer files closed, and opened again
// afterwards, each positioned at its end. A buffer whose file is gone, or
// is another file now (or written by someone else: a new file may get the
// old one's inode, so its size and time are compared too), or one that may
// not be used (TrustOf), is dropped:
// the edit goes on without it, and TellDroppedBuffers says so once the
// screen is the editor's again.
void CloseBufferFiles(Document& document, DiskBuffers& buffers);
void ReopenBufferFiles(Document& document, DiskBuffers& buffers);
void TellDroppedBuffers(Document& document, Screen& screen, DiskBuffers& buffers);

namespace buffer_dropped {
// Shown from column 10 after "SORRY! Disk buffer N ": 50 characters at most.
inline constexpr char kRemoved[] = "was removed during the shell escape.";
inline constexpr char kReplaced[] = "was changed or replaced during the shell escape.";
inline constexpr char kNotYours[] = "became another user's during the shell escape.";
inline constexpr char kOthersMayWrite[] = "became writable by others in the shell escape.";
inline constexpr char kCantOpen[] = "can't be opened again after the shell escape.";
}  // namespace buffer_dropped

}  // namespace zek
