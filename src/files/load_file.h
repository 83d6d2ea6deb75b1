#pragma once
// Loading the file named on the command line: its bytes through the load
// converter into line records, and what does not fit into the after file as
// a text stream. The file's form goes to the editor, so that saving writes
// the file back as it was read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/load_convert.h"
#include "platform/file_service.h"
#include "text/line_counts.h"
#include "text/settings.h"

namespace zek {

struct StartupPlace;
struct Document;
struct Screen;

inline constexpr char kInvalidFileNameMessage[] =
    "\x1b[1mSORRY! \x1b[0mYou entered an invalid file name, or too many files are open.\x85$";
inline constexpr char kNoReadPermissionMessage[] =
    "\x1b[1mSORRY! \x1b[0mPermission denied: the file can't be read.\x85$";
inline constexpr char kCouldNotReadMessage[] = "\x1b[1mSORRY! \x1b[0mCould not read the file.\x85$";
// Row 24 after loading a file the user may not write; saving over it asks.
inline constexpr char kReadOnlyOpenMessage[] = "\x1b[1mWARNING:\x1b[0m The file is read-only.$";
inline constexpr char kNotRegularMessage[] =
    "\x1b[1mSORRY! \x1b[0mThe file is not a regular file.\x85$";
// The file is read in blocks of 128 bytes; the fill limit is looked at after
// each. One block adds at most kMaxBlockGrowth stored bytes: each of its
// bytes at most a line end's (85h 01h and the next record's four link
// bytes; an escape is two), and what the block before left open (a CR, a
// Ctrl-Z, the first bytes of a UTF-8 character) comes out with it.
inline constexpr std::size_t kLoadBlock = 128;
inline constexpr std::size_t kMaxStoredPerByte = 6;
inline constexpr std::size_t kMaxBlockGrowth =
    kLoadBlock * kMaxStoredPerByte + kMaxHeldBytes * kMaxStoredPerTextByte;

// The remainder's holding area is written out once a block leaves more than
// 60000 bytes in the swap segment, or 4096 or more in the chunk buffer (while
// inserting, when the swap segment is busy); the writer also empties it
// whenever it is full, so it cannot overflow.
inline constexpr std::size_t kSwapFlushLevel = 60000 + 1;
inline constexpr std::size_t kChunkFlushLevel = 4096;

// An open file read as consecutive 128-byte blocks from its start (the last
// one shorter), the unit of every check the byte rules make. The file itself
// is read far ahead, so that a large file costs few system calls.
class BlockReader {
 public:
  static constexpr std::size_t kReadAhead = 0x10000;

  BlockReader(FileService& files, FileHandle file);

  // The next block; empty at the end of the file, or when the system
  // refused a read (then failed() says so).
  std::span<const std::uint8_t> Next();
  // As many whole blocks as are read ahead (the file's last one may be
  // shorter), for the part of the file where no check looks between blocks.
  std::span<const std::uint8_t> NextBlocks();
  bool failed() const { return failed_; }
  // Where in the file the next block begins: the bytes handed out so far.
  std::int64_t position() const { return readFromFile_ - static_cast<std::int64_t>(end_ - begin_); }

 private:
  void Fill();

  FileService& files_;
  FileHandle file_;
  std::vector<std::uint8_t> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  bool failed_ = false;
  std::int64_t readFromFile_ = 0;
};

// Why the named file cannot be edited, known before anything is created or
// read: it is a directory, a FIFO, a device or a socket (reading a FIFO
// would wait for a writer, a device would never end or would take the
// keys). Nothing for a regular file, a name that does not exist yet (a new
// file), or one the loader will report itself.
std::optional<std::string> NotEditableReason(FileService& files, const std::string& name);

// Takes the name from the command line (exactly as given) and reads the file
// into the line store, setting the text's form. A name that does not exist
// is a new file, which takes the form of new texts, as does no name; a file
// that cannot be opened or read ends the program.
//
// A file larger than the window is not read further at opening: the rest
// of it, up to its size at opening, becomes the after text's unread tail
// (text/unread_text.h), read through the open file as it is needed, with
// the converter that read the part in memory. Before each read the file is
// looked at: smaller than at opening, or modified with the bytes last read
// no longer the same, and the rest is not read (the text ends there, the
// user is told, and saving asks first). A file that only grew is read up to
// its size at opening.
void LoadFile(Document& document, Screen& screen, StartupPlace& startup);

// Shown on row 24 (from column 38, at most 42 cells) when the opened file
// changed while part of it was unread.
inline constexpr char kRestNotReadMessage[] =
    "\x1b[1mWARNING:\x1b[0m The file changed; rest not read.$";
// Asked before saving such a text.
inline constexpr char kRestNotReadQuestion[] =
    "\x1b[1mWARNING:\x1b[0m The text lacks the end of the file. Save anyway? $";

// Sets the tab width from the name, unless already set: 4 for a name whose
// first "." is followed by exactly C or PAS (either case), else 8.
void ChooseTabWidth(TabWidth& tabWidth, std::string_view name);

// Row 24 after start-up has drawn the screen, until the first key is done:
// the warning of a file that holds bytes the store could not keep, or of one
// the user may not write. Row 24 holds one: with both, the read-only one is
// shown first on the message screen.
void ShowLoadWarning(Document& document, Screen& screen);
// Whether start-up has a warning of the loaded text for row 24.
bool HasLoadWarning(Document& document);

// Converts the unread rest of `source` into a text stream written to
// `target` through `converter`, which goes on from where the records left
// off (a CR waiting for its LF, part of a UTF-8 character). The bytes collect in
// `holding`, written out after a block that leaves at least `flushLevel` there. Ends with the end
// mark 1Ah and leaves `target` at its start. Returns the number of bytes written. A refused or
// short write, or a refused read, ends the program. The lines written are
// counted into `lineCounts` when one is given (the after file's, or the
// spare's when the text goes there).
std::int64_t WriteRemainder(Document& document, BlockReader& source, LoadConverter& converter,
                            FileHandle target, std::span<std::uint8_t> holding,
                            std::size_t flushLevel, LineIndex* lineCounts = nullptr);

}  // namespace zek
