#pragma once
// Writing the text back in its file's form: text-stream bytes (as in the
// temporary files and as the window is gathered: text, 85h 01h at each line
// end, 1Ah at the end) become the bytes of the file, piece by piece. It is
// the exact inverse of the load converter, so a text saved unchanged is the
// file that was read.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "console/char_table.h"
#include "files/file_form.h"

namespace zek {

class SaveConverter {
 public:
  SaveConverter(const FileForm& form, const CharTable& table);

  // Appends the file bytes of `stream` to `out`. A line end mark becomes the
  // form's line end; record ends vanish (also the one that opens a piece
  // after a piece ending in 85h); tab fillers vanish; the first end mark ends
  // the text. Returns false once the end mark has been met (now or before).
  bool Convert(std::span<const std::uint8_t> stream, std::vector<std::uint8_t>& out);
  bool ended() const { return ended_; }

 private:
  void AppendText(std::uint8_t stored, std::vector<std::uint8_t>& out) const;

  FileForm form_;
  const CharTable& table_;
  bool ended_ = false;
  // The UTF-8 bytes of the DEC Multinational letters A0h to FFh that are no
  // slot; length 0 for the others.
  struct Encoded {
    std::array<std::uint8_t, kMaxUtf8Length> bytes{};
    std::uint8_t length = 0;
  };
  std::array<Encoded, 0x60> encoded_{};
};

// What the saver appends after the last line: the Ctrl-Z of a file that
// ended with one (or of a new CR LF text), else nothing.
std::span<const std::uint8_t> FinalBytes(const FileForm& form);

}  // namespace zek
