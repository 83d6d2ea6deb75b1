#pragma once
// Reading the whole text in file order without building records: the before
// file, the window in memory and the unread part of the after file. The
// readers hand out raw text-stream blocks; saving (files/) turns them into
// the file's form and writes them, and printing and searching can take the
// same blocks.
// Nothing here changes the text, and each temporary file is left positioned
// as it was found.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/file_service.h"
#include "text/temp_files.h"
#include "text/text_segment.h"

namespace zek {

struct TextStore;
class SwapLease;

// The largest block read from a temporary file at one time.
inline constexpr std::size_t kTransferBlock = 0xFFFF;

// How reading a piece ended: all of it handed out, stopped by the visitor,
// a read that the system refused, a file that ends before its text does
// (cut from outside: damage, never the end of the text), or stopped between
// two blocks because a signal asked the editor to end.
enum class PieceRead { kComplete, kStopped, kReadFailed, kDamaged, kEndRequested };

// Gets each block of a piece in turn; returns false to stop.
using BlockVisitor = std::function<bool(std::span<const std::uint8_t>)>;

// The before file's text (its first beforeLength bytes), in blocks through
// the swap segment, or through `blocks` when the caller has a buffer of its
// own (larger blocks, fewer reads); left positioned at its end, where spills
// append. Fewer bytes than that is damage.
PieceRead ReadBeforeText(TextStore& store, const BlockVisitor& visit,
                         std::span<std::uint8_t> blocks = {});
// The after file from its read position to its physical end (the text ends
// at the first end mark; only further end marks follow it), in blocks as
// above; left at its read position. A file that ends before an end mark is
// damage.
PieceRead ReadAfterText(TextStore& store, const BlockVisitor& visit,
                        std::span<std::uint8_t> blocks = {});

// The lines that follow the window, read from the after file without
// bringing them in, for rows of the screen whose lines cannot be in memory
// (below a line longer than the window holds): up to `count` lines, each as
// its first `width` text bytes. The rest of a line that the window's last
// record cuts goes, up to `width` bytes, into `cutLineRest` when one is
// given (the row of that line shows it), and is skipped otherwise. At most
// kPeekLimit bytes are read, so a line of many megabytes ends the list
// early; a failed read ends it too. The after file keeps its position.
inline constexpr std::size_t kPeekLimit = std::size_t{1} << 20;
std::vector<std::vector<std::uint8_t>> PeekLinesAfterWindow(
    TextStore& store, std::size_t count, std::size_t width,
    std::vector<std::uint8_t>* cutLineRest = nullptr);

// The window's text as a text stream in the swap segment: every record
// from the first in memory to the last with its text, line end mark and
// record end, except a first record holding only its record end (the end of
// a line end that lies in the before file, or the empty text), which adds
// nothing. The line must be closed.
std::span<const std::uint8_t> GatherWindow(TextStore& store, SwapLease& swap);

}  // namespace zek
