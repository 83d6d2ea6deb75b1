#include "console/host_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/attributes.h"
#include "console/charsets.h"
#include "console/terminal.h"

namespace zek {
namespace {

// Renditions as the model host keeps them.
constexpr std::uint8_t kBold = 1;
constexpr std::uint8_t kUnderline = 2;
constexpr std::uint8_t kBlink = 4;
constexpr std::uint8_t kReverse = 8;

std::uint8_t ExpectedRendition(std::uint8_t attr) {
  return static_cast<std::uint8_t>(
      (AttrBold(attr) ? kBold : 0) | (AttrUnderline(attr) ? kUnderline : 0) |
      (AttrBlink(attr) ? kBlink : 0) | (AttrReverse(attr) ? kReverse : 0));
}

// A reference host terminal: an ECMA-48 interpreter of exactly the sequences
// the renderer may send (CUP, CUU, CUD, CUF, CUB, CR, LF, BS, SGR, IL, DL,
// ICH, DCH, EL, ED 2, DECSTBM, DECAWM, DECTCEM, the line sizes, BEL, text), with the behaviour of a
// VT102-like host (xterm), over a grid of any size. It is strict where hosts differ: erased cells
// take the current rendition (as the Linux console does with reverse video), a line feed at the
// region's bottom scrolls, auto-wrap is on until switched off. Anything it does not know is an
// error.
class HostModel {
 public:
  struct Cell {
    char32_t ch = U' ';
    std::uint8_t sgr = 0;
  };

  HostModel(int rows, int cols, bool utf8)
      : rows_(rows),
        cols_(cols),
        utf8_(utf8),
        cells_(static_cast<std::size_t>(rows * cols)),
        line_size_(static_cast<std::size_t>(rows), LineSize::kSingle),
        region_bottom_(rows - 1) {}

  // What a child program might leave behind: junk everywhere, odd modes.
  void Scribble(std::mt19937& rng) {
    for (Cell& cell : cells_) {
      cell.ch = static_cast<char32_t>(U'!' + rng() % 90);
      cell.sgr = static_cast<std::uint8_t>(rng() % 16);
    }
    for (LineSize& size : line_size_)
      size = rng() % 4 == 0 ? LineSize::kDoubleWidth : LineSize::kSingle;
    sgr_ = static_cast<std::uint8_t>(rng() % 16);
    region_top_ = 2;
    region_bottom_ = rows_ - 3;
    row_ = static_cast<int>(rng() % static_cast<unsigned>(rows_));
    col_ = static_cast<int>(rng() % static_cast<unsigned>(cols_ / 2));
    wrap_ = true;
    cursor_visible_ = rng() % 2 == 0;
  }

  // One write of the renderer.
  void Feed(std::string_view bytes) {
    rows_written_.clear();
    csi_finals_.clear();
    bells_ = 0;
    for (char c : bytes) Byte(static_cast<std::uint8_t>(c));
    if (state_ != State::kGround || utf8_need_ != 0) Error("write ends inside a sequence");
  }

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  const Cell& At(int row, int col) const {
    return cells_[static_cast<std::size_t>(row * cols_ + col)];
  }
  LineSize lineSize(int row) const { return line_size_[static_cast<std::size_t>(row)]; }
  int VisibleCols(int row) const { return lineSize(row) == LineSize::kSingle ? cols_ : cols_ / 2; }
  int cursorRow() const { return row_; }
  int cursorCol() const { return col_; }
  bool cursorVisible() const { return cursor_visible_; }
  const std::vector<std::string>& errors() const { return errors_; }
  // Of the last write:
  const std::set<int>& rowsWritten() const { return rows_written_; }
  int CsiCount(char final_byte) const {
    auto it = csi_finals_.find(final_byte);
    return it == csi_finals_.end() ? 0 : it->second;
  }
  int bells() const { return bells_; }

 private:
  enum class State { kGround, kEscape, kHash, kCsi };

  Cell& Mut(int row, int col) { return cells_[static_cast<std::size_t>(row * cols_ + col)]; }
  void Error(std::string what) { errors_.push_back(std::move(what)); }
  Cell Blank() const { return Cell{U' ', sgr_}; }

  void Byte(std::uint8_t b) {
    switch (state_) {
      case State::kGround: Ground(b); return;
      case State::kEscape:
        state_ = State::kGround;
        if (b == '[') {
          state_ = State::kCsi;
          params_.assign(1, -1);
          private_ = false;
        } else if (b == '#') {
          state_ = State::kHash;
        } else {
          Error("unknown ESC " + std::string(1, static_cast<char>(b)));
        }
        return;
      case State::kHash:
        state_ = State::kGround;
        LineSizeCommand(b);
        return;
      case State::kCsi: CsiByte(b); return;
    }
  }

  void Ground(std::uint8_t b) {
    if (utf8_need_ > 0) {
      if ((b & 0xC0) != 0x80) {
        Error("broken UTF-8");
        utf8_need_ = 0;
      } else {
        utf8_point_ = (utf8_point_ << 6) | (b & 0x3F);
        if (--utf8_need_ == 0) Print(utf8_point_);
        return;
      }
    }
    switch (b) {
      case 0x1B: state_ = State::kEscape; return;
      case '\r':
        col_ = 0;
        pending_wrap_ = false;
        return;
      case '\n': LineFeed(); return;
      case '\b':
        col_ = std::max(0, col_ - 1);
        pending_wrap_ = false;
        return;
      case '\a': ++bells_; return;
      default: break;
    }
    if (b < 0x20 || b == 0x7F) {
      Error("unexpected control " + std::to_string(b));
    } else if (b < 0x80) {
      Print(b);
    } else if (!utf8_) {
      Error("byte above 7Fh on an ASCII host");
    } else if ((b & 0xE0) == 0xC0) {
      utf8_point_ = b & 0x1F;
      utf8_need_ = 1;
    } else if ((b & 0xF0) == 0xE0) {
      utf8_point_ = b & 0x0F;
      utf8_need_ = 2;
    } else if ((b & 0xF8) == 0xF0) {
      utf8_point_ = b & 0x07;
      utf8_need_ = 3;
    } else {
      Error("broken UTF-8");
    }
  }

  void Print(char32_t ch) {
    int width = VisibleCols(row_);
    if (pending_wrap_ && wrap_) {
      pending_wrap_ = false;
      col_ = 0;
      LineFeed();
      width = VisibleCols(row_);
    }
    col_ = std::min(col_, width - 1);
    Mut(row_, col_) = Cell{ch, sgr_};
    rows_written_.insert(row_);
    if (col_ < width - 1) {
      ++col_;
    } else if (wrap_) {
      pending_wrap_ = true;
    }
  }

  void LineFeed() {
    pending_wrap_ = false;
    if (row_ == region_bottom_) {
      Error("line feed scrolled the host");
      ScrollUp(region_top_, region_bottom_, 1);
    } else if (row_ < rows_ - 1) {
      ++row_;
    }
    col_ = std::min(col_, VisibleCols(row_) - 1);
  }

  void ScrollUp(int top, int bottom, int n) {
    for (int row = top; row <= bottom; ++row) {
      int from = row + n;
      for (int col = 0; col < cols_; ++col)
        Mut(row, col) = from <= bottom ? At(from, col) : Blank();
      line_size_[static_cast<std::size_t>(row)] =
          from <= bottom ? lineSize(from) : LineSize::kSingle;
    }
  }

  void ScrollDown(int top, int bottom, int n) {
    for (int row = bottom; row >= top; --row) {
      int from = row - n;
      for (int col = 0; col < cols_; ++col) Mut(row, col) = from >= top ? At(from, col) : Blank();
      line_size_[static_cast<std::size_t>(row)] = from >= top ? lineSize(from) : LineSize::kSingle;
    }
  }

  void LineSizeCommand(std::uint8_t b) {
    static const std::map<std::uint8_t, LineSize> kSizes = {{'3', LineSize::kDoubleTop},
                                                            {'4', LineSize::kDoubleBottom},
                                                            {'5', LineSize::kSingle},
                                                            {'6', LineSize::kDoubleWidth}};
    auto it = kSizes.find(b);
    if (it == kSizes.end()) return Error("unknown ESC #");
    line_size_[static_cast<std::size_t>(row_)] = it->second;
    col_ = std::min(col_, VisibleCols(row_) - 1);
    pending_wrap_ = false;
  }

  void CsiByte(std::uint8_t b) {
    if (b == '?' && params_.size() == 1 && params_[0] < 0 && !private_) {
      private_ = true;
    } else if (b >= '0' && b <= '9') {
      int& p = params_.back();
      p = std::min((p < 0 ? 0 : p) * 10 + (b - '0'), 9999);
    } else if (b == ';') {
      params_.push_back(-1);
    } else if (b >= 0x40 && b <= 0x7E) {
      state_ = State::kGround;
      ++csi_finals_[static_cast<char>(b)];
      Csi(static_cast<char>(b));
    } else {
      state_ = State::kGround;
      Error("bad CSI byte");
    }
  }

  int Param(std::size_t i, int fallback) const {
    if (i >= params_.size() || params_[i] <= 0) return fallback;
    return params_[i];
  }

  void Csi(char final_byte) {
    if (private_) return PrivateMode(final_byte);
    int width = VisibleCols(row_);
    pending_wrap_ = false;
    switch (final_byte) {
      case 'H':
        row_ = std::min(Param(0, 1), rows_) - 1;
        col_ = std::min(Param(1, 1), VisibleCols(row_)) - 1;
        return;
      case 'A': {
        int limit = row_ >= region_top_ ? region_top_ : 0;
        row_ = std::max(row_ - Param(0, 1), limit);
        col_ = std::min(col_, VisibleCols(row_) - 1);
        return;
      }
      case 'B': {
        int limit = row_ <= region_bottom_ ? region_bottom_ : rows_ - 1;
        row_ = std::min(row_ + Param(0, 1), limit);
        col_ = std::min(col_, VisibleCols(row_) - 1);
        return;
      }
      case 'C': col_ = std::min(col_ + Param(0, 1), width - 1); return;
      case 'D': col_ = std::max(col_ - Param(0, 1), 0); return;
      case 'm': return Sgr();
      case 'r': {
        int top = Param(0, 1) - 1;
        int bottom = std::min(Param(1, rows_), rows_) - 1;
        if (top < bottom) {
          region_top_ = top;
          region_bottom_ = bottom;
        }
        row_ = 0;
        col_ = 0;
        return;
      }
      case 'L':
      case 'M':
        if (row_ < region_top_ || row_ > region_bottom_) return Error("IL/DL outside the region");
        if (final_byte == 'L') {
          ScrollDown(row_, region_bottom_, Param(0, 1));
        } else {
          ScrollUp(row_, region_bottom_, Param(0, 1));
        }
        col_ = 0;
        return;
      case '@':
      case 'P': {
        int n = std::min(Param(0, 1), width - col_);
        if (final_byte == '@') {
          for (int col = width - 1; col >= col_; --col)
            Mut(row_, col) = col - n >= col_ ? At(row_, col - n) : Blank();
        } else {
          for (int col = col_; col < width; ++col)
            Mut(row_, col) = col + n < width ? At(row_, col + n) : Blank();
        }
        return;
      }
      case 'K': {
        int mode = Param(0, 0);
        if (mode != 0 && mode != 2) return Error("unexpected EL mode");
        for (int col = mode == 2 ? 0 : col_; col < cols_; ++col) Mut(row_, col) = Blank();
        return;
      }
      case 'J':
        if (Param(0, 0) != 2) return Error("unexpected ED mode");
        // Erasing the whole display also makes every line single-size.
        std::fill(cells_.begin(), cells_.end(), Blank());
        std::fill(line_size_.begin(), line_size_.end(), LineSize::kSingle);
        return;
      default: Error(std::string("unknown CSI final ") + final_byte); return;
    }
  }

  void PrivateMode(char final_byte) {
    bool set = final_byte == 'h';
    if (final_byte != 'h' && final_byte != 'l') return Error("unknown private CSI");
    switch (Param(0, 0)) {
      case 7:
        wrap_ = set;
        pending_wrap_ = false;
        return;
      case 25: cursor_visible_ = set; return;
      default: Error("unknown private mode"); return;
    }
  }

  void Sgr() {
    static const std::map<int, std::uint8_t> kFlags = {
        {1, kBold}, {4, kUnderline}, {5, kBlink}, {7, kReverse}};
    for (int p : params_) {
      if (p <= 0) {
        sgr_ = 0;
        continue;
      }
      auto it = kFlags.find(p);
      if (it == kFlags.end()) return Error("unknown SGR " + std::to_string(p));
      sgr_ |= it->second;
    }
  }

  int rows_;
  int cols_;
  bool utf8_;
  std::vector<Cell> cells_;
  std::vector<LineSize> line_size_;
  int row_ = 0;
  int col_ = 0;
  bool pending_wrap_ = false;
  bool wrap_ = true;
  bool cursor_visible_ = true;
  int region_top_ = 0;
  int region_bottom_;
  std::uint8_t sgr_ = 0;

  State state_ = State::kGround;
  std::vector<int> params_;
  bool private_ = false;
  int utf8_need_ = 0;
  char32_t utf8_point_ = 0;

  std::vector<std::string> errors_;
  std::set<int> rows_written_;
  std::map<char, int> csi_finals_;
  int bells_ = 0;
};

// Control bytes made visible, for failure messages.
std::string Escaped(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    if (b == 0x1B) {
      out += "\\e";
    } else if (b < 0x20 || b == 0x7F) {
      out += "\\x" + std::string(1, "0123456789ABCDEF"[b >> 4]) + "0123456789ABCDEF"[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// An emulator, a renderer and the model host it draws on.
struct Rig {
  explicit Rig(int rows = Terminal::kRows, int cols = Terminal::kCols, bool utf8_host = true)
      : utf8(utf8_host),
        model(rows, cols, utf8_host),
        host(
            [this](std::string_view bytes) {
              ++writes;
              last.assign(bytes);
              model.Feed(bytes);
            },
            utf8_host) {
    host.SetSize(rows, cols);
  }

  // The bytes of the flush; empty when the writer was not called.
  std::string Flush() {
    int before = writes;
    last.clear();
    host.Flush(terminal);
    return writes == before ? std::string() : last;
  }

  char32_t ExpectedChar(std::uint8_t glyph) const {
    if (!utf8) return static_cast<unsigned char>(GlyphAscii(glyph));
    return GlyphCodePoint(glyph).value_or(U' ');
  }

  // The host shows the emulator's screen at its top left and blanks elsewhere.
  testing::AssertionResult ShowsTerminal() const {
    if (!model.errors().empty()) return testing::AssertionFailure() << model.errors().front();
    for (int row = 0; row < model.rows(); ++row) {
      bool on_screen = row < Terminal::kRows;
      LineSize size = on_screen ? terminal.lineSize(row) : LineSize::kSingle;
      if (model.lineSize(row) != size) {
        return testing::AssertionFailure() << "line size differs in row " << row;
      }
      int screen_cols = size == LineSize::kSingle ? Terminal::kCols : Terminal::kCols / 2;
      for (int col = 0; col < model.VisibleCols(row); ++col) {
        HostModel::Cell want;
        if (on_screen && col < screen_cols) {
          const Cell& cell = terminal.At(row, col);
          want = {ExpectedChar(cell.glyph), ExpectedRendition(cell.attr)};
        }
        const HostModel::Cell& got = model.At(row, col);
        if (got.ch != want.ch || got.sgr != want.sgr) {
          return testing::AssertionFailure()
                 << "cell " << row << "," << col << " shows U+" << std::hex
                 << static_cast<unsigned>(got.ch) << "/" << static_cast<int>(got.sgr)
                 << ", wanted U+" << static_cast<unsigned>(want.ch) << "/"
                 << static_cast<int>(want.sgr);
        }
      }
    }
    if (model.cursorVisible() != terminal.cursorVisible()) {
      return testing::AssertionFailure() << "cursor visibility differs";
    }
    int row = terminal.cursorRow();
    int width = terminal.lineSize(row) == LineSize::kSingle ? Terminal::kCols : Terminal::kCols / 2;
    int col = std::min(terminal.cursorCol(), width - 1);
    if (model.cursorRow() != row || model.cursorCol() != col) {
      return testing::AssertionFailure() << "cursor at " << model.cursorRow() << ","
                                         << model.cursorCol() << ", wanted " << row << "," << col;
    }
    return testing::AssertionSuccess();
  }

  bool utf8;
  Terminal terminal;
  HostModel model;
  int writes = 0;
  std::string last;
  HostScreen host;
};

// --- Model test -------------------------------------------------------------

// Editor-like output: what the editor sends while typing, scrolling, erasing,
// marking blocks and redisplaying, with region 1..22 and wrap off.
class EditorOutput {
 public:
  explicit EditorOutput(unsigned seed) : rng_(seed) {}

  std::mt19937& rng() { return rng_; }

  // One chunk of output between two waits for a key; returns the bells sent.
  int Chunk(Terminal& terminal) {
    int bells = 0;
    int actions = 1 + Pick(5);
    for (int i = 0; i < actions; ++i) bells += Action(terminal);
    return bells;
  }

 private:
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

  static void MoveCursor(Terminal& terminal, int row, int col) {
    terminal.Put("\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "f");
  }

  std::string Text(int max_len) {
    std::string text;
    int len = 1 + Pick(max_len);
    for (int i = 0; i < len; ++i) {
      int kind = Pick(10);
      if (kind == 0) {
        text += static_cast<char>(0xA1 + Pick(0xFD - 0xA1 + 1));  // DEC Multinational
      } else if (kind == 1) {
        text += "\x1b(0";
        text += static_cast<char>(0x60 + Pick(0x1F));
        text += "\x1b(B";
      } else {
        text += static_cast<char>(0x20 + Pick(0x5F));
      }
    }
    return text;
  }

  std::uint8_t RandomGlyph() {
    switch (Pick(6)) {
      case 0: return 0;
      case 1: return static_cast<std::uint8_t>(1 + Pick(0x1F));
      case 2: return static_cast<std::uint8_t>(0xA0 + Pick(0x60));
      case 3: return static_cast<std::uint8_t>(Pick(256));  // even codes that are no glyph
      default: return static_cast<std::uint8_t>(0x20 + Pick(0x5F));
    }
  }

  std::uint8_t RandomAttr() {
    static constexpr std::uint8_t kAttrs[] = {kAttrNormal, kAttrNormal, kAttrReverse, kAttrBold,
                                              kAttrEmphasis};
    if (Pick(8) == 0) return static_cast<std::uint8_t>(Pick(256));
    return kAttrs[Pick(5)];
  }

  int Action(Terminal& terminal) {
    switch (Pick(20)) {
      case 0:
      case 1: MoveCursor(terminal, 1 + Pick(24), 1 + Pick(80)); return 0;
      case 2:
      case 3: terminal.Put(Text(20)); return 0;
      case 4: terminal.Put("\x1b[4h" + Text(6) + "\x1b[4l"); return 0;  // typing in insert mode
      case 5: terminal.Put(Pick(2) == 0 ? "\x1b[1L" : "\x1b[1M"); return 0;
      case 6:
        // Moving down past the bottom row or up past the top one.
        if (Pick(2) == 0) {
          MoveCursor(terminal, 22, 1 + Pick(80));
          for (int n = 1 + Pick(3); n > 0; --n) terminal.Put(0x85);
        } else {
          MoveCursor(terminal, 1, 1 + Pick(80));
          for (int n = 1 + Pick(3); n > 0; --n) terminal.Put(0x8D);
        }
        terminal.Put(Text(30));
        return 0;
      case 7: terminal.Put("\x1b[0K"); return 0;
      case 8: terminal.Put("\x1b[1P"); return 0;
      case 9: terminal.Put(Pick(2) == 0 ? "\x1b[7m" : "\x1b[0m"); return 0;
      case 10:
      case 11:
        for (int n = Pick(40); n >= 0; --n) {
          int row = Pick(24);
          int col = Pick(80);
          terminal.SetGlyph(row, col, RandomGlyph());
          if (Pick(3) == 0) terminal.SetAttr(row, col, RandomAttr());
        }
        return 0;
      case 12: {
        // A redisplay of a row: every cell rewritten, most of them unchanged.
        int row = Pick(22);
        for (int col = 0; col < Terminal::kCols; ++col) {
          std::uint8_t glyph = terminal.At(row, col).glyph;
          if (Pick(10) == 0) glyph = RandomGlyph();
          terminal.SetGlyph(row, col, glyph);
          terminal.SetAttr(row, col, kAttrNormal);
        }
        return 0;
      }
      case 13: {
        // Marking a block: attribute writes over a range.
        int row = Pick(22);
        std::uint8_t attr = Pick(2) == 0 ? kAttrReverse : kAttrNormal;
        for (int col = Pick(40), end = col + Pick(40); col < end; ++col)
          terminal.SetAttr(row, col, attr);
        return 0;
      }
      case 14: {
        int bells = 1 + Pick(5);
        for (int n = 0; n < bells; ++n) terminal.Put('\a');
        return bells;
      }
      case 15: terminal.SetCursorVisible(Pick(4) != 0); return 0;
      case 16:
        terminal.Put(Pick(2) == 0 ? "\r" : "\b");
        terminal.Put(Text(4));
        return 0;
      case 17:
        if (Pick(8) == 0) {
          // More scrolls than the emulator keeps: the renderer compares instead.
          MoveCursor(terminal, 22, 1);
          for (int n = 0; n < 70; ++n) terminal.Put(0x85);
        } else if (Pick(6) == 0) {
          // A double-size line, as a title might use.
          static constexpr const char* kSizes[] = {"\x1b#6", "\x1b#3", "\x1b#4", "\x1b#5"};
          MoveCursor(terminal, 1 + Pick(22), 1);
          terminal.Put(kSizes[Pick(4)]);
          terminal.Put(Text(10));
        } else {
          terminal.Put("\x1b[2K");
        }
        return 0;
      case 18:
        // Another region for a while, as the information screens use.
        terminal.Put(Pick(2) == 0 ? "\x1b[1;24r" : "\x1b[5;15r");
        MoveCursor(terminal, 5 + Pick(11), 1);
        terminal.Put(Pick(2) == 0 ? "\x1b[2L" : "\x1b[3M");
        terminal.Put("\x1b[1;22r");
        return 0;
      default: terminal.Put(Text(3)); return 0;
    }
  }

  std::mt19937 rng_;
};

struct ModelCase {
  int rows;
  int cols;
  bool utf8;
  unsigned seed;
  friend void PrintTo(const ModelCase& c, std::ostream* os) {
    *os << c.rows << "x" << c.cols << (c.utf8 ? " UTF-8" : " ASCII") << " seed " << c.seed;
  }
};

class HostScreenModelTest : public testing::TestWithParam<ModelCase> {};

TEST_P(HostScreenModelTest, HostShowsTheEmulatorAfterEveryFlush) {
  const ModelCase& c = GetParam();
  SCOPED_TRACE("seed " + std::to_string(c.seed));
  Rig rig(c.rows, c.cols, c.utf8);
  EditorOutput output(c.seed);
  rig.model.Scribble(output.rng());
  rig.terminal.Put("\x1b[1;22r\x1b[?7l");
  for (int step = 0; step < 800; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    if (step % 300 == 299) {
      // A child program ran: the host's content is lost.
      rig.model.Scribble(output.rng());
      rig.host.Invalidate();
    }
    int bells = output.Chunk(rig.terminal);
    int writes_before = rig.writes;
    rig.Flush();
    ASSERT_LE(rig.writes, writes_before + 1);
    ASSERT_TRUE(rig.ShowsTerminal()) << Escaped(rig.last);
    if (rig.writes > writes_before) {
      ASSERT_EQ(rig.model.bells(), std::min(bells, 3));
    }
    ASSERT_EQ(rig.Flush(), "") << "a flush without changes sent something";
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, HostScreenModelTest,
                         testing::Values(ModelCase{24, 80, true, 1}, ModelCase{24, 80, true, 2},
                                         ModelCase{24, 80, true, 3}, ModelCase{30, 100, true, 4},
                                         ModelCase{30, 100, true, 5}, ModelCase{24, 80, false, 6},
                                         ModelCase{30, 100, false, 7}));

// --- Costs of the common cases ----------------------------------------------

// A screen as the editor keeps it: text rows 1..22, the rule, a status row.
class HostScreenCostTest : public testing::Test {
 protected:
  void SetUp() override {
    Terminal& t = rig_.terminal;
    t.Put("\x1b[1;22r\x1b[?7l");
    for (int row = 1; row <= 22; ++row) {
      t.Put("\x1b[" + std::to_string(row) + ";1f");
      t.Put("Row " + std::to_string(row) + " of a text that fills most of the screen width ..");
    }
    t.Put("\x1b[23;1f\x1b(0");
    t.Put(std::string(80, 'q'));
    t.Put("\x1b(B\x1b[24;2fLine 1  Column 1       File: notes.txt");
    t.Put("\x1b[10;30f");
    rig_.Flush();
    ASSERT_TRUE(rig_.ShowsTerminal());
  }

  Rig rig_;
};

TEST_F(HostScreenCostTest, CharacterTypedInInsertModeSendsOneInsertAndOneCell) {
  rig_.terminal.Put("\x1b[4hx\x1b[4l");
  std::string sent = rig_.Flush();
  EXPECT_TRUE(rig_.ShowsTerminal());
  EXPECT_LT(sent.size(), 20u) << Escaped(sent);
  EXPECT_EQ(rig_.model.CsiCount('@'), 1);
  EXPECT_EQ(rig_.model.rowsWritten(), std::set<int>{9});
}

TEST_F(HostScreenCostTest, ScrollAtTheBottomRowSendsRegionDeleteLineAndTheNewRow) {
  rig_.terminal.Put("\x1b[22;1f\x85New row at the bottom");
  std::string sent = rig_.Flush();
  EXPECT_TRUE(rig_.ShowsTerminal());
  EXPECT_EQ(rig_.model.CsiCount('r'), 1);
  EXPECT_EQ(rig_.model.CsiCount('M'), 1);
  EXPECT_EQ(rig_.model.rowsWritten(), std::set<int>{21});
  // Hide and show the cursor, region, delete line, one move, the text, the cursor.
  EXPECT_LE(sent.size(), 6 + 7 + 3 + 5 + 20 + 8 + 6u) << Escaped(sent);

  // The region stays set for the next one.
  rig_.terminal.Put("\x85More");
  rig_.Flush();
  EXPECT_TRUE(rig_.ShowsTerminal());
  EXPECT_EQ(rig_.model.CsiCount('r'), 0);
  EXPECT_EQ(rig_.model.CsiCount('M'), 1);
}

TEST_F(HostScreenCostTest, UnchangedScreenSendsNothing) {
  EXPECT_EQ(rig_.Flush(), "");
  // A redisplay of unchanged text rewrites every cell with what it holds.
  Terminal& t = rig_.terminal;
  for (int row = 0; row < Terminal::kRows; ++row) {
    for (int col = 0; col < Terminal::kCols; ++col) {
      t.SetGlyph(row, col, t.At(row, col).glyph);
      t.SetAttr(row, col, t.At(row, col).attr);
    }
  }
  // A blank written as a space over an erased cell looks the same.
  t.SetGlyph(23, 79, ' ');
  EXPECT_EQ(rig_.Flush(), "");
  EXPECT_EQ(rig_.writes, 1);
}

TEST_F(HostScreenCostTest, CursorMoveAloneSendsOnlyTheMove) {
  rig_.terminal.Put("\x1b[10;34f");
  std::string sent = rig_.Flush();
  EXPECT_TRUE(rig_.ShowsTerminal());
  EXPECT_LE(sent.size(), 4u) << Escaped(sent);  // "\e[4C", or the four cells again
  EXPECT_EQ(sent.find("\x1b[?25"), std::string::npos);
}

TEST_F(HostScreenCostTest, BellsAreCapped) {
  for (int i = 0; i < 10; ++i) rig_.terminal.Put('\a');
  EXPECT_EQ(rig_.Flush(), "\a\a\a");
}

TEST_F(HostScreenCostTest, ShorterLineIsErasedNotOverwritten) {
  rig_.terminal.Put("\x1b[5;1fShort\x1b[0K");
  std::string sent = rig_.Flush();
  EXPECT_TRUE(rig_.ShowsTerminal());
  EXPECT_EQ(rig_.model.CsiCount('K'), 1);
  EXPECT_LT(sent.size(), 40u) << Escaped(sent);
}

TEST(HostScreenTest, ResizeClearsTheWholeHostAndDrawsAgain) {
  Rig rig(24, 80);
  rig.terminal.Put("Hello");
  rig.Flush();
  HostModel bigger(40, 132, true);
  std::mt19937 rng(9);
  bigger.Scribble(rng);
  rig.model = bigger;
  rig.host.SetSize(40, 132);
  rig.Flush();
  EXPECT_TRUE(rig.ShowsTerminal());
}

}  // namespace
}  // namespace zek
