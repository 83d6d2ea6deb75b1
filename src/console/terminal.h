#pragma once
// The console's terminal: a VT102 emulator that the editor's output bytes
// drive. It holds a screen of any geometry (80 x 24 unless resized), its
// cells (glyph code and attribute byte), the
// cursor, the saved cursor, the modes the editor uses (insert, auto-wrap,
// origin), the scrolling region, the G0/G1 character sets, the double-height
// line marks and the current rendition. Its cells are the row memory that the
// editor also writes directly (redisplay, attributes, the status row) and that
// screen printing reads. Besides the glyph codes of its character sets a cell
// may hold any character (a grapheme cluster, as UTF-8) one or two columns
// wide, kept in a bounded pool; a wide one takes two cells, the second its
// continuation. As on xterm, writing over either half of a wide character
// blanks the other half, and a wide character that an operation splits (or
// the right edge cuts) becomes blanks.
//
// It reports what happened since the host renderer last looked: the line
// operations (scrolls of a region, characters inserted or deleted in a row)
// that the renderer can mirror on the real terminal instead of repainting,
// and the number of bells.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/attributes.h"
#include "console/cluster_pool.h"
#include "console/screen_geometry.h"

namespace zek {

// The `cluster` of a cell: kNoCluster shows its glyph; else the id of a
// character in the terminal's cluster pool, with kWideCluster set in the
// first cell of a character two columns wide, whose second cell is
// kContinuation.
inline constexpr std::uint16_t kNoCluster = 0;
inline constexpr std::uint16_t kWideCluster = 0x8000;
inline constexpr std::uint16_t kContinuation = 0xFFFF;

struct Cell {
  std::uint8_t glyph = 0;  // see console/charsets.h; 00h is a blank cell
  std::uint8_t attr = kAttrNormal;
  std::uint16_t cluster = kNoCluster;  // a cluster cell's glyph is 00h
  constexpr bool holdsCluster() const { return cluster != kNoCluster && cluster != kContinuation; }
  constexpr bool isWide() const { return holdsCluster() && (cluster & kWideCluster) != 0; }
  constexpr bool isContinuation() const { return cluster == kContinuation; }
  constexpr std::uint16_t clusterId() const {
    return holdsCluster() ? static_cast<std::uint16_t>(cluster & ~kWideCluster) : kNoCluster;
  }
  friend bool operator==(const Cell&, const Cell&) = default;
};

enum class LineSize : std::uint8_t {
  kSingle,        // ESC # 5
  kDoubleTop,     // ESC # 3
  kDoubleBottom,  // ESC # 4
  kDoubleWidth,   // ESC # 6
};

// One change of many cells at once, in 0-based rows and columns.
struct LineOp {
  enum class Kind : std::uint8_t {
    kScrollUp,     // rows top..bottom move up by count; count blank rows enter at bottom
    kScrollDown,   // rows top..bottom move down by count; count blank rows enter at top
    kInsertChars,  // in row `top`, cells from col move right by count (lost at the last column)
    kDeleteChars,  // in row `top`, cells right of col+count move left; blanks enter at the right
  };
  Kind kind;
  int top;     // first row (the row itself for the character operations)
  int bottom;  // last row, inclusive (equal to top for the character operations)
  int col;     // first column of the character operations, 0 otherwise
  int count;
  friend bool operator==(const LineOp&, const LineOp&) = default;
};

class Terminal {
 public:
  // What a cell outside the screen reads as.
  static constexpr Cell kBlankCell{};
  // The renderer falls back to a plain comparison of the cells when more
  // operations than this happened between two looks.
  static constexpr std::size_t kMaxOps = 64;

  explicit Terminal(ScreenGeometry geometry = ScreenGeometry::Classic());

  // Power-on state: blank cells, cursor home, no scrolling region, wrap on,
  // insert mode off, ASCII in G0 and G1, normal rendition, cursor visible.
  // The geometry stays.
  void Reset();

  const ScreenGeometry& geometry() const { return geometry_; }
  // Another size in one step. The cells, line sizes and tab stops are kept
  // where they fit, anchored at the top left; new cells are blank, new
  // columns have the default tab stops. The scrolling region becomes the
  // whole new screen (as hosts do on a resize); the cursor and the saved
  // cursor are brought onto the new screen, a pending wrap dropped. Modes,
  // rendition and character sets stay. The operations logged so far are
  // dropped (the renderer draws everything anew at another size); the
  // bells stay. Nothing changes when the memory for the new cells cannot
  // be had (std::bad_alloc).
  void Resize(ScreenGeometry geometry);

  // One byte of output, acted on as a VT102 with 8-bit controls would.
  void Put(std::uint8_t byte);
  void Put(std::string_view bytes);

  // A glyph code written as printed text is: into the cell the cursor
  // writes, with insert mode, the pending wrap and the rendition as for any
  // printed byte. For the codes no output byte can print (the C1 range, the
  // stand-in among them), which the parser would act on.
  void PrintGlyph(std::uint8_t glyph);
  // A character given as UTF-8 (one grapheme cluster) taking `width`
  // columns (1 or 2; others count as the nearer), printed as a glyph is,
  // the cursor advancing `width` cells. A wide character with no room
  // before the right margin wraps to the next line first (auto-wrap on) or
  // is not printed (auto-wrap off), as on xterm. Text that is no valid
  // UTF-8, holds a control character, is longer than a cell can hold
  // (ClusterPool::kMaxBytes) or finds the pool full shows as `width`
  // stand-in glyphs.
  void PrintText(std::string_view utf8, int width);

  // Cells, 0-based, inside the geometry; a cell outside it reads as blank.
  const Cell& At(int row, int col) const {
    if (row < 0 || row >= rows() || col < 0 || col >= cols()) return kBlankCell;
    return cells_[static_cast<std::size_t>(row) * RowLength() + static_cast<std::size_t>(col)];
  }
  // The cells of a row, as many as the screen has columns; none outside it.
  std::span<const Cell> RowAt(int row) const {
    if (row < 0 || row >= rows()) return {};
    return {cells_.data() + static_cast<std::size_t>(row) * RowLength(), RowLength()};
  }
  // Direct writes of the row memory: no control string, the cursor stays.
  // Writes outside the screen are dropped.
  void SetGlyph(int row, int col, std::uint8_t glyph) {
    Cell* cell = CellAt(row, col);
    if (cell == nullptr) return;
    if (cell->cluster != kNoCluster) {
      Unwiden(row, col);
      cell->cluster = kNoCluster;
    }
    cell->glyph = glyph;
  }
  // A character as PrintText takes it, written at (row, col) in the
  // current attribute of the cell; a wide one needs the column after it
  // too, and is dropped at the last column.
  void SetText(int row, int col, std::string_view utf8, int width);
  void SetAttr(int row, int col, std::uint8_t attr) {
    if (Cell* cell = CellAt(row, col)) cell->attr = attr;
  }
  // A cell's character as UTF-8: a cluster's own bytes, "" for the second
  // cell of a wide character, a glyph's character as a UTF-8 host shows it
  // (blanks as a space).
  std::string TextAt(int row, int col) const;
  // The UTF-8 bytes of a cell holding a cluster (or of a cell's `cluster`
  // field); empty for any other.
  std::string_view ClusterText(const Cell& cell) const { return clusters_.Text(cell.clusterId()); }
  std::string_view ClusterText(std::uint16_t cluster) const {
    return ClusterText(Cell{0, kAttrNormal, cluster});
  }
  // Clusters held in the pool, for tests of its bound.
  std::size_t clustersHeld() const { return clusters_.size(); }
  LineSize lineSize(int row) const {
    if (row < 0 || row >= rows()) return LineSize::kSingle;
    return line_size_[static_cast<std::size_t>(row)];
  }

  // Cursor, 0-based. The column stays at the last while a wrap is pending.
  int cursorRow() const { return cursor_row_; }
  int cursorCol() const { return cursor_col_; }
  // Where the saved cursor stands (ESC 7), 0-based.
  int savedCursorRow() const { return saved_.row; }
  int savedCursorCol() const { return saved_.col; }
  bool cursorVisible() const { return cursor_visible_; }
  void SetCursorVisible(bool visible) { cursor_visible_ = visible; }

  bool insertMode() const { return insert_mode_; }
  bool autoWrap() const { return auto_wrap_; }
  bool originMode() const { return origin_mode_; }
  int scrollTop() const { return scroll_top_; }          // 0-based, inclusive
  int scrollBottom() const { return scroll_bottom_; }    // 0-based, inclusive
  std::uint8_t rendition() const { return rendition_; }  // attribute byte of new text
  bool specialGraphics() const;  // the active set (G0, or G1 after SO) is DEC Special Graphics

  // Changes since the last call, for the host renderer.
  struct Changes {
    std::vector<LineOp> ops;
    bool overflowed = false;  // more than kMaxOps: compare everything instead
    int bells = 0;
    // Cluster ids freed (and perhaps handed out again for other text): a
    // copy of the cells holding them no longer knows what they show.
    ClusterPool::Reclaimed reclaimed;
  };
  Changes TakeChanges();

  // A row as readable text (UTF-8; blanks as spaces), for tests and debugging.
  std::string RowText(int row) const;

 private:
  // The parser's states (terminal.cpp). A byte that no state expects is dropped.
  enum class ParseState : std::uint8_t {
    kGround,              // printing
    kEscape,              // after ESC
    kEscapeIntermediate,  // after ESC and an intermediate byte (20h..2Fh)
    kCsiParam,            // after CSI: private marker, parameters
    kCsiIgnore,           // a malformed or unsupported CSI: skip to its final byte
  };

  // Parser.
  void ExecuteControl(std::uint8_t byte);  // C0 and C1
  void BeginSequence(ParseState state);
  void ContinueEscape(std::uint8_t byte);
  void ContinueCsi(std::uint8_t byte);
  void DispatchEscape(std::uint8_t finalByte);
  void DispatchCsi(std::uint8_t finalByte);
  int Param(int index, int defaultValue) const;  // 0 or absent gives the default
  void SetModes(bool on);
  void SelectRendition();

  // Actions.
  void Print(std::uint8_t byte);
  // The cell a character becomes, its width settled (1 or 2); a stand-in
  // glyph when the text cannot be kept.
  struct Placed {
    Cell cell;
    int width;
  };
  Placed Place(std::string_view utf8, int width);
  std::uint16_t Intern(std::string_view utf8);
  void ReclaimClusters();
  // Writes a placed character at (row, col), which must have room for it.
  void WriteCells(int row, int col, const Placed& placed);
  // Breaks a wide character that spans the boundary before `col` (its
  // halves at col - 1 and col): both halves become blanks.
  void SplitAt(int row, int col);
  // Before a narrow write into (row, col): the other half of a wide
  // character there becomes a blank.
  void Unwiden(int row, int col) {
    SplitAt(row, col);
    SplitAt(row, col + 1);
  }
  void Index();
  void ReverseIndex();
  void NextLine();
  void TabForward();
  void CursorPosition(int row, int col);  // 0-based, relative to the region in origin mode
  void CursorUp(int count);
  void CursorDown(int count);
  void Home();
  // Clamps to the screen and to the row's right margin; clears the pending wrap.
  void SetCursor(int row, int col);
  void SaveCursor();
  void RestoreCursor();
  void SetLineSize(LineSize size);
  void AlignmentFill();
  void SetScrollRegion();
  void EraseDisplay(int mode);
  void EraseLine(int mode);
  void EraseCells(int row, int fromCol, int toCol);  // inclusive
  void EraseRows(int fromRow, int toRow);            // inclusive; also back to single size
  void InsertLines(int count);
  void DeleteLines(int count);
  // The cell movers; each records its LineOp.
  void ScrollUp(int top, int bottom, int count);
  void ScrollDown(int top, int bottom, int count);
  void InsertCells(int row, int col, int count);
  void DeleteCells(int row, int col, int count);
  void RecordOp(const LineOp& op);
  // The last column of a row: the screen's, or that of the left half on a
  // double-size line.
  int RightMargin(int row) const;
  int rows() const { return geometry_.rows(); }
  int cols() const { return geometry_.columns(); }
  // The first cell of a row (inside the screen); its others follow it.
  Cell* RowCells(int row) { return cells_.data() + static_cast<std::size_t>(row) * RowLength(); }
  std::size_t RowLength() const { return static_cast<std::size_t>(cols()); }
  Cell* CellAt(int row, int col) {
    if (row < 0 || row >= rows() || col < 0 || col >= cols()) return nullptr;
    return RowCells(row) + col;
  }
  void CopyRow(int to, int from);
  void BlankRow(int row);

  ScreenGeometry geometry_;
  std::vector<Cell> cells_;              // row by row, geometry_.cells() of them
  std::vector<LineSize> line_size_;      // one per row
  std::vector<std::uint8_t> tab_stops_;  // one per column, 1 for a stop
  int cursor_row_ = 0;
  int cursor_col_ = 0;
  bool wrap_pending_ = false;  // printed at the right margin with auto-wrap on
  bool cursor_visible_ = true;
  bool insert_mode_ = false;
  bool auto_wrap_ = true;
  bool origin_mode_ = false;
  int scroll_top_ = 0;
  int scroll_bottom_ = 0;
  std::uint8_t rendition_ = kAttrNormal;
  std::array<bool, 2> g_special_{};  // G0, G1 designated as DEC Special Graphics
  int shift_ = 0;                    // 0 = G0 active, 1 = G1 active (SO/SI)
  struct Saved {
    int row = 0;
    int col = 0;
    std::uint8_t rendition = kAttrNormal;
    std::array<bool, 2> g_special{};
    int shift = 0;
    bool origin_mode = false;
  } saved_;

  ParseState state_ = ParseState::kGround;
  static constexpr int kMaxParams = 16;
  std::array<int, kMaxParams> params_{};
  int param_count_ = 0;          // parameters begun, at most kMaxParams
  bool params_dropped_ = false;  // more than kMaxParams: the rest are ignored
  std::uint8_t marker_ = 0;      // private marker of a CSI (3Ch..3Fh), 0 for none
  std::uint8_t intermediate_ = 0;

  Changes changes_;
  ClusterPool clusters_;
  // A full pool is searched for ids no cell holds after a search that freed
  // many or after many misses since: a screen full of distinct characters
  // is not searched for every new one.
  static constexpr std::size_t kReclaimInterval = 256;
  std::size_t freed_at_last_reclaim_ = kReclaimInterval;
  std::size_t misses_since_reclaim_ = 0;
};

}  // namespace zek
