#pragma once
// The after text's unread tail: when a large file is opened, the part of it
// that did not go into memory is not converted at once. The after text is
// then the after file's own text followed by a range of the opened file that
// has not been read yet; this module owns that range. Whenever something
// needs more of the after text than the after file holds (a page-in, the
// look for a line's end, a reader of the whole text, the line counts of a
// jump), the next part of the range is converted onto the end of the after
// file's text, just before its end mark, and its lines counted into the
// after file's index as they go. The stored bytes are the same as a full
// load would have written, so everything that reads the after file sees the
// text it always saw.
//
// What reads and converts the file lives above the store (the converter is
// the loader's); the store sees it through UnreadSource.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zek {

struct TextStore;

// Where a source hands its converted text stream: the tail's writer.
class StreamOut {
 public:
  virtual ~StreamOut() = default;
  virtual void Write(std::span<const std::uint8_t> stored) = 0;
};

class UnreadSource {
 public:
  enum class Step {
    kMore,     // converted as asked; more of the range is left
    kDone,     // the range is read to its end (or to where the text ends)
    kChanged,  // the file was changed under the editor: the rest is not read
    kFailed,   // the system refused a read: the rest cannot be had
  };
  virtual ~UnreadSource() = default;
  // Converts about `fileBytes` more of the range (at least one byte while
  // any is left), writing the stored text to `out`; at the end of the range
  // the converter's pending bytes follow.
  virtual Step Convert(std::size_t fileBytes, StreamOut& out) = 0;
  // File bytes of the range not read yet.
  virtual std::uint64_t fileBytesLeft() const = 0;
};

struct UnreadTail {
  // None: the after file holds the whole after text.
  std::unique_ptr<UnreadSource> source;
  // Where converted text collects before it is written, kUnreadHolding
  // bytes while a range is unread.
  std::vector<std::uint8_t> holding;
  // Where the after file's text ends (its first end mark, where converted
  // text goes). Kept by whatever rewrites the after file while a range is
  // unread: the rebuilds and the bulk moves put text in front of it.
  std::int64_t afterTextEnd = 0;
  // Every line end converted so far: the undo recorder compares totals from
  // which these are taken out, so that a page-in converting more of the
  // range in the middle of a command changes nothing it compares.
  std::uint64_t convertedLineEnds = 0;
  // Why the last conversion stopped short of the range's end, for the host.
  UnreadSource::Step stop = UnreadSource::Step::kDone;
  // The range ended before the file did (it changed on disk, a read or the
  // after file's disk failed): the text lacks the end of the file, so the
  // next save asks first; a save clears it.
  bool restLost = false;

  bool pending() const { return source != nullptr; }
};

// The size of a background slice, and of the steps a foreground need takes.
inline constexpr std::size_t kUnreadSlice = std::size_t{1} << 20;
inline constexpr std::size_t kUnreadHolding = 0x10000;

// Hands the store the range that follows the after file's text (which ends
// at `afterTextEnd`).
void StartUnreadTail(TextStore& store, std::unique_ptr<UnreadSource> source,
                     std::int64_t afterTextEnd);
// Whether a range of the opened file is still unread.
bool UnreadPending(const TextStore& store);
// Converts about `fileBytes` more of the range onto the end of the after
// file's text. False when nothing was left to convert.
bool ConvertUnread(TextStore& store, std::size_t fileBytes = kUnreadSlice);
// Converts until the after file holds at least `bytes` of unread text from
// its read position, or the range is all read.
void EnsureAfterBytes(TextStore& store, std::uint64_t bytes);
// Converts until the text before the window, the window and the after
// file's text hold at least `lineEnds` line ends, or the range is all read.
void EnsureLineEnds(TextStore& store, std::uint64_t lineEnds);
// Converts the whole range. A wish to end stops it between slices unless
// `evenWhenEnding` (the emergency copy needs the whole text).
void BringAllUnreadIn(TextStore& store, bool evenWhenEnding = false);
// The range is given up: the text after the window was erased.
void DropUnread(TextStore& store);
// Every line end converted from the range so far: taken out of a total of
// the text's line ends, it leaves one that conversion does not change.
std::uint64_t ConvertedLineEnds(const TextStore& store);

}  // namespace zek
