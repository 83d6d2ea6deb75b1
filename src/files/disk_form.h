#pragma once
// Writing the text back in its file's form: text-stream bytes (as in the
// temporary files and as the window is gathered: stored text, 85h 01h at
// each line end, 1Ah at the end) become the bytes of the file, piece by
// piece. It is the exact inverse of the load converter: the store's escapes
// give their bytes back, the line end mark becomes the form's line end and
// every other byte is itself, so a text saved unchanged is the file that was
// read.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "text/file_form.h"

namespace zek {

class SaveConverter {
 public:
  explicit SaveConverter(const FileForm& form);

  // Appends the file bytes of `stream` to `out`. A line end mark becomes the
  // form's line end; record ends vanish (also the one that opens a piece
  // after a piece ending in 85h); an escape cut between two pieces is
  // completed by the next; the first end mark ends the text. Returns false
  // once the end mark has been met (now or before).
  bool Convert(std::span<const std::uint8_t> stream, std::vector<std::uint8_t>& out);
  bool ended() const { return ended_; }

  // The room `ConvertInto` keeps free at the end of its output: a word of
  // stream bytes is written out before it is known how much of it counts.
  static constexpr std::size_t kOutputSlack = 32;
  struct Converted {
    std::size_t consumed = 0;  // stream bytes used
    std::size_t produced = 0;  // file bytes written to the output
  };
  // As Convert, into `out`, until the stream is used up, the end mark is met
  // or fewer than kOutputSlack bytes of `out` are left: the rest of the
  // stream is for the next call. Bytes of `out` past `produced` may have
  // been written.
  Converted ConvertInto(std::span<const std::uint8_t> stream, std::span<std::uint8_t> out);

 private:
  FileForm form_;
  bool ended_ = false;
  // The stream's last byte was the store's escape: its code comes next.
  bool escapeOpen_ = false;
  // The file bytes of each stored byte but the escape (none for a record
  // end, the form's line end for a line end mark). The end mark is not
  // looked up.
  struct Encoded {
    std::array<std::uint8_t, 2> bytes{};
    std::uint8_t length = 0;
  };
  std::array<Encoded, 256> encoded_{};
};

// What the saver appends after the last line: the Ctrl-Z of a file that
// ended with one (or of a new CR LF text), else nothing.
std::span<const std::uint8_t> FinalBytes(const FileForm& form);

// The line end the saver puts after the last line of an LF text that wants
// one (`finalLineEnd`), when that line holds text: `lastByte`, the last byte
// of the file written so far, is not already a line end. Nothing for an
// empty text, a last line that is empty, or a CR LF text (its last line is
// written as typed).
std::span<const std::uint8_t> ClosingLineEnd(const FileForm& form, bool finalLineEnd,
                                             std::optional<std::uint8_t> lastByte);

}  // namespace zek
