#pragma once
// Feeding a search the text in file order, piece by piece, without building
// records: a record of the window as it lies in the text segment, and the
// paged-out text in the temporary files, read in transfer blocks (a match
// across two blocks is carried over, search/stream_scan.h).
#include <cstdint>
#include <span>

#include "search/stream_scan.h"
#include "text/text_segment.h"

namespace zek {

struct TextStore;

// A record's part of the stream: its text and line end. Where the record
// is the window's last and its line goes on in the after file, the record
// end is left out: the line's text goes on there.
std::span<const std::uint8_t> RecordStream(const TextStore& store, Offset record);

// Feeds the record and then the records after it in memory, and at the end
// of the window the unread after file, as long as the scan asks for more.
void FeedFrom(TextStore& store, Offset record, StreamScan& scan);

// The unread text of the after file, up to its end mark (which ends the
// stream as the last line's record end does).
void FindInAfterFile(TextStore& store, StreamScan& scan);
// The before file's text, all of it; the caller feeds the window after it.
void FindInBeforeFile(TextStore& store, StreamScan& scan);

}  // namespace zek
