#pragma once
// Brings the real terminal in line with the emulated one. It remembers what it
// last sent (a shadow of the host's cells, rendition, cursor,
// scrolling region and line sizes) and sends only what changed: the region
// scrolls that the emulator reports are mirrored as scrolls of the host, and
// rows that moved up or down without one (text drawn anew by the editor, or
// more operations than the emulator keeps) are found by comparing the rows;
// a row whose cells moved sideways (typing, deleting, a shifted view) is
// shifted on the host by inserting or deleting characters; then the cells
// that still differ are drawn, then the cursor is put in place. The cursor
// is hidden only while a large change is drawn. Glyphs go out
// as UTF-8 (or ASCII look-alikes when the host's locale is not UTF-8), the
// codes of no character as the stand-in; a cell holding text of its own
// (any script) as that text.
//
// Its copy of the host is as large as the emulator's screen, whose geometry
// it follows: at another size it draws everything anew.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen_geometry.h"
#include "console/terminal.h"

namespace zek {

class HostScreen {
 public:
  using Writer = std::function<void(std::string_view)>;

  HostScreen(Writer writer, bool utf8);

  // The host terminal's size; a host larger than the emulator's screen
  // shows it at its top left and nothing else, a smaller one is drawn as if
  // it had the screen's size. A change of size forgets the host's content.
  void SetSize(int rows, int cols);

  // The host's content is unknown (start, resize, return from a child
  // program): the next Flush clears it and draws everything.
  void Invalidate();

  // Clears the host and shows one line of text there instead of the screen
  // (a host too small for it); the next Flush draws everything again.
  void ShowNotice(std::string_view text);

  // Sends what changed since the last flush, in one write.
  void Flush(Terminal& terminal);

  // Bytes sent so far, for the benchmarks.
  std::size_t bytesSent() const { return bytes_sent_; }

 private:
  Writer writer_;
  bool utf8_;
  int host_rows_ = ScreenGeometry::kMinRows;
  int host_cols_ = ScreenGeometry::kMinColumns;
  bool valid_ = false;  // the shadow below matches the host
  std::size_t bytes_sent_ = 0;
  // A cell as the host shows it: the glyph code whose text was sent (blanks
  // and codes that look alike folded into one) and the SGR flags; or, on a
  // UTF-8 host, the emulator's cluster (a cluster id, kContinuation). The
  // shadow marks a cell whose cluster id was reclaimed (and may mean other
  // text now) as stale: it matches nothing, so it is drawn again.
  struct HostCell {
    std::uint8_t glyph = ' ';
    std::uint8_t sgr = 0;
    std::uint16_t cluster = kNoCluster;
    bool isWide() const {
      return cluster != kNoCluster && cluster != kContinuation && (cluster & kWideCluster) != 0;
    }
    bool isContinuation() const { return cluster == kContinuation; }
    friend bool operator==(const HostCell&, const HostCell&) = default;
  };
  // Above any id of the cluster pool.
  static constexpr std::uint16_t kStale = 0x7FFE;
  using Row = std::vector<HostCell>;
  struct Shadow {
    std::vector<Row> cells;
    std::vector<LineSize> line_size;
    std::vector<bool> row_unknown;  // redraw every cell of the row
    std::uint8_t sgr = 0;
    bool cursor_known = false;
    int cursor_row = 0;
    int cursor_col = 0;
    bool cursor_shown = false;
    int region_top = 0;
    int region_bottom = 0;
  };

  int rows() const { return geometry_.rows(); }
  int cols() const { return geometry_.columns(); }
  // The host's size as drawn: at least the screen's.
  int HostRows() const;
  int HostCols() const;
  int RowWidth(LineSize size) const;
  // The copies sized for another screen; the host's content is then unknown.
  void Adopt(const ScreenGeometry& geometry);
  void StartOver(const Terminal& terminal);
  void SetRegion(int top, int bottom);
  void TakeWantedCells(const Terminal& terminal);
  void MirrorScrolls(const std::vector<LineOp>& ops);
  void FollowMovedRows(const Terminal& terminal);
  void ScrollRegion(int top, int bottom, int count, bool up);
  void FollowShiftedCells(const Terminal& terminal, int row);
  void ShiftChars(int row, int col, int count, bool insert);
  void ForgetReclaimed(const ClusterPool::Reclaimed& reclaimed);
  void DrawRow(const Terminal& terminal, int row);
  void SetSgr(std::uint8_t sgr);
  void MoveTo(int row, int col);
  int MoveCost(int row, int col);
  void SendCursorPosition(int row, int col);
  int Vertical(int from, int to, bool send);
  int Horizontal(int row, int from, int to, bool send);
  int RewriteCost(int row, int from, int to, int limit) const;
  void SendCount(int count, char finalByte);
  HostCell Seen(const Cell& cell) const;
  void ShowGlyphAs(std::uint8_t glyph, std::uint8_t folded, std::string text);

  std::array<std::uint8_t, 256> folded_glyph_{};         // glyph code -> the code of what is sent
  std::array<std::string, 256> glyph_text_;              // bytes sent for a glyph code
  ScreenGeometry geometry_ = ScreenGeometry::Classic();  // of the copies below
  Shadow shadow_;
  std::vector<Row> wanted_;  // the emulator's cells as the host is to show them
  // Keys of the rows the emulator shows and of those the host shows, for
  // finding rows that moved; and the key of a blank row.
  std::vector<std::uint64_t> want_keys_;
  std::vector<std::uint64_t> have_keys_;
  std::uint64_t blank_row_key_ = 0;
  std::string out_;  // the output of one flush
};

}  // namespace zek
