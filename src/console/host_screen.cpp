#include "console/host_screen.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "console/attributes.h"
#include "console/charsets.h"

namespace zek {
namespace {

// SGR flags of the shadow, and the parameter that sets each.
constexpr std::uint8_t kSgrBold = 1;
constexpr std::uint8_t kSgrUnderline = 2;
constexpr std::uint8_t kSgrBlink = 4;
constexpr std::uint8_t kSgrReverse = 8;
struct SgrParameter {
  std::uint8_t flag;
  char digit;
};
constexpr SgrParameter kSgrParameters[] = {
    {kSgrBold, '1'}, {kSgrUnderline, '4'}, {kSgrBlink, '5'}, {kSgrReverse, '7'}};

// More bells than this in one flush are one noise anyway.
constexpr int kMaxBells = 3;
// Blank cells at the end of a row that are cheaper to erase than to write.
constexpr int kEraseTailMinCells = 4;
// Above any cursor movement: CUP is at most "\e[999;999H".
constexpr int kNoWay = 1 << 20;
// A flush that sends more than this hides the cursor while it draws.
constexpr std::size_t kHideCursorAbove = 200;
// Rows a scroll must put right, beyond those it spoils, to be sent.
constexpr int kMinRowsMoved = 2;
// Bytes a sideways shift must save to be sent, and what moving to the
// shift's column costs beyond the drawing's own moves.
constexpr int kMinShiftSaving = 8;
constexpr int kShiftMoveCost = 2;
// What skipping cells costs at most: "\e[9C" and the like.
constexpr int kSkipCost = 4;
constexpr int kEraseCost = 3;  // "\e[K"

// The host's modes that everything drawn relies on, set whenever its content
// is unknown (a child program may have left any of them behind): insert mode
// off, line feed without carriage return, origin mode off, ASCII in G0 and
// G1 with G0 shifted in, all renditions off.
constexpr char kHostModes[] = "\x1b[4l\x1b[20l\x1b[?6l\x1b(B\x1b)B\x0f\x1b[m";

constexpr std::uint8_t SgrFlags(std::uint8_t attr) {
  return static_cast<std::uint8_t>(
      (AttrBold(attr) ? kSgrBold : 0) | (AttrUnderline(attr) ? kSgrUnderline : 0) |
      (AttrBlink(attr) ? kSgrBlink : 0) | (AttrReverse(attr) ? kSgrReverse : 0));
}

int Digits(int n) {
  int digits = 1;
  for (; n >= 10 && digits < 10; n /= 10) ++digits;
  return digits;
}

void AppendNumber(std::string& out, int n) {
  char digits[12];
  int len = 0;
  do {
    digits[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0 && len < 12);
  while (len > 0) out += digits[--len];
}

// Bytes of "\e[<n>X", where a count of 1 is left to the default.
int CountCost(int n) { return n == 1 ? 3 : 3 + Digits(n); }

int CupCost(int row, int col) {
  if (row == 0 && col == 0) return 3;
  return 3 + Digits(row + 1) + (col > 0 ? 1 + Digits(col + 1) : 0);
}

// What an ASCII host shows for the stand-in and for every character outside
// its look-alikes.
constexpr char kStandInAscii = '?';

// A key of a row's cells for finding rows that moved; blank rows, which
// match anywhere, have their own.
template <typename Cells>
std::uint64_t RowKey(const Cells& cells) {
  std::uint64_t key = 0xCBF29CE484222325ull;  // FNV-1a
  for (const auto& cell : cells) {
    key = (key ^ cell.glyph) * 0x100000001B3ull;
    key = (key ^ cell.sgr) * 0x100000001B3ull;
    key = (key ^ cell.cluster) * 0x100000001B3ull;
  }
  return key;
}

char LineSizeFinal(LineSize size) {
  switch (size) {
    case LineSize::kSingle: return '5';
    case LineSize::kDoubleTop: return '3';
    case LineSize::kDoubleBottom: return '4';
    case LineSize::kDoubleWidth: return '6';
  }
  return '5';
}

}  // namespace

HostScreen::HostScreen(Writer writer, bool utf8) : writer_(std::move(writer)), utf8_(utf8) {
  // Cells that look the same on the host compare equal, so that a blank
  // written over an erased cell, or a different code with the same look-alike,
  // sends nothing.
  for (int code = 0; code < 256; ++code) {
    auto glyph = static_cast<std::uint8_t>(code);
    if (utf8_) {
      std::optional<char32_t> point = GlyphCodePoint(glyph);
      bool blank = !point || *point == U' ';
      folded_glyph_[glyph] = blank ? ' ' : glyph;
      glyph_text_[glyph] = blank ? std::string(" ") : GlyphUtf8(glyph);
    } else {
      char ascii = GlyphAscii(glyph);
      if (ascii < 0x20 || ascii > 0x7E) ascii = ' ';
      folded_glyph_[glyph] = static_cast<std::uint8_t>(ascii);
      glyph_text_[glyph] = std::string(1, ascii);
    }
  }
  // The codes of no character show the stand-in: the C1 range (an 8-bit
  // text's own bytes, the stand-in itself) is never sent as itself, which
  // the terminal would act on.
  for (int code = 0x80; code < 0x100; ++code) {
    const auto glyph = static_cast<std::uint8_t>(code);
    if (!ShowsStandIn(glyph)) continue;
    if (utf8_) {
      ShowGlyphAs(glyph, kStandInGlyph, kStandInUtf8);
    } else {
      ShowGlyphAs(glyph, kStandInAscii, std::string(1, kStandInAscii));
    }
  }
}

void HostScreen::ShowGlyphAs(std::uint8_t glyph, std::uint8_t folded, std::string text) {
  folded_glyph_[glyph] = folded;
  glyph_text_[glyph] = std::move(text);
}

void HostScreen::SetSize(int rows, int cols) {
  host_rows_ = rows;
  host_cols_ = cols;
  valid_ = false;
}

// The screen needs its own size; a smaller host is drawn as if it had that.
int HostScreen::HostRows() const { return std::max(host_rows_, rows()); }
int HostScreen::HostCols() const { return std::max(host_cols_, cols()); }

// A double-size line shows half the cells.
int HostScreen::RowWidth(LineSize size) const {
  return size == LineSize::kSingle ? cols() : cols() / 2;
}

// The copies are made for the new size before anything is forgotten: when
// the memory cannot be had the renderer stays as it was.
void HostScreen::Adopt(const ScreenGeometry& geometry) {
  const auto rowCount = static_cast<std::size_t>(geometry.rows());
  const Row blank(static_cast<std::size_t>(geometry.columns()));
  std::vector<Row> cells(rowCount, blank);
  std::vector<Row> wanted(rowCount, blank);
  std::vector<LineSize> lineSizes(rowCount, LineSize::kSingle);
  std::vector<bool> rowUnknown(rowCount, false);
  std::vector<std::uint64_t> wantKeys(rowCount);
  std::vector<std::uint64_t> haveKeys(rowCount);
  blank_row_key_ = RowKey(blank);
  geometry_ = geometry;
  shadow_.cells.swap(cells);
  shadow_.line_size.swap(lineSizes);
  shadow_.row_unknown.swap(rowUnknown);
  wanted_.swap(wanted);
  want_keys_.swap(wantKeys);
  have_keys_.swap(haveKeys);
  valid_ = false;
}

void HostScreen::Invalidate() { valid_ = false; }

void HostScreen::ShowNotice(std::string_view text) {
  // Cursor hidden, the modes text relies on, whole-screen region, erased,
  // and wrap on so that a narrow host shows all of the line.
  std::string out = "\x1b[?25l";
  out += kHostModes;
  out += "\x1b[r\x1b[H\x1b[2J\x1b[?7h";
  out += text;
  bytes_sent_ += out.size();
  writer_(out);
  valid_ = false;
}

HostScreen::HostCell HostScreen::Seen(const Cell& cell) const {
  return HostCell{folded_glyph_[cell.glyph], SgrFlags(cell.attr)};
}

void HostScreen::Flush(Terminal& terminal) {
  if (wanted_.empty() || terminal.geometry() != geometry_) Adopt(terminal.geometry());
  out_.clear();
  Terminal::Changes changes = terminal.TakeChanges();
  TakeWantedCells(terminal);
  if (valid_) ForgetReclaimed(changes.reclaimed);
  if (!valid_) {
    StartOver(terminal);
    valid_ = true;
  } else {
    // The scrolls the emulator kept are real moves of its rows, also when
    // it dropped later operations; the comparison below finds the rest.
    MirrorScrolls(changes.ops);
    FollowMovedRows(terminal);
  }
  for (int row = 0; row < rows(); ++row) {
    FollowShiftedCells(terminal, row);
    DrawRow(terminal, row);
  }
  for (int i = 0; i < std::min(changes.bells, kMaxBells); ++i) out_ += '\a';

  int cursorRow = std::clamp(terminal.cursorRow(), 0, rows() - 1);
  int cursorCol = std::clamp(terminal.cursorCol(), 0, RowWidth(shadow_.line_size[cursorRow]) - 1);
  MoveTo(cursorRow, cursorCol);
  // A host that draws a large change over several frames would show the
  // cursor running along; a small one is over before it can be seen, and
  // hiding and showing would cost more than the change.
  if (shadow_.cursor_shown && out_.size() > kHideCursorAbove) {
    out_.insert(0, "\x1b[?25l");
    shadow_.cursor_shown = false;
  }
  if (terminal.cursorVisible() != shadow_.cursor_shown) {
    out_ += terminal.cursorVisible() ? "\x1b[?25h" : "\x1b[?25l";
    shadow_.cursor_shown = terminal.cursorVisible();
  }

  if (out_.empty()) return;
  bytes_sent_ += out_.size();
  writer_(out_);
}

// A character of the cluster pool is sent as its UTF-8 bytes, once for both
// cells of a wide one, which shows in the first cell's rendition; a host
// whose locale is not UTF-8 shows a "?" in each column instead.
void HostScreen::TakeWantedCells(const Terminal& terminal) {
  for (int row = 0; row < rows(); ++row) {
    const std::span<const Cell> cells = terminal.RowAt(row);
    Row& wanted = wanted_[row];
    const std::size_t count = std::min(cells.size(), wanted.size());
    for (std::size_t col = 0; col < count; ++col) {
      const Cell& cell = cells[col];
      if (cell.cluster == kNoCluster) {
        wanted[col] = Seen(cell);
        continue;
      }
      const std::uint8_t sgr =
          cell.isContinuation() && col > 0 ? wanted[col - 1].sgr : SgrFlags(cell.attr);
      if (utf8_) {
        wanted[col] = HostCell{0, sgr, cell.cluster};
      } else {
        wanted[col] = HostCell{static_cast<std::uint8_t>(kStandInAscii), sgr};
      }
    }
  }
}

// The cells the host shows for cluster ids that now mean other text.
void HostScreen::ForgetReclaimed(const ClusterPool::Reclaimed& reclaimed) {
  if (!reclaimed.all && reclaimed.ids.empty()) return;
  std::vector<bool> freed;
  bool all = reclaimed.all;
  if (!all) {
    try {
      freed.assign(ClusterPool::kCapacity + 1, false);
      for (std::uint16_t id : reclaimed.ids) {
        if (id < freed.size()) freed[id] = true;
      }
    } catch (const std::bad_alloc&) {
      all = true;
    }
  }
  for (Row& cells : shadow_.cells) {
    for (HostCell& cell : cells) {
      if (cell.cluster == kNoCluster || cell.isContinuation()) continue;
      const auto id = static_cast<std::uint16_t>(cell.cluster & ~kWideCluster);
      if (all || (id < freed.size() && freed[id])) cell.cluster = kStale;
    }
  }
}

void HostScreen::StartOver(const Terminal& terminal) {
  // Cursor hidden, the modes drawing relies on, whole-screen region (which
  // homes the cursor), everything erased and auto-wrap off, so that the last
  // cell of the bottom row can be written without scrolling the host. The
  // shadow starts over with them.
  out_ += "\x1b[?25l";
  out_ += kHostModes;
  out_ += "\x1b[r\x1b[H\x1b[2J\x1b[?7l";
  // In place: the shadow's memory is had already, whatever memory is left.
  for (Row& cells : shadow_.cells) std::fill(cells.begin(), cells.end(), HostCell{});
  std::fill(shadow_.line_size.begin(), shadow_.line_size.end(), LineSize::kSingle);
  std::fill(shadow_.row_unknown.begin(), shadow_.row_unknown.end(), false);
  shadow_.sgr = 0;
  shadow_.cursor_known = true;
  shadow_.cursor_row = 0;
  shadow_.cursor_col = 0;
  shadow_.cursor_shown = false;
  shadow_.region_top = 0;
  shadow_.region_bottom = HostRows() - 1;
  // The emulator's region at once, so that its first scroll needs no more.
  const int top = std::clamp(terminal.scrollTop(), 0, rows() - 1);
  const int bottom = std::clamp(terminal.scrollBottom(), top, rows() - 1);
  if (top < bottom && (top != 0 || bottom != rows() - 1)) SetRegion(top, bottom);
}

// Scrolls that follow each other over the same rows and the same way add
// up: the character operations between them only change cells, which the
// comparison sees to.
void HostScreen::MirrorScrolls(const std::vector<LineOp>& ops) {
  std::optional<LineOp> pending;
  auto send = [this](const LineOp& op) {
    ScrollRegion(op.top, op.bottom, op.count, op.kind == LineOp::Kind::kScrollUp);
  };
  for (const LineOp& op : ops) {
    const bool scroll = op.kind == LineOp::Kind::kScrollUp || op.kind == LineOp::Kind::kScrollDown;
    const bool rowsOk = op.top >= 0 && op.top <= op.bottom && op.bottom < rows() && op.count > 0;
    if (!scroll || !rowsOk) continue;
    if (pending && pending->kind == op.kind && pending->top == op.top &&
        pending->bottom == op.bottom) {
      pending->count = std::min(pending->count + op.count, op.bottom - op.top + 1);
      continue;
    }
    if (pending) send(*pending);
    pending = op;
  }
  if (pending) send(*pending);
}

// Rows of the emulator's region that the host shows a few rows higher or
// lower (the editor drew them anew, or the emulator kept too few operations
// to say): one scroll of the host's region brings them to their places when
// that leaves clearly more rows right than it spoils.
void HostScreen::FollowMovedRows(const Terminal& terminal) {
  const int top = std::clamp(terminal.scrollTop(), 0, rows() - 1);
  const int bottom = std::clamp(terminal.scrollBottom(), top, rows() - 1);
  const int height = bottom - top + 1;
  if (height < kMinRowsMoved + 1) return;
  int changed = 0;
  for (int row = top; row <= bottom; ++row) changed += wanted_[row] == shadow_.cells[row] ? 0 : 1;
  if (changed < kMinRowsMoved) return;
  const std::uint64_t blank = blank_row_key_;
  std::vector<std::uint64_t>& want = want_keys_;
  std::vector<std::uint64_t>& have = have_keys_;
  for (int row = top; row <= bottom; ++row) {
    // Double-size lines and rows of unknown content take no part.
    if (terminal.lineSize(row) != LineSize::kSingle ||
        shadow_.line_size[row] != LineSize::kSingle || shadow_.row_unknown[row]) {
      return;
    }
    want[row] = RowKey(wanted_[row]);
    have[row] = RowKey(shadow_.cells[row]);
  }
  auto rowsRight = [&](int shift) {
    int right = 0;
    for (int row = top; row <= bottom; ++row) {
      const int from = row + shift;
      if (from < top || from > bottom) continue;
      if (want[row] != blank && want[row] == have[from]) ++right;
    }
    return right;
  };
  const int staying = rowsRight(0);
  int bestShift = 0;
  int best = staying + kMinRowsMoved - 1;
  for (int count = 1; count < height; ++count) {
    for (int shift : {count, -count}) {
      const int right = rowsRight(shift);
      if (right > best) {
        best = right;
        bestShift = shift;
      }
    }
  }
  if (bestShift != 0) ScrollRegion(top, bottom, std::abs(bestShift), bestShift > 0);
}

void HostScreen::ScrollRegion(int top, int bottom, int count, bool up) {
  count = std::min(count, bottom - top + 1);
  if (top == bottom) {
    // Hosts refuse a region of one row; scrolling it only erases it. Its
    // line size stays on the host, and the comparison sees to it.
    MoveTo(top, 0);
    SetSgr(0);
    out_ += "\x1b[2K";
    std::fill(shadow_.cells[top].begin(), shadow_.cells[top].end(), HostCell{});
    return;
  }
  SetRegion(top, bottom);
  SetSgr(0);  // entering rows are plain
  // A line feed at the region's bottom (a reverse index at its top) scrolls
  // by one and keeps the column; an inserted or deleted line at the top
  // scrolls by any count. The cheaper way is taken, counting the way on to
  // the first row that came in, which is drawn next: scrolled up, the line
  // feeds leave the cursor below it, the deleted lines far above it.
  const int edge = up ? bottom : top;
  const bool onEdge = shadow_.cursor_known && shadow_.cursor_row == edge &&
                      shadow_.line_size[edge] == LineSize::kSingle;
  const int edgeCol = onEdge ? shadow_.cursor_col : 0;
  const int firstEntered = up ? bottom - count + 1 : top;
  const int afterIndex = up && count > 1 ? CountCost(count - 1) : 0;
  const int afterLines = up && firstEntered != top ? CupCost(firstEntered, 0) : 0;
  const int byIndex = MoveCost(edge, edgeCol) + count * (up ? 1 : 2) + afterIndex;
  const int byLines = MoveCost(top, 0) + CountCost(count) + afterLines;
  if (byIndex <= byLines) {
    MoveTo(edge, edgeCol);
    for (int i = 0; i < count; ++i) out_ += up ? "\n" : "\x1bM";
  } else {
    MoveTo(top, 0);
    SendCount(count, up ? 'M' : 'L');
    shadow_.cursor_col = 0;
  }

  auto& cells = shadow_.cells;
  auto& sizes = shadow_.line_size;
  auto& unknown = shadow_.row_unknown;
  int movedRows = bottom - top + 1 - count;
  for (int i = 0; i < movedRows; ++i) {
    int to = up ? top + i : bottom - i;
    int from = up ? to + count : to - count;
    cells[to] = cells[from];
    sizes[to] = sizes[from];
    unknown[to] = unknown[from];
  }
  for (int i = 0; i < count; ++i) {
    int row = up ? bottom - i : top + i;
    std::fill(cells[row].begin(), cells[row].end(), HostCell{});
    sizes[row] = LineSize::kSingle;
    unknown[row] = false;
  }
}

void HostScreen::SetRegion(int top, int bottom) {
  if (shadow_.region_top == top && shadow_.region_bottom == bottom) return;
  out_ += "\x1b[";
  if (top != 0 || bottom != HostRows() - 1) {
    AppendNumber(out_, top + 1);
    out_ += ';';
    AppendNumber(out_, bottom + 1);
  }
  out_ += 'r';
  shadow_.region_top = top;
  shadow_.region_bottom = bottom;
  // DECSTBM homes the cursor.
  shadow_.cursor_known = true;
  shadow_.cursor_row = 0;
  shadow_.cursor_col = 0;
}

// The cells of a row from its first change on that the host shows some
// columns to the left or right (a character typed or deleted in the middle,
// a view shifted sideways) are moved there by inserting or deleting
// characters, when that saves more than it costs. The shifts worth trying
// are those that put the first cell the host shows there, or the first the
// row is to show, where it belongs.
void HostScreen::FollowShiftedCells(const Terminal& terminal, int row) {
  if (shadow_.row_unknown[row] || shadow_.line_size[row] != LineSize::kSingle ||
      terminal.lineSize(row) != LineSize::kSingle) {
    return;
  }
  const Row& want = wanted_[row];
  const Row& have = shadow_.cells[row];
  int first = 0;
  const int width = cols();
  while (first < width && want[first] == have[first]) ++first;
  // About what drawing the row from `first` on costs with the host's cells
  // shifted by `shift` (none for 0): a byte for each cell that differs and
  // for each matching one between them up to the price of a move over them;
  // at more than `limit` the count stops.
  // Blanks at the row's end are erased at once.
  int tail = width;
  while (tail > first && want[tail - 1] == HostCell{}) --tail;
  auto drawingCost = [&](int shift, int limit) {
    int cost = 0;
    int matching = 0;
    bool erase = false;
    for (int col = first; col < width && cost <= limit; ++col) {
      const int from = col - shift;
      const bool entered = shift > 0 ? from < first : from >= width;
      const HostCell shown = entered ? HostCell{} : have[from];
      if (col >= tail) {
        erase = erase || !(shown == HostCell{});
      } else if (want[col] == shown) {
        ++matching;
      } else {
        cost += 1 + std::min(matching, kSkipCost);
        matching = 0;
      }
    }
    return cost + (erase ? kEraseCost : 0);
  };
  const int plain = drawingCost(0, kNoWay);
  if (plain < kMinShiftSaving) return;
  auto firstShown = [width](const Row& cells, int from) {
    while (from < width && cells[from] == HostCell{}) ++from;
    return from;
  };
  const int haveAnchor = firstShown(have, first);
  const int wantAnchor = firstShown(want, first);
  auto pairAt = [width](const Row& a, int atA, const Row& b, int atB) {
    return atB + 1 < width && atA + 1 < width && a[atA] == b[atB] && a[atA + 1] == b[atB + 1];
  };

  int bestShift = 0;
  int bestCost = plain - kMinShiftSaving + 1;
  auto consider = [&](int shift) {
    const int extra = CountCost(std::abs(shift)) + kShiftMoveCost;
    if (extra >= bestCost) return;
    const int cost = drawingCost(shift, bestCost - extra) + extra;
    if (cost < bestCost) {
      bestCost = cost;
      bestShift = shift;
    }
  };
  for (int shift = 1; first + shift < width; ++shift) {
    // Inserted: the host's cell at haveAnchor moves to haveAnchor + shift.
    if (pairAt(want, haveAnchor + shift, have, haveAnchor)) consider(shift);
    // Deleted: the cell the row shows at wantAnchor comes from wantAnchor + shift.
    if (pairAt(have, wantAnchor + shift, want, wantAnchor)) consider(-shift);
  }
  if (bestShift != 0) ShiftChars(row, first, std::abs(bestShift), bestShift > 0);
}

void HostScreen::ShiftChars(int row, int col, int count, bool insert) {
  count = std::min(count, cols() - col);
  MoveTo(row, col);
  SetSgr(0);
  SendCount(count, insert ? '@' : 'P');
  if (insert && HostCols() > cols()) {
    // A wider host keeps what was pushed past the screen's last column.
    SendCursorPosition(row, cols());
    out_ += "\x1b[K";
  }

  auto& cells = shadow_.cells[row];
  if (insert) {
    std::copy_backward(cells.begin() + col, cells.end() - count, cells.end());
    std::fill(cells.begin() + col, cells.begin() + col + count, HostCell{});
  } else {
    std::copy(cells.begin() + col + count, cells.end(), cells.begin() + col);
    std::fill(cells.end() - count, cells.end(), HostCell{});
  }
}

void HostScreen::DrawRow(const Terminal& terminal, int row) {
  LineSize size = terminal.lineSize(row);
  auto& cells = shadow_.cells[row];
  if (size != shadow_.line_size[row]) {
    if (!shadow_.cursor_known || shadow_.cursor_row != row) MoveTo(row, 0);
    out_ += "\x1b#";
    out_ += LineSizeFinal(size);
    shadow_.line_size[row] = size;
    shadow_.row_unknown[row] = true;
    shadow_.cursor_known = false;  // hosts differ on where the column ends up
  }
  if (shadow_.row_unknown[row]) {
    MoveTo(row, 0);
    SetSgr(0);
    out_ += "\x1b[2K";
    std::fill(cells.begin(), cells.end(), HostCell{});
    shadow_.row_unknown[row] = false;
  }

  const int width = RowWidth(size);
  int tail = width;  // the emulator's row is blank from here on
  while (tail > 0 && wanted_[row][tail - 1] == HostCell{}) --tail;
  int tailChanges = 0;
  for (int col = tail; col < width; ++col) tailChanges += cells[col] == HostCell{} ? 0 : 1;
  const bool eraseTail = tailChanges >= kEraseTailMinCells;
  const int drawEnd = eraseTail ? tail : width;

  for (int col = 0; col < drawEnd; ++col) {
    const HostCell& want = wanted_[row][col];
    // A second half is drawn with its first. The emulator never holds half
    // a wide character and the shadow follows the host's cells whole, so
    // where the host shows a wide character that is written over in either
    // half, both halves differ from what is wanted and both are drawn (the
    // host's blanking of the other half is drawn over).
    if (want == cells[col] || want.isContinuation()) continue;
    MoveTo(row, col);
    SetSgr(want.sgr);
    const bool wide = want.isWide() && col + 1 < width;
    if (want.cluster != kNoCluster) {
      out_ += terminal.ClusterText(want.cluster);
    } else {
      out_ += glyph_text_[want.glyph];
    }
    const int span = wide ? 2 : 1;
    cells[col] = want;
    if (wide) cells[col + 1] = wanted_[row][col + 1];
    // At the row's last column the host cursor stays or goes on, as the
    // host's width and the line's size decide: better not to guess.
    if (col + span - 1 >= width - 1) {
      shadow_.cursor_known = false;
    } else {
      shadow_.cursor_col = col + span;
    }
  }
  if (eraseTail) {
    MoveTo(row, tail);
    SetSgr(0);
    out_ += "\x1b[K";
    std::fill(cells.begin() + tail, cells.begin() + width, HostCell{});
  }
}

void HostScreen::SetSgr(std::uint8_t sgr) {
  if (sgr == shadow_.sgr) return;
  out_ += "\x1b[";
  if (sgr != 0) {
    // Renditions that only add to the current one need no reset.
    bool adding = (sgr & shadow_.sgr) == shadow_.sgr;
    std::uint8_t send = adding ? static_cast<std::uint8_t>(sgr & ~shadow_.sgr) : sgr;
    bool first = adding;
    if (!adding) out_ += '0';
    for (const SgrParameter& p : kSgrParameters) {
      if ((send & p.flag) == 0) continue;
      if (!first) out_ += ';';
      out_ += p.digit;
      first = false;
    }
  }
  out_ += 'm';
  shadow_.sgr = sgr;
}

void HostScreen::SendCount(int count, char finalByte) {
  out_ += "\x1b[";
  if (count != 1) AppendNumber(out_, count);
  out_ += finalByte;
}

void HostScreen::SendCursorPosition(int row, int col) {
  out_ += "\x1b[";
  if (row != 0 || col != 0) AppendNumber(out_, row + 1);
  if (col != 0) {
    out_ += ';';
    AppendNumber(out_, col + 1);
  }
  out_ += 'H';
  shadow_.cursor_known = true;
  shadow_.cursor_row = row;
  shadow_.cursor_col = col;
}

void HostScreen::MoveTo(int row, int col) {
  Shadow& s = shadow_;
  if (s.cursor_known && s.cursor_row == row && s.cursor_col == col) return;
  int absolute = CupCost(row, col);
  if (s.cursor_known) {
    int vertical = Vertical(s.cursor_row, row, false);
    if (vertical < absolute && vertical + Horizontal(row, s.cursor_col, col, false) <= absolute) {
      Vertical(s.cursor_row, row, true);
      Horizontal(row, s.cursor_col, col, true);
      s.cursor_row = row;
      s.cursor_col = col;
      return;
    }
  }
  SendCursorPosition(row, col);
}

// What MoveTo would send, without sending it.
int HostScreen::MoveCost(int row, int col) {
  const Shadow& s = shadow_;
  if (s.cursor_known && s.cursor_row == row && s.cursor_col == col) return 0;
  const int absolute = CupCost(row, col);
  if (!s.cursor_known) return absolute;
  const int vertical = Vertical(s.cursor_row, row, false);
  if (vertical >= absolute) return absolute;
  return std::min(absolute, vertical + Horizontal(row, s.cursor_col, col, false));
}

int HostScreen::Vertical(int from, int to, bool send) {
  if (from == to) return 0;
  const Shadow& s = shadow_;
  // Between single-width lines, and through them, the column stays.
  if (s.line_size[from] != LineSize::kSingle || s.line_size[to] != LineSize::kSingle) return kNoWay;
  if (to > from) {
    // Line feeds anywhere but at the region's bottom move down without
    // scrolling; CUD stops at the region's bottom.
    bool feedsOk = to - from <= 2 && (s.region_bottom < from || s.region_bottom >= to);
    for (int row = from + 1; feedsOk && row < to; ++row)
      feedsOk = s.line_size[row] == LineSize::kSingle;
    bool downOk = from > s.region_bottom || to <= s.region_bottom;
    if (feedsOk) {
      if (send) out_.append(static_cast<std::size_t>(to - from), '\n');
      return to - from;
    }
    if (!downOk) return kNoWay;
    if (send) SendCount(to - from, 'B');
    return CountCost(to - from);
  }
  // CUU stops at the region's top.
  if (from >= s.region_top && to < s.region_top) return kNoWay;
  if (send) SendCount(from - to, 'A');
  return CountCost(from - to);
}

int HostScreen::Horizontal(int row, int from, int to, bool send) {
  if (from == to) return 0;
  if (to == 0) {
    if (send) out_ += '\r';
    return 1;
  }
  // The ways along a row; the cheapest wins.
  enum class Way { kForward, kRewrite, kBackspaces, kBack, kReturnForward, kReturnRewrite };
  Way bestWay = Way::kForward;
  int best = kNoWay;
  auto consider = [&](Way way, int cost) {
    if (cost < best) {
      best = cost;
      bestWay = way;
    }
  };
  if (to > from) {
    consider(Way::kForward, CountCost(to - from));
    consider(Way::kRewrite, RewriteCost(row, from, to, best));
  } else {
    consider(Way::kBackspaces, from - to);
    consider(Way::kBack, CountCost(from - to));
    consider(Way::kReturnForward, 1 + CountCost(to));
    consider(Way::kReturnRewrite, 1 + RewriteCost(row, 0, to, best - 1));
  }
  if (!send) return best;
  switch (bestWay) {
    case Way::kForward: SendCount(to - from, 'C'); break;
    case Way::kBack: SendCount(from - to, 'D'); break;
    case Way::kBackspaces: out_.append(static_cast<std::size_t>(from - to), '\b'); break;
    case Way::kRewrite:
    case Way::kReturnRewrite: {
      int start = bestWay == Way::kRewrite ? from : 0;
      if (bestWay == Way::kReturnRewrite) out_ += '\r';
      for (int col = start; col < to; ++col) out_ += glyph_text_[shadow_.cells[row][col].glyph];
      break;
    }
    case Way::kReturnForward:
      out_ += '\r';
      SendCount(to, 'C');
      break;
  }
  return best;
}

int HostScreen::RewriteCost(int row, int from, int to, int limit) const {
  // Writing the cells again as they are moves the cursor over them, when
  // they are in the current rendition.
  if (shadow_.row_unknown[row] || to > cols()) return kNoWay;
  int cost = 0;
  for (int col = from; col < to; ++col) {
    const HostCell& cell = shadow_.cells[row][col];
    if (cell.sgr != shadow_.sgr || cell.cluster != kNoCluster) return kNoWay;
    cost += static_cast<int>(glyph_text_[cell.glyph].size());
    if (cost >= limit) return kNoWay;
  }
  return cost;
}

}  // namespace zek
