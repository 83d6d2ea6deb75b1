#pragma once
// The four disk buffers: files BUFFER1.ZEK to BUFFER4.ZEK in the directory
// the editor was started in, each holding blocks in the file form of the
// text they came from (its line ends and encoding, no end byte). After DO,
// PF1 to PF4 add the block to a buffer and SHIFT PF1 to SHIFT PF4 make the
// buffer hold the block alone; CTRL INSERT inserts a buffer at the cursor.
//
// A buffer file is made new (never an existing name, never through a link)
// the first time a run uses it; only when saveBufferFiles is set does a run
// take up the buffer files an earlier run kept. A name that is a link, or
// anything but a regular file, is refused and never followed. Once open, a
// buffer file stays open, positioned at its end, until the program ends,
// which deletes the four files unless saveBufferFiles keeps them.
#include <array>
#include <string>

#include "platform/file_service.h"

namespace zek {

struct Editor;

inline constexpr int kDiskBufferCount = 4;

inline constexpr char kBufferCantOpenMessage[] = "\x1b[1mSORRY! \x1b[0mCan't open any more files.$";
inline constexpr char kBufferDiskFullMessage[] =
    "\x1b[1mSORRY! \x1b[0mDisk is full. Can't write to buffer.$";
inline constexpr char kBufferNotCreatedMessage[] =
    "\x1b[1mSORRY!\x1b[0m That buffer has not been created.$";
inline constexpr char kBufferNotRegularMessage[] =
    "\x1b[1mSORRY!\x1b[0m The buffer file is a link or not a regular file.$";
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
  // Closed around the shell escape: these are opened again afterwards.
  std::array<bool, kDiskBufferCount> reopen{};
  // The service the files were opened with, so that they can be closed.
  FileService* service = nullptr;
};

// The name of buffer `buffer` (0 to 3): BUFFER1.ZEK to BUFFER4.ZEK.
std::string BufferFileName(int buffer);

// DO PF1 to PF4: the block added at the end of the buffer (0 to 3). The DO
// prompt is still open on row 24; the first thing done is to close it.
void AppendBlockToBuffer(Editor& editor, int buffer);
// DO SHIFT PF1 to SHIFT PF4: the buffer emptied, then the block written.
void WriteBlockToBuffer(Editor& editor, int buffer);
// CTRL INSERT: asks for PF1 to PF4 and inserts that buffer at the cursor.
void InsertBufferCommand(Editor& editor);

// At every end of the program: closes the buffer files and, unless
// saveBufferFiles is set, deletes the four names where they are regular
// files (also those an earlier run left).
void RemoveBufferFiles(Editor& editor);
// Around the shell escape: the open buffer files closed, and opened again
// afterwards, each positioned at its end.
void CloseBufferFiles(Editor& editor);
void ReopenBufferFiles(Editor& editor);

}  // namespace zek
