#include "console/host_screen.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "console/attributes.h"
#include "console/charsets.h"

namespace zek {
namespace {

constexpr int kRows = Terminal::kRows;
constexpr int kCols = Terminal::kCols;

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
// Above any cursor movement: CUP is at most "\e[24;81H".
constexpr int kNoWay = 1 << 20;

constexpr std::uint8_t SgrFlags(std::uint8_t attr) {
  return static_cast<std::uint8_t>(
      (AttrBold(attr) ? kSgrBold : 0) | (AttrUnderline(attr) ? kSgrUnderline : 0) |
      (AttrBlink(attr) ? kSgrBlink : 0) | (AttrReverse(attr) ? kSgrReverse : 0));
}

int Digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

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

// What an ASCII host shows for every slot.
constexpr char kStandInAscii = '?';

int RowWidth(LineSize size) { return size == LineSize::kSingle ? kCols : kCols / 2; }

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
  // The C1 codes are no character of the terminal's sets: a slot, or an
  // 8-bit text's own byte; never sent as themselves.
  for (int code = 0x80; code < 0xA0; ++code) {
    if (utf8_) {
      ShowGlyphAs(static_cast<std::uint8_t>(code), kStandInGlyph, kStandInUtf8);
    } else {
      ShowGlyphAs(static_cast<std::uint8_t>(code), kStandInAscii, std::string(1, kStandInAscii));
    }
  }
  ShowSlotsAsTable();
}

void HostScreen::ShowGlyphAs(std::uint8_t glyph, std::uint8_t folded, std::string text) {
  folded_glyph_[glyph] = folded;
  glyph_text_[glyph] = std::move(text);
}

// A slot's look changes only once, when it is taken (a taken slot keeps its
// character for the run), so a cell the shadow holds under the stand-in's
// code is drawn again by the comparison as soon as its character is known.
void HostScreen::ShowSlotsAsTable() {
  slots_shown_ = table_ == nullptr ? 0 : table_->slotsTaken();
  const std::uint8_t control = SpecialGraphicsGlyph(kOtherControlGraphic);
  for (std::uint8_t slot : CharTable::kSlotBytes) {
    if (!utf8_) {
      ShowGlyphAs(slot, kStandInAscii, std::string(1, kStandInAscii));
      continue;
    }
    switch (HowSlotShows(table_, slot)) {
      case SlotShown::kItself: ShowGlyphAs(slot, slot, ShownGlyphUtf8(slot, table_)); break;
      case SlotShown::kControl: ShowGlyphAs(slot, control, glyph_text_[control]); break;
      case SlotShown::kStandIn: ShowGlyphAs(slot, kStandInGlyph, kStandInUtf8); break;
    }
  }
}

void HostScreen::SetCharTable(const CharTable* table) {
  table_ = table;
  ShowSlotsAsTable();
  valid_ = false;
}

void HostScreen::SetSize(int rows, int cols) {
  // The screen needs 80 x 24; a smaller host is drawn as if it had that.
  host_rows_ = std::max(rows, kRows);
  host_cols_ = std::max(cols, kCols);
  valid_ = false;
}

void HostScreen::Invalidate() { valid_ = false; }

void HostScreen::ShowNotice(std::string_view text) {
  // Cursor hidden, rendition off, whole-screen region, erased, and wrap on
  // so that a narrow host shows all of the line.
  std::string out = "\x1b[?25l\x1b[m\x1b[r\x1b[H\x1b[2J\x1b[?7h";
  out += text;
  bytes_sent_ += out.size();
  writer_(out);
  valid_ = false;
}

HostScreen::HostCell HostScreen::Seen(const Cell& cell) const {
  return HostCell{folded_glyph_[cell.glyph], SgrFlags(cell.attr)};
}

void HostScreen::Flush(Terminal& terminal) {
  out_.clear();
  if (table_ != nullptr && table_->slotsTaken() != slots_shown_) ShowSlotsAsTable();
  Terminal::Changes changes = terminal.TakeChanges();
  if (!valid_) {
    StartOver();
    valid_ = true;
  } else if (!changes.overflowed) {
    for (const LineOp& op : changes.ops) MirrorOp(op);
  }
  for (int row = 0; row < kRows; ++row) DrawRow(terminal, row);
  for (int i = 0; i < std::min(changes.bells, kMaxBells); ++i) out_ += '\a';

  int cursor_row = std::clamp(terminal.cursorRow(), 0, kRows - 1);
  int cursor_col = std::clamp(terminal.cursorCol(), 0, RowWidth(shadow_.line_size[cursor_row]) - 1);
  MoveTo(cursor_row, cursor_col);
  if (terminal.cursorVisible() != shadow_.cursor_shown) {
    out_ += terminal.cursorVisible() ? "\x1b[?25h" : "\x1b[?25l";
    shadow_.cursor_shown = terminal.cursorVisible();
  }

  if (out_.empty()) return;
  bytes_sent_ += out_.size();
  writer_(out_);
}

void HostScreen::StartOver() {
  // Cursor hidden, rendition off, whole-screen region (which homes the
  // cursor), everything erased and auto-wrap off, so that the last cell of
  // the bottom row can be written without scrolling the host.
  out_ += "\x1b[?25l\x1b[m\x1b[r\x1b[H\x1b[2J\x1b[?7l";
  shadow_ = Shadow{};
  shadow_.cursor_known = true;
  shadow_.region_bottom = host_rows_ - 1;
}

void HostScreen::HideCursorForDrawing() {
  if (!shadow_.cursor_shown) return;
  out_ += "\x1b[?25l";
  shadow_.cursor_shown = false;
}

void HostScreen::MirrorOp(const LineOp& op) {
  bool rows_ok = op.top >= 0 && op.top <= op.bottom && op.bottom < kRows && op.count > 0;
  if (!rows_ok) return;  // nothing mirrored: the comparison of the cells repairs it
  switch (op.kind) {
    case LineOp::Kind::kScrollUp: ScrollRegion(op.top, op.bottom, op.count, true); break;
    case LineOp::Kind::kScrollDown: ScrollRegion(op.top, op.bottom, op.count, false); break;
    case LineOp::Kind::kInsertChars:
    case LineOp::Kind::kDeleteChars:
      if (op.col < 0 || op.col >= kCols) return;
      ShiftChars(op.top, op.col, op.count, op.kind == LineOp::Kind::kInsertChars);
      break;
  }
}

void HostScreen::ScrollRegion(int top, int bottom, int count, bool up) {
  count = std::min(count, bottom - top + 1);
  HideCursorForDrawing();
  if (top == bottom) {
    // Hosts refuse a region of one row; scrolling it only erases it. Its
    // line size stays on the host, and the comparison sees to it.
    MoveTo(top, 0);
    SetSgr(0);
    out_ += "\x1b[2K";
    shadow_.cells[top].fill(HostCell{});
    return;
  }
  if (shadow_.region_top != top || shadow_.region_bottom != bottom) {
    out_ += "\x1b[";
    if (top != 0 || bottom != host_rows_ - 1) {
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
  MoveTo(top, 0);
  SetSgr(0);  // entering rows are plain
  SendCount(count, up ? 'M' : 'L');
  shadow_.cursor_col = 0;

  auto& cells = shadow_.cells;
  auto& sizes = shadow_.line_size;
  auto& unknown = shadow_.row_unknown;
  int moved_rows = bottom - top + 1 - count;
  for (int i = 0; i < moved_rows; ++i) {
    int to = up ? top + i : bottom - i;
    int from = up ? to + count : to - count;
    cells[to] = cells[from];
    sizes[to] = sizes[from];
    unknown[to] = unknown[from];
  }
  for (int i = 0; i < count; ++i) {
    int row = up ? bottom - i : top + i;
    cells[row].fill(HostCell{});
    sizes[row] = LineSize::kSingle;
    unknown[row] = false;
  }
}

void HostScreen::ShiftChars(int row, int col, int count, bool insert) {
  if (shadow_.row_unknown[row]) return;  // redrawn whole anyway
  if (shadow_.line_size[row] != LineSize::kSingle) {
    // Hosts disagree on character shifts within double-width lines.
    shadow_.row_unknown[row] = true;
    return;
  }
  count = std::min(count, kCols - col);
  HideCursorForDrawing();
  MoveTo(row, col);
  SetSgr(0);
  SendCount(count, insert ? '@' : 'P');
  if (insert && host_cols_ > kCols) {
    // A wider host keeps what was pushed past column 80.
    SendCursorPosition(row, kCols);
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
    HideCursorForDrawing();
    if (!shadow_.cursor_known || shadow_.cursor_row != row) MoveTo(row, 0);
    out_ += "\x1b#";
    out_ += LineSizeFinal(size);
    shadow_.line_size[row] = size;
    shadow_.row_unknown[row] = true;
    shadow_.cursor_known = false;  // hosts differ on where the column ends up
  }
  if (shadow_.row_unknown[row]) {
    HideCursorForDrawing();
    MoveTo(row, 0);
    SetSgr(0);
    out_ += "\x1b[2K";
    cells.fill(HostCell{});
    shadow_.row_unknown[row] = false;
  }

  const int width = RowWidth(size);
  int tail = width;  // the emulator's row is blank from here on
  while (tail > 0 && Seen(terminal.At(row, tail - 1)) == HostCell{}) --tail;
  int tail_changes = 0;
  for (int col = tail; col < width; ++col) tail_changes += cells[col] == HostCell{} ? 0 : 1;
  const bool erase_tail = tail_changes >= kEraseTailMinCells;
  const int draw_end = erase_tail ? tail : width;

  for (int col = 0; col < draw_end; ++col) {
    HostCell want = Seen(terminal.At(row, col));
    if (want == cells[col]) continue;
    HideCursorForDrawing();
    MoveTo(row, col);
    SetSgr(want.sgr);
    out_ += glyph_text_[want.glyph];
    cells[col] = want;
    // At the row's last column the host cursor stays or goes on, as the
    // host's width and the line's size decide: better not to guess.
    if (col == width - 1) {
      shadow_.cursor_known = false;
    } else {
      shadow_.cursor_col = col + 1;
    }
  }
  if (erase_tail) {
    HideCursorForDrawing();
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

void HostScreen::SendCount(int count, char final_byte) {
  out_ += "\x1b[";
  if (count != 1) AppendNumber(out_, count);
  out_ += final_byte;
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

int HostScreen::Vertical(int from, int to, bool send) {
  if (from == to) return 0;
  const Shadow& s = shadow_;
  // Between single-width lines, and through them, the column stays.
  if (s.line_size[from] != LineSize::kSingle || s.line_size[to] != LineSize::kSingle) return kNoWay;
  if (to > from) {
    // Line feeds anywhere but at the region's bottom move down without
    // scrolling; CUD stops at the region's bottom.
    bool feeds_ok = to - from <= 2 && (s.region_bottom < from || s.region_bottom >= to);
    for (int row = from + 1; feeds_ok && row < to; ++row)
      feeds_ok = s.line_size[row] == LineSize::kSingle;
    bool down_ok = from > s.region_bottom || to <= s.region_bottom;
    if (feeds_ok) {
      if (send) out_.append(static_cast<std::size_t>(to - from), '\n');
      return to - from;
    }
    if (!down_ok) return kNoWay;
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
  Way best_way = Way::kForward;
  int best = kNoWay;
  auto consider = [&](Way way, int cost) {
    if (cost < best) {
      best = cost;
      best_way = way;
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
  switch (best_way) {
    case Way::kForward: SendCount(to - from, 'C'); break;
    case Way::kBack: SendCount(from - to, 'D'); break;
    case Way::kBackspaces: out_.append(static_cast<std::size_t>(from - to), '\b'); break;
    case Way::kRewrite:
    case Way::kReturnRewrite: {
      int start = best_way == Way::kRewrite ? from : 0;
      if (best_way == Way::kReturnRewrite) out_ += '\r';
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
  if (shadow_.row_unknown[row] || to > kCols) return kNoWay;
  int cost = 0;
  for (int col = from; col < to; ++col) {
    const HostCell& cell = shadow_.cells[row][col];
    if (cell.sgr != shadow_.sgr) return kNoWay;
    cost += static_cast<int>(glyph_text_[cell.glyph].size());
    if (cost >= limit) return kNoWay;
  }
  return cost;
}

}  // namespace zek
