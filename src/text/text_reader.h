#pragma once
// Reading the whole text in file order without building records: the before
// file, the window in memory and the unread part of the after file. The
// readers hand out raw text-stream blocks; saving turns them into the file
// form and writes them, and printing and searching can take the same blocks.
// Nothing here changes the text, and each temporary file is left positioned
// as it was found.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/file_service.h"
#include "text/buffered_writer.h"
#include "text/temp_files.h"
#include "text/text_segment.h"

namespace zek {

struct TextStore;
class SwapLease;

// The largest block read from a temporary file at one time.
inline constexpr std::size_t kTransferBlock = 0xFFFF;

// The file form of a text stream (ToDiskForm), converted piece by piece:
// each line end mark becomes CR LF, record ends vanish, the first end mark
// ends the text and every other byte stays itself. A line end cut between
// two blocks (85h ending one, its 01h opening the next) comes out once.
class DiskForm {
 public:
  // Hands the file form of `stream` to `emit` as runs of bytes. Returns
  // false once the end mark has been met (now or before).
  template <typename Emit>
  bool Convert(std::span<const std::uint8_t> stream, Emit&& emit) {
    static constexpr std::uint8_t kCrLf[] = {0x0D, 0x0A};
    if (ended_) return false;
    std::size_t run = 0;
    for (std::size_t i = 0; i < stream.size(); ++i) {
      const std::uint8_t b = stream[i];
      if (b != kLineEndMark && b != kRecordEnd && b != kStreamEndMark) continue;
      if (i > run) emit(stream.subspan(run, i - run));
      run = i + 1;
      if (b == kStreamEndMark) {
        ended_ = true;
        return false;
      }
      if (b == kLineEndMark) emit(std::span<const std::uint8_t>(kCrLf));
    }
    if (stream.size() > run) emit(stream.subspan(run));
    return true;
  }
  bool ended() const { return ended_; }

 private:
  bool ended_ = false;
};

// The file form of one whole piece.
std::string ToDiskForm(std::span<const std::uint8_t> stream);

// How reading a piece ended: all of it handed out, stopped by the visitor,
// a read that the system refused, a file that ends before its text does
// (cut from outside: damage, never the end of the text), or stopped between
// two blocks because a signal asked the editor to end.
enum class PieceRead { kComplete, kStopped, kReadFailed, kDamaged, kEndRequested };

// Gets each block of a piece in turn; returns false to stop.
using BlockVisitor = std::function<bool(std::span<const std::uint8_t>)>;

// The before file's text (its first beforeLength bytes), in blocks through
// the swap segment; left positioned at its end, where spills append. Fewer
// bytes than that is damage.
PieceRead ReadBeforeText(TextStore& store, const BlockVisitor& visit);
// The after file from its read position to its physical end (the text ends
// at the first end mark; only further end marks follow it); left at its
// read position. A file that ends before an end mark is damage.
PieceRead ReadAfterText(TextStore& store, const BlockVisitor& visit);

// The window's text as a text stream in the swap segment: every record
// from the first in memory to the last with its text, line end mark and
// record end, except a first record holding only its record end (the end of
// a line end that lies in the before file, or the empty text), which adds
// nothing. The line must be closed.
std::span<const std::uint8_t> GatherWindow(TextStore& store, SwapLease& swap);

// How saving a piece went.
enum class SaveResult { kWritten, kWriteFailed, kReadFailed };

// Each piece appended in file form to `out`: a write refused or short, or a
// temporary file that could not be read, is reported and ends the piece. A
// damaged temporary file, and a save stopped because the editor is to end,
// are reported as kReadFailed too: either way the text in hand is not the
// whole text, and it must not replace the user's file.
SaveResult SaveBeforeText(TextStore& store, BufferedWriter& out);
SaveResult SaveWindowText(TextStore& store, BufferedWriter& out);
SaveResult SaveAfterText(TextStore& store, BufferedWriter& out);

}  // namespace zek
