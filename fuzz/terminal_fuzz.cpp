// Any bytes into the emulator, direct writes of its row memory among them,
// and flushes to the host renderer, whose output drives the reference host
// terminal of the renderer's tests. After every byte the emulator's cursor,
// region and rendition are in range, and before every flush its cells; after
// every flush the host shows exactly the emulator's screen, and a second
// flush sends nothing.
//
// Input: a set-up byte (bits 0-1 the host's size, bit 2 an ASCII host, bit 3
// a host full of junk at the start, bit 4 unused, bit 5 an emulator as
// large as the host instead of 80 x 24), then
// operations, each an operation byte
// b and its operands, chosen by b % 16:
//   12          a direct write: row, column and value bytes; bit 4 of b
//               writes the attribute, else the glyph (bit 5: any code, even
//               those that are no glyph)
//   13          a flush
//   14          with bit 5 or 6, the next byte is a glyph code printed as
//               text (Terminal::PrintGlyph, as the echo puts the stand-in
//               or an 8-bit text's C1 byte); else the cursor is shown or
//               hidden as bit 4 says
//   15          with bit 4, the host's content is lost (junk, then
//               Invalidate); with bit 5, the emulator is resized to one of
//               the host sizes (bits 6-7) as far as the host holds it;
//               else as 0..11
//   0..11       the next 1 + b / 16 bytes go to the emulator
// A flush ends every input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <span>
#include <string>
#include <string_view>

#include "console/attributes.h"
#include "console/host_model.h"
#include "console/host_screen.h"
#include "console/terminal.h"

namespace zek {
namespace {

struct HostSize {
  int rows;
  int cols;
};
constexpr HostSize kHostSizes[] = {{24, 80}, {30, 100}, {24, 81}, {25, 80}};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "emulator and renderer: %s\n", what.c_str());
  std::abort();
}

constexpr bool IsGlyph(std::uint8_t code) { return code < 0x80 || code >= 0xA0; }

class Rig {
 public:
  Rig(std::uint8_t setup)
      : size_(kHostSizes[setup & 3]),
        model_(size_.rows, size_.cols, (setup & 4) == 0),
        junk_(setup),
        terminal_((setup & 0x20) != 0 ? ScreenGeometry(size_.cols, size_.rows)
                                      : ScreenGeometry::Classic()),
        host_([this](std::string_view bytes) { Sent(bytes); }, (setup & 4) == 0) {
    host_.SetSize(size_.rows, size_.cols);
    if ((setup & 8) != 0) model_.Scribble(junk_);
  }

  void PrintGlyph(std::uint8_t glyph) {
    if (glyph >= 0x80 && glyph < 0xA0) glyph_codes_printed_ = true;
    terminal_.PrintGlyph(glyph);
    CheckTerminal();
  }

  void Put(std::span<const std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) {
      terminal_.Put(b);
      CheckTerminal();
    }
  }

  void Write(std::uint8_t how, std::uint8_t row, std::uint8_t col, std::uint8_t value) {
    const int r = row % rows();
    const int c = col % cols();
    if ((how & 0x10) != 0) {
      terminal_.SetAttr(r, c, value);
      return;
    }
    if ((how & 0x20) != 0) {
      any_glyphs_ = true;
    } else if (!IsGlyph(value)) {
      value = ' ';
    }
    terminal_.SetGlyph(r, c, value);
  }

  void Flush() {
    CheckCells();
    flushing_ = true;
    writes_ = 0;
    host_.Flush(terminal_);
    if (writes_ > 1) Fail("a flush wrote more than once");
    if (auto difference = HostDiffers(model_, terminal_)) Fail("host differs: " + *difference);
    writes_ = 0;
    host_.Flush(terminal_);
    if (writes_ != 0) Fail("a flush without changes sent something");
    flushing_ = false;
  }

  void LoseHost() {
    model_.Scribble(junk_);
    host_.Invalidate();
  }

  void ShowCursor(bool shown) { terminal_.SetCursorVisible(shown); }

  // The emulator at another size that the host can show.
  void Resize(std::uint8_t choice) {
    const HostSize& to = kHostSizes[choice & 3];
    terminal_.Resize(ScreenGeometry(std::min(to.cols, size_.cols), std::min(to.rows, size_.rows)));
    CheckTerminal();
  }

 private:
  int rows() const { return terminal_.geometry().rows(); }
  int cols() const { return terminal_.geometry().columns(); }

  void Sent(std::string_view bytes) {
    if (!flushing_) Fail("the renderer wrote outside a flush");
    ++writes_;
    model_.Feed(bytes);
  }

  void CheckTerminal() const {
    const int row = terminal_.cursorRow();
    const int col = terminal_.cursorCol();
    if (row < 0 || row >= rows() || col < 0 || col >= cols())
      Fail("cursor off the screen at " + std::to_string(row) + "," + std::to_string(col));
    if (terminal_.lineSize(row) != LineSize::kSingle && col >= cols() / 2)
      Fail("cursor beyond the end of a double-size line at column " + std::to_string(col));
    const int top = terminal_.scrollTop();
    const int bottom = terminal_.scrollBottom();
    if (top < 0 || top >= bottom || bottom >= rows())
      Fail("scrolling region " + std::to_string(top) + ".." + std::to_string(bottom));
    // New text takes the rendition; its bits are those of the attribute byte.
    if (terminal_.rendition() > 0x0F) Fail("a rendition beyond the attribute bits");
  }

  // Too slow for every byte: checked before each flush.
  void CheckCells() const {
    for (int r = 0; r < rows(); ++r) {
      const LineSize size = terminal_.lineSize(r);
      if (size != LineSize::kSingle && size != LineSize::kDoubleTop &&
          size != LineSize::kDoubleBottom && size != LineSize::kDoubleWidth)
        Fail("a line size of no kind in row " + std::to_string(r));
      if (any_glyphs_ || glyph_codes_printed_) continue;
      for (int c = 0; c < cols(); ++c) {
        if (!IsGlyph(terminal_.At(r, c).glyph))
          Fail("a C1 control stored as a glyph at " + std::to_string(r) + "," + std::to_string(c));
      }
    }
  }

  HostSize size_;
  HostModel model_;
  std::mt19937 junk_;
  Terminal terminal_;
  HostScreen host_;
  bool flushing_ = false;
  int writes_ = 0;
  bool any_glyphs_ = false;           // direct writes stored codes that are no glyph
  bool glyph_codes_printed_ = false;  // C1 codes printed as the echo puts them
};

void Run(std::span<const std::uint8_t> input) {
  if (input.empty()) return;
  Rig rig(input[0]);
  std::size_t at = 1;
  while (at < input.size()) {
    const std::uint8_t op = input[at++];
    const std::size_t left = input.size() - at;
    switch (op % 16) {
      case 12:
        if (left < 3) return rig.Flush();
        rig.Write(op, input[at], input[at + 1], input[at + 2]);
        at += 3;
        continue;
      case 13: rig.Flush(); continue;
      case 14:
        if ((op & 0x60) != 0) {
          if (left < 1) return rig.Flush();
          rig.PrintGlyph(input[at]);
          ++at;
          continue;
        }
        rig.ShowCursor((op & 0x10) != 0);
        continue;
      case 15:
        if ((op & 0x10) != 0) {
          rig.LoseHost();
          continue;
        }
        if ((op & 0x20) != 0) {
          rig.Resize(static_cast<std::uint8_t>(op >> 6));
          continue;
        }
        break;
      default: break;
    }
    const std::size_t count = std::min<std::size_t>(1 + op / 16, left);
    rig.Put(input.subspan(at, count));
    at += count;
  }
  rig.Flush();
}

}  // namespace
}  // namespace zek

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zek::Run(std::span<const std::uint8_t>(data, size));
  return 0;
}
