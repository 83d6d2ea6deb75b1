#include "console/terminal.h"

#include <algorithm>
#include <new>

#include "console/charsets.h"
#include "console/utf8.h"

namespace zek {
namespace {

using Action = void (*)(Terminal&);

struct Control {
  std::uint8_t code;  // control byte, or the final byte of a CSI sequence
  Action action;
};

struct EscapeSequence {
  std::uint8_t intermediate;  // 0 for none
  std::uint8_t finalByte;
  Action action;
};

template <typename Entry, std::size_t N, typename Match>
const Entry* Find(const Entry (&table)[N], Match match) {
  const Entry* found = std::find_if(std::begin(table), std::end(table), match);
  return found == std::end(table) ? nullptr : found;
}

// Larger than any count or position can use, small enough that adding one
// more digit never overflows.
constexpr int kMaxParamValue = 9999;

// Marks an escape sequence with two or more intermediates: none of ours has.
constexpr std::uint8_t kTooManyIntermediates = 0xFF;

constexpr int kTabWidth = 8;

constexpr Cell kBlank{};

constexpr std::uint8_t DefaultTabStop(int col) { return col > 0 && col % kTabWidth == 0 ? 1 : 0; }

}  // namespace

Terminal::Terminal(ScreenGeometry geometry)
    : geometry_(geometry),
      cells_(static_cast<std::size_t>(geometry.cells())),
      line_size_(static_cast<std::size_t>(geometry.rows())),
      tab_stops_(static_cast<std::size_t>(geometry.columns())) {
  Reset();
}

// The change log is kept: the host renderer still needs the operations that
// came before, and finds the cleared cells by its comparison.
void Terminal::Reset() {
  std::fill(cells_.begin(), cells_.end(), kBlank);
  std::fill(line_size_.begin(), line_size_.end(), LineSize::kSingle);
  for (int col = 0; col < cols(); ++col) tab_stops_[col] = DefaultTabStop(col);
  cursor_row_ = 0;
  cursor_col_ = 0;
  wrap_pending_ = false;
  cursor_visible_ = true;
  insert_mode_ = false;
  auto_wrap_ = true;
  origin_mode_ = false;
  scroll_top_ = 0;
  scroll_bottom_ = rows() - 1;
  rendition_ = kAttrNormal;
  g_special_ = {};
  shift_ = 0;
  saved_ = Saved{};
  BeginSequence(ParseState::kGround);
}

void Terminal::Resize(ScreenGeometry geometry) {
  if (geometry == geometry_) return;
  const auto newRows = static_cast<std::size_t>(geometry.rows());
  const auto newCols = static_cast<std::size_t>(geometry.columns());
  // Everything that can fail first: then the step is taken whole or not at all.
  std::vector<Cell> cells(newRows * newCols, kBlank);
  std::vector<LineSize> lineSizes(newRows, LineSize::kSingle);
  std::vector<std::uint8_t> tabStops(newCols);
  const std::size_t keptRows = std::min(newRows, line_size_.size());
  const std::size_t keptCols = std::min(newCols, RowLength());
  for (std::size_t row = 0; row < keptRows; ++row) {
    const Cell* from = cells_.data() + row * RowLength();
    Cell* to = cells.data() + row * newCols;
    std::copy(from, from + keptCols, to);
    // A wide character whose second half is cut off becomes a blank.
    if (keptCols < RowLength() && from[keptCols].isContinuation()) {
      to[keptCols - 1] = Cell{' ', to[keptCols - 1].attr};
    }
    lineSizes[row] = line_size_[row];
  }
  for (std::size_t col = 0; col < newCols; ++col) {
    tabStops[col] = col < keptCols ? tab_stops_[col] : DefaultTabStop(static_cast<int>(col));
  }
  geometry_ = geometry;
  cells_.swap(cells);
  line_size_.swap(lineSizes);
  tab_stops_.swap(tabStops);
  scroll_top_ = 0;
  scroll_bottom_ = rows() - 1;
  SetCursor(cursor_row_, cursor_col_);
  saved_.row = std::min(saved_.row, rows() - 1);
  saved_.col = std::min(saved_.col, cols() - 1);
  changes_.ops.clear();
  changes_.overflowed = false;
}

void Terminal::CopyRow(int to, int from) {
  std::copy_n(RowCells(from), RowLength(), RowCells(to));
  line_size_[to] = line_size_[from];
}

void Terminal::BlankRow(int row) {
  std::fill_n(RowCells(row), RowLength(), kBlank);
  line_size_[row] = LineSize::kSingle;
}

bool Terminal::specialGraphics() const { return g_special_[shift_]; }

Terminal::Changes Terminal::TakeChanges() {
  Changes taken = std::move(changes_);
  changes_ = Changes{};
  taken.reclaimed = clusters_.TakeReclaimed();
  return taken;
}

std::string Terminal::TextAt(int row, int col) const {
  const Cell& cell = At(row, col);
  if (cell.isContinuation()) return {};
  if (cell.holdsCluster()) return std::string(ClusterText(cell));
  return ShownGlyphUtf8(cell.glyph);
}

std::string Terminal::RowText(int row) const {
  std::string text;
  for (int col = 0; col < cols(); ++col) text += TextAt(row, col);
  return text;
}

void Terminal::Put(std::string_view bytes) {
  for (char c : bytes) Put(static_cast<std::uint8_t>(c));
}

// C0 controls act in every state without ending a sequence (ESC, CAN and SUB
// change the state themselves); C1 controls end any sequence first.
void Terminal::Put(std::uint8_t byte) {
  if (byte < 0x20) {
    ExecuteControl(byte);
    return;
  }
  if (byte >= 0x80 && byte < 0xA0) {
    state_ = ParseState::kGround;
    ExecuteControl(byte);
    return;
  }
  if (state_ == ParseState::kGround) {
    if (byte != 0x7F) Print(byte);
    return;
  }
  // Inside a sequence the upper half stands for the lower, as on DEC terminals.
  const std::uint8_t code = byte & 0x7F;
  if (code == 0x7F) return;
  if (state_ == ParseState::kEscape || state_ == ParseState::kEscapeIntermediate) {
    ContinueEscape(code);
  } else {
    ContinueCsi(code);
  }
}

void Terminal::ExecuteControl(std::uint8_t byte) {
  static constexpr Control kControls[] = {
      {0x07, [](Terminal& t) { ++t.changes_.bells; }},
      {0x08, [](Terminal& t) { t.SetCursor(t.cursor_row_, t.cursor_col_ - 1); }},
      {0x09, [](Terminal& t) { t.TabForward(); }},
      {0x0A, [](Terminal& t) { t.Index(); }},  // LF, VT and FF alike
      {0x0B, [](Terminal& t) { t.Index(); }},
      {0x0C, [](Terminal& t) { t.Index(); }},
      {0x0D, [](Terminal& t) { t.SetCursor(t.cursor_row_, 0); }},
      {0x0E, [](Terminal& t) { t.shift_ = 1; }},                    // SO
      {0x0F, [](Terminal& t) { t.shift_ = 0; }},                    // SI
      {0x18, [](Terminal& t) { t.state_ = ParseState::kGround; }},  // CAN
      {0x1A, [](Terminal& t) { t.state_ = ParseState::kGround; }},  // SUB
      {0x1B, [](Terminal& t) { t.BeginSequence(ParseState::kEscape); }},
      {0x84, [](Terminal& t) { t.Index(); }},                        // IND
      {0x85, [](Terminal& t) { t.NextLine(); }},                     // NEL
      {0x88, [](Terminal& t) { t.tab_stops_[t.cursor_col_] = 1; }},  // HTS
      {0x8D, [](Terminal& t) { t.ReverseIndex(); }},                 // RI
      {0x9B, [](Terminal& t) { t.BeginSequence(ParseState::kCsiParam); }},
  };
  // NUL, XON, XOFF and the rest are ignored.
  if (const Control* c = Find(kControls, [byte](const Control& e) { return e.code == byte; })) {
    c->action(*this);
  }
}

void Terminal::BeginSequence(ParseState state) {
  state_ = state;
  params_.fill(0);
  param_count_ = 0;
  params_dropped_ = false;
  marker_ = 0;
  intermediate_ = 0;
}

void Terminal::ContinueEscape(std::uint8_t byte) {
  if (byte < 0x30) {
    intermediate_ = state_ == ParseState::kEscape ? byte : kTooManyIntermediates;
    state_ = ParseState::kEscapeIntermediate;
    return;
  }
  if (state_ == ParseState::kEscape && byte == '[') {
    BeginSequence(ParseState::kCsiParam);
    return;
  }
  state_ = ParseState::kGround;
  DispatchEscape(byte);
}

void Terminal::ContinueCsi(std::uint8_t byte) {
  if (byte >= 0x40) {
    const bool valid = state_ == ParseState::kCsiParam;
    state_ = ParseState::kGround;
    if (valid) DispatchCsi(byte);
    return;
  }
  if (state_ == ParseState::kCsiIgnore) return;
  if (byte >= '0' && byte <= '9') {
    if (param_count_ == 0) param_count_ = 1;
    if (params_dropped_) return;
    int& param = params_[param_count_ - 1];
    param = std::min(param * 10 + (byte - '0'), kMaxParamValue);
  } else if (byte == ';') {
    if (param_count_ == 0) param_count_ = 1;
    if (param_count_ < kMaxParams) {
      ++param_count_;
    } else {
      params_dropped_ = true;
    }
  } else if (byte >= 0x3C && param_count_ == 0 && marker_ == 0) {
    marker_ = byte;
  } else {
    // A colon, a misplaced marker, or an intermediate: no sequence of ours.
    state_ = ParseState::kCsiIgnore;
  }
}

int Terminal::Param(int index, int defaultValue) const {
  if (index >= param_count_ || params_[index] == 0) return defaultValue;
  return params_[index];
}

void Terminal::DispatchEscape(std::uint8_t finalByte) {
  // ESC = and ESC > (keypad modes) need nothing: the keyboard is the host's.
  static constexpr EscapeSequence kSequences[] = {
      {0, '7', [](Terminal& t) { t.SaveCursor(); }},
      {0, '8', [](Terminal& t) { t.RestoreCursor(); }},
      {0, 'D', [](Terminal& t) { t.Index(); }},
      {0, 'E', [](Terminal& t) { t.NextLine(); }},
      {0, 'M', [](Terminal& t) { t.ReverseIndex(); }},
      {0, 'H', [](Terminal& t) { t.tab_stops_[t.cursor_col_] = 1; }},
      {0, 'c', [](Terminal& t) { t.Reset(); }},
      // The United Kingdom set differs from ASCII only in the pound sign at
      // 23h; the editor never selects it, so it is ASCII here.
      {'(', 'B', [](Terminal& t) { t.g_special_[0] = false; }},
      {'(', 'A', [](Terminal& t) { t.g_special_[0] = false; }},
      {'(', '0', [](Terminal& t) { t.g_special_[0] = true; }},
      {')', 'B', [](Terminal& t) { t.g_special_[1] = false; }},
      {')', 'A', [](Terminal& t) { t.g_special_[1] = false; }},
      {')', '0', [](Terminal& t) { t.g_special_[1] = true; }},
      {'#', '3', [](Terminal& t) { t.SetLineSize(LineSize::kDoubleTop); }},
      {'#', '4', [](Terminal& t) { t.SetLineSize(LineSize::kDoubleBottom); }},
      {'#', '5', [](Terminal& t) { t.SetLineSize(LineSize::kSingle); }},
      {'#', '6', [](Terminal& t) { t.SetLineSize(LineSize::kDoubleWidth); }},
      {'#', '8', [](Terminal& t) { t.AlignmentFill(); }},
  };
  const std::uint8_t intermediate = intermediate_;
  if (const EscapeSequence* s = Find(kSequences, [&](const EscapeSequence& e) {
        return e.intermediate == intermediate && e.finalByte == finalByte;
      })) {
    s->action(*this);
  }
}

void Terminal::DispatchCsi(std::uint8_t finalByte) {
  // DSR and DA would need an answer on the input side: ignored, like every
  // final byte not listed.
  static constexpr Control kFinals[] = {
      {'@',
       [](Terminal& t) {
         t.InsertCells(t.cursor_row_, t.cursor_col_, t.Param(0, 1));
         t.wrap_pending_ = false;
       }},
      {'A', [](Terminal& t) { t.CursorUp(t.Param(0, 1)); }},
      {'B', [](Terminal& t) { t.CursorDown(t.Param(0, 1)); }},
      {'C', [](Terminal& t) { t.SetCursor(t.cursor_row_, t.cursor_col_ + t.Param(0, 1)); }},
      {'D', [](Terminal& t) { t.SetCursor(t.cursor_row_, t.cursor_col_ - t.Param(0, 1)); }},
      {'H', [](Terminal& t) { t.CursorPosition(t.Param(0, 1) - 1, t.Param(1, 1) - 1); }},
      {'f', [](Terminal& t) { t.CursorPosition(t.Param(0, 1) - 1, t.Param(1, 1) - 1); }},
      {'J', [](Terminal& t) { t.EraseDisplay(t.Param(0, 0)); }},
      {'K', [](Terminal& t) { t.EraseLine(t.Param(0, 0)); }},
      {'L', [](Terminal& t) { t.InsertLines(t.Param(0, 1)); }},
      {'M', [](Terminal& t) { t.DeleteLines(t.Param(0, 1)); }},
      {'P',
       [](Terminal& t) {
         t.DeleteCells(t.cursor_row_, t.cursor_col_, t.Param(0, 1));
         t.wrap_pending_ = false;
       }},
      {'g',
       [](Terminal& t) {
         if (t.Param(0, 0) == 0) t.tab_stops_[t.cursor_col_] = 0;
         if (t.Param(0, 0) == 3) std::fill(t.tab_stops_.begin(), t.tab_stops_.end(), 0);
       }},
      {'h', [](Terminal& t) { t.SetModes(true); }},
      {'l', [](Terminal& t) { t.SetModes(false); }},
      {'m', [](Terminal& t) { t.SelectRendition(); }},
      {'r', [](Terminal& t) { t.SetScrollRegion(); }},
  };
  // "?" only marks the private modes; the other markers belong to later
  // terminals.
  if (marker_ != 0 && !(marker_ == '?' && (finalByte == 'h' || finalByte == 'l'))) return;
  if (const Control* c =
          Find(kFinals, [finalByte](const Control& e) { return e.code == finalByte; })) {
    c->action(*this);
  }
}

void Terminal::SetModes(bool on) {
  struct Mode {
    bool isPrivate;
    int number;
    bool Terminal::*flag;
  };
  // Others (?1 cursor keys, ?3 columns, ?4 smooth scroll, 20 new line...)
  // are accepted and change nothing.
  static constexpr Mode kModes[] = {
      {false, 4, &Terminal::insert_mode_},
      {true, 6, &Terminal::origin_mode_},
      {true, 7, &Terminal::auto_wrap_},
      {true, 25, &Terminal::cursor_visible_},
  };
  const bool isPrivate = marker_ == '?';
  for (int i = 0; i < std::max(param_count_, 1); ++i) {
    const int number = params_[i];
    const Mode* mode =
        Find(kModes, [&](const Mode& m) { return m.isPrivate == isPrivate && m.number == number; });
    if (mode == nullptr) continue;
    this->*(mode->flag) = on;
    if (mode->flag == &Terminal::origin_mode_) Home();
  }
}

void Terminal::SelectRendition() {
  struct Rendition {
    int code;
    std::uint8_t clearBits;
    std::uint8_t setBits;
  };
  // Bold, blink and underline are on when their bit is cleared.
  static constexpr Rendition kRenditions[] = {
      {1, kAttrBoldBit, 0},    {4, kAttrUnderlineBit, 0}, {5, kAttrBlinkBit, 0},
      {7, 0, kAttrReverseBit}, {22, 0, kAttrBoldBit},     {24, 0, kAttrUnderlineBit},
      {25, 0, kAttrBlinkBit},  {27, kAttrReverseBit, 0},
  };
  for (int i = 0; i < std::max(param_count_, 1); ++i) {
    const int code = params_[i];
    if (code == 0) {
      rendition_ = kAttrNormal;
    } else if (const Rendition* r =
                   Find(kRenditions, [code](const Rendition& e) { return e.code == code; })) {
      rendition_ = static_cast<std::uint8_t>((rendition_ & ~r->clearBits) | r->setBits);
    }
  }
}

void Terminal::Print(std::uint8_t byte) {
  PrintGlyph(byte < 0x80 && specialGraphics() ? SpecialGraphicsGlyph(byte) : byte);
}

void Terminal::PrintGlyph(std::uint8_t glyph) {
  if (wrap_pending_) {
    // Auto-wrap may have been switched off since: then the last column is
    // written again.
    if (auto_wrap_) NextLine();
    wrap_pending_ = false;
  }
  const int margin = RightMargin(cursor_row_);
  if (insert_mode_) InsertCells(cursor_row_, cursor_col_, 1);
  Unwiden(cursor_row_, cursor_col_);
  RowCells(cursor_row_)[cursor_col_] = Cell{glyph, rendition_};
  if (cursor_col_ < margin) {
    ++cursor_col_;
  } else {
    wrap_pending_ = auto_wrap_;
  }
}

void Terminal::PrintText(std::string_view utf8, int width) {
  Placed placed = Place(utf8, width);
  if (wrap_pending_) {
    if (auto_wrap_) NextLine();
    wrap_pending_ = false;
  }
  int margin = RightMargin(cursor_row_);
  if (placed.width == 2 && cursor_col_ >= margin) {
    // No room for the second half: xterm goes on at the next line, or
    // prints nothing without auto-wrap.
    if (!auto_wrap_) return;
    NextLine();
    margin = RightMargin(cursor_row_);
    if (cursor_col_ >= margin) return;  // a line a column wide
  }
  placed.cell.attr = rendition_;
  if (insert_mode_) InsertCells(cursor_row_, cursor_col_, placed.width);
  WriteCells(cursor_row_, cursor_col_, placed);
  if (cursor_col_ + placed.width <= margin) {
    cursor_col_ += placed.width;
  } else {
    cursor_col_ = margin;
    wrap_pending_ = auto_wrap_;
  }
}

void Terminal::SetText(int row, int col, std::string_view utf8, int width) {
  const Cell* cell = CellAt(row, col);
  if (cell == nullptr) return;
  Placed placed = Place(utf8, width);
  if (col + placed.width > cols()) return;
  placed.cell.attr = cell->attr;
  WriteCells(row, col, placed);
}

namespace {

// Whether `utf8` is valid UTF-8 without control characters (C0, DEL, C1):
// its bytes then go to the host as they are and cannot act there.
bool IsPrintableUtf8(std::string_view utf8) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::uint8_t lead = bytes[at];
    if (lead < 0x80) {
      if (lead < 0x20 || lead == 0x7F) return false;
      ++at;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(lead);
    if (length == 0 || at + length > utf8.size()) return false;
    for (std::size_t i = 1; i < length; ++i) {
      if (!IsUtf8Continuation(lead, i, bytes[at + i])) return false;
    }
    // U+0080..U+009F, the C1 controls, are C2 80..C2 9F.
    if (lead == 0xC2 && bytes[at + 1] < 0xA0) return false;
    at += length;
  }
  return true;
}

}  // namespace

Terminal::Placed Terminal::Place(std::string_view utf8, int width) {
  width = std::clamp(width, 1, 2);
  const Cell standIn{kStandInGlyph, kAttrNormal};
  if (utf8.empty() || utf8.size() > ClusterPool::kMaxBytes || !IsPrintableUtf8(utf8)) {
    return {standIn, width};
  }
  // A plain ASCII character is a glyph code of its own.
  if (width == 1 && utf8.size() == 1) return {Cell{static_cast<std::uint8_t>(utf8[0])}, 1};
  const std::uint16_t id = Intern(utf8);
  if (id == ClusterPool::kNone) return {standIn, width};
  const auto cluster = static_cast<std::uint16_t>(width == 2 ? id | kWideCluster : id);
  return {Cell{0, kAttrNormal, cluster}, width};
}

std::uint16_t Terminal::Intern(std::string_view utf8) {
  if (const std::uint16_t id = clusters_.Find(utf8); id != ClusterPool::kNone) return id;
  if (clusters_.full()) ReclaimClusters();
  return clusters_.Add(utf8);
}

void Terminal::ReclaimClusters() {
  ++misses_since_reclaim_;
  if (freed_at_last_reclaim_ < kReclaimInterval && misses_since_reclaim_ < kReclaimInterval) {
    return;
  }
  std::vector<bool> inUse;
  try {
    inUse.assign(ClusterPool::kCapacity + 1, false);
  } catch (const std::bad_alloc&) {
    return;
  }
  for (const Cell& cell : cells_) {
    if (cell.holdsCluster()) inUse[cell.clusterId()] = true;
  }
  const std::size_t before = clusters_.size();
  clusters_.KeepOnly(inUse);
  freed_at_last_reclaim_ = before - clusters_.size();
  misses_since_reclaim_ = 0;
}

void Terminal::WriteCells(int row, int col, const Placed& placed) {
  Cell* cells = RowCells(row);
  if (placed.cell.isWide()) {
    SplitAt(row, col);
    SplitAt(row, col + 2);
    cells[col] = placed.cell;
    cells[col + 1] = Cell{0, placed.cell.attr, kContinuation};
    return;
  }
  // A narrow character, or the stand-in of a wide one in each of its columns.
  for (int i = 0; i < placed.width; ++i) {
    Unwiden(row, col + i);
    cells[col + i] = placed.cell;
  }
}

void Terminal::SplitAt(int row, int col) {
  if (col <= 0 || col >= cols()) return;
  Cell* cells = RowCells(row);
  if (!cells[col].isContinuation()) return;
  cells[col - 1] = Cell{' ', cells[col - 1].attr};
  cells[col] = Cell{' ', cells[col].attr};
}

// Below the region the cursor moves on to the last row and stays there.
void Terminal::Index() {
  int row = cursor_row_;
  if (row == scroll_bottom_) {
    ScrollUp(scroll_top_, scroll_bottom_, 1);
  } else if (row < rows() - 1) {
    ++row;
  }
  SetCursor(row, cursor_col_);
}

void Terminal::ReverseIndex() {
  int row = cursor_row_;
  if (row == scroll_top_) {
    ScrollDown(scroll_top_, scroll_bottom_, 1);
  } else if (row > 0) {
    --row;
  }
  SetCursor(row, cursor_col_);
}

void Terminal::NextLine() {
  SetCursor(cursor_row_, 0);
  Index();
}

void Terminal::TabForward() {
  const int margin = RightMargin(cursor_row_);
  int col = cursor_col_ + 1;
  while (col < margin && !tab_stops_[col]) ++col;
  SetCursor(cursor_row_, col);
}

void Terminal::CursorPosition(int row, int col) {
  if (origin_mode_) row = std::min(row + scroll_top_, scroll_bottom_);
  SetCursor(row, col);
}

// Inside the region (or below it for CUU, above it for CUD) the margin stops
// the cursor; outside, the screen's edge.
void Terminal::CursorUp(int count) {
  const int top = cursor_row_ >= scroll_top_ ? scroll_top_ : 0;
  SetCursor(std::max(cursor_row_ - count, top), cursor_col_);
}

void Terminal::CursorDown(int count) {
  const int bottom = cursor_row_ <= scroll_bottom_ ? scroll_bottom_ : rows() - 1;
  SetCursor(std::min(cursor_row_ + count, bottom), cursor_col_);
}

void Terminal::Home() { SetCursor(origin_mode_ ? scroll_top_ : 0, 0); }

void Terminal::SetCursor(int row, int col) {
  cursor_row_ = std::clamp(row, 0, rows() - 1);
  cursor_col_ = std::clamp(col, 0, RightMargin(cursor_row_));
  wrap_pending_ = false;
}

void Terminal::SaveCursor() {
  saved_ = Saved{cursor_row_, cursor_col_, rendition_, g_special_, shift_, origin_mode_};
}

void Terminal::RestoreCursor() {
  rendition_ = saved_.rendition;
  g_special_ = saved_.g_special;
  shift_ = saved_.shift;
  origin_mode_ = saved_.origin_mode;
  SetCursor(saved_.row, saved_.col);
}

// A line made double size loses its right half, as on the VT100.
void Terminal::SetLineSize(LineSize size) {
  line_size_[cursor_row_] = size;
  if (size != LineSize::kSingle) EraseCells(cursor_row_, RightMargin(cursor_row_) + 1, cols() - 1);
  SetCursor(cursor_row_, cursor_col_);
}

void Terminal::AlignmentFill() {
  std::fill(cells_.begin(), cells_.end(), Cell{'E', kAttrNormal});
  std::fill(line_size_.begin(), line_size_.end(), LineSize::kSingle);
  SetCursor(0, 0);
}

void Terminal::SetScrollRegion() {
  const int top = Param(0, 1);
  const int bottom = std::min(Param(1, rows()), rows());
  if (top >= bottom) return;
  scroll_top_ = top - 1;
  scroll_bottom_ = bottom - 1;
  Home();
}

void Terminal::EraseDisplay(int mode) {
  const int row = cursor_row_;
  const int col = cursor_col_;
  switch (mode) {
    case 0:
      if (col == 0) {
        EraseRows(row, rows() - 1);
      } else {
        EraseCells(row, col, cols() - 1);
        EraseRows(row + 1, rows() - 1);
      }
      break;
    case 1:
      EraseRows(0, row - 1);
      if (col >= RightMargin(row)) {
        EraseRows(row, row);
      } else {
        EraseCells(row, 0, col);
      }
      break;
    case 2: EraseRows(0, rows() - 1); break;
    default: return;
  }
  wrap_pending_ = false;
}

void Terminal::EraseLine(int mode) {
  switch (mode) {
    case 0: EraseCells(cursor_row_, cursor_col_, cols() - 1); break;
    case 1: EraseCells(cursor_row_, 0, cursor_col_); break;
    case 2: EraseCells(cursor_row_, 0, cols() - 1); break;
    default: return;
  }
  wrap_pending_ = false;
}

void Terminal::EraseCells(int row, int fromCol, int toCol) {
  if (row < 0 || row >= rows()) return;
  fromCol = std::max(fromCol, 0);
  toCol = std::min(toCol, cols() - 1);
  if (fromCol > toCol) return;
  SplitAt(row, fromCol);
  SplitAt(row, toCol + 1);
  Cell* cells = RowCells(row);
  for (int col = fromCol; col <= toCol; ++col) cells[col] = kBlank;
}

void Terminal::EraseRows(int fromRow, int toRow) {
  fromRow = std::max(fromRow, 0);
  toRow = std::min(toRow, rows() - 1);
  for (int row = fromRow; row <= toRow; ++row) BlankRow(row);
}

// IL and DL work on the part of the region from the cursor's row down, and
// only when the cursor is inside the region.
void Terminal::InsertLines(int count) {
  if (cursor_row_ < scroll_top_ || cursor_row_ > scroll_bottom_) return;
  ScrollDown(cursor_row_, scroll_bottom_, count);
  SetCursor(cursor_row_, 0);
}

void Terminal::DeleteLines(int count) {
  if (cursor_row_ < scroll_top_ || cursor_row_ > scroll_bottom_) return;
  ScrollUp(cursor_row_, scroll_bottom_, count);
  SetCursor(cursor_row_, 0);
}

void Terminal::ScrollUp(int top, int bottom, int count) {
  count = std::min(count, bottom - top + 1);
  for (int row = top; row <= bottom; ++row) {
    const int from = row + count;
    if (from <= bottom) {
      CopyRow(row, from);
    } else {
      BlankRow(row);
    }
  }
  RecordOp({LineOp::Kind::kScrollUp, top, bottom, 0, count});
}

void Terminal::ScrollDown(int top, int bottom, int count) {
  count = std::min(count, bottom - top + 1);
  for (int row = bottom; row >= top; --row) {
    const int from = row - count;
    if (from >= top) {
      CopyRow(row, from);
    } else {
      BlankRow(row);
    }
  }
  RecordOp({LineOp::Kind::kScrollDown, top, bottom, 0, count});
}

// Both character operations work to the last column even on a double-size
// line: its right half is blank, so only blanks move in or out there.
void Terminal::InsertCells(int row, int col, int count) {
  count = std::min(count, cols() - col);
  SplitAt(row, col);
  // The character that is pushed to the last column from the middle of a
  // wide one loses its second half.
  SplitAt(row, cols() - count);
  Cell* const begin = RowCells(row);
  Cell* const end = begin + cols();
  std::copy_backward(begin + col, end - count, end);
  std::fill(begin + col, begin + col + count, kBlank);
  RecordOp({LineOp::Kind::kInsertChars, row, row, col, count});
}

void Terminal::DeleteCells(int row, int col, int count) {
  count = std::min(count, cols() - col);
  SplitAt(row, col);
  SplitAt(row, col + count);
  Cell* const begin = RowCells(row);
  Cell* const end = begin + cols();
  std::copy(begin + col + count, end, begin + col);
  std::fill(end - count, end, kBlank);
  RecordOp({LineOp::Kind::kDeleteChars, row, row, col, count});
}

// Two operations in a row on the same rows and columns add up, up to the
// size of what they move: the renderer then sends one scroll by three
// instead of three scrolls.
void Terminal::RecordOp(const LineOp& op) {
  if (changes_.overflowed) return;
  auto& ops = changes_.ops;
  if (!ops.empty()) {
    LineOp& last = ops.back();
    if (last.kind == op.kind && last.top == op.top && last.bottom == op.bottom &&
        last.col == op.col) {
      const bool isScroll =
          op.kind == LineOp::Kind::kScrollUp || op.kind == LineOp::Kind::kScrollDown;
      const int limit = isScroll ? op.bottom - op.top + 1 : cols() - op.col;
      last.count = std::min(last.count + op.count, limit);
      return;
    }
  }
  if (ops.size() == kMaxOps) {
    changes_.overflowed = true;
    return;
  }
  // Without memory for the list the renderer compares everything instead,
  // as for a long list: the drawing of a command never fails halfway.
  try {
    ops.push_back(op);
  } catch (const std::bad_alloc&) {
    changes_.overflowed = true;
  }
}

// A double-size line shows half as many cells: 40 on the classic screen.
int Terminal::RightMargin(int row) const {
  return line_size_[row] == LineSize::kSingle ? cols() - 1 : cols() / 2 - 1;
}

}  // namespace zek
