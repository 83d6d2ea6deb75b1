#pragma once
// A reference host terminal for the host renderer: what the real terminal
// shows after the renderer's bytes, and whether that is the emulator's screen.
// The renderer's tests and its fuzz target both draw on it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/attributes.h"
#include "console/charsets.h"
#include "console/terminal.h"

namespace zek {

// Renditions as the model host keeps them.
constexpr std::uint8_t kBold = 1;
constexpr std::uint8_t kUnderline = 2;
constexpr std::uint8_t kBlink = 4;
constexpr std::uint8_t kReverse = 8;

inline std::uint8_t ExpectedRendition(std::uint8_t attr) {
  return static_cast<std::uint8_t>(
      (AttrBold(attr) ? kBold : 0) | (AttrUnderline(attr) ? kUnderline : 0) |
      (AttrBlink(attr) ? kBlink : 0) | (AttrReverse(attr) ? kReverse : 0));
}

// A reference host terminal: an ECMA-48 interpreter of exactly the sequences
// the renderer may send (CUP, CUU, CUD, CUF, CUB, CR, LF, RI, BS, SGR, IL, DL,
// ICH, DCH, EL, ED 2, DECSTBM, DECAWM, DECTCEM, IRM, LNM, DECOM, the G0 and G1
// designations of ASCII and DEC Special Graphics, SI, SO, the line sizes,
// BEL, text), with the behaviour of a VT102-like host (xterm), over a grid of
// any size. It is strict where hosts differ: erased cells take the current
// rendition (as the Linux console does with reverse video), auto-wrap is on
// until switched off. Anything it does not know is an error.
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
    // Modes a program may leave on, each of which spoils what is drawn.
    insert_ = true;
    new_line_ = true;
    origin_ = true;
    g_special_ = {true, true};
    shift_ = static_cast<int>(rng() % 2);
  }

  // One write of the renderer.
  void Feed(std::string_view bytes) {
    rows_written_.clear();
    csi_finals_.clear();
    bells_ = 0;
    lines_scrolled_ = 0;
    for (char c : bytes) Byte(static_cast<std::uint8_t>(c));
    if (state_ != State::kGround || utf8_need_ != 0) Error("write ends inside a sequence");
  }

  int rows() const { return rows_; }
  bool utf8() const { return utf8_; }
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
  // Rows moved out of a region by line feeds, reverse indexes and inserted
  // or deleted lines.
  int linesScrolled() const { return lines_scrolled_; }

 private:
  enum class State { kGround, kEscape, kHash, kCharset, kCsi };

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
        } else if (b == '(' || b == ')') {
          state_ = State::kCharset;
          charset_target_ = b == '(' ? 0 : 1;
        } else if (b == 'M') {
          ReverseIndex();
        } else {
          Error("unknown ESC " + std::string(1, static_cast<char>(b)));
        }
        return;
      case State::kHash:
        state_ = State::kGround;
        LineSizeCommand(b);
        return;
      case State::kCharset:
        state_ = State::kGround;
        if (b != 'B' && b != '0') return Error("unknown character set");
        g_special_[static_cast<std::size_t>(charset_target_)] = b == '0';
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
      case '\n':
        if (new_line_) col_ = 0;
        LineFeed();
        return;
      case 0x0E: shift_ = 1; return;
      case 0x0F: shift_ = 0; return;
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
      const bool graphic = g_special_[static_cast<std::size_t>(shift_)] && b >= 0x5F;
      Print(graphic ? GlyphCodePoint(SpecialGraphicsGlyph(b)).value_or(U' ') : b);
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
    // A C1 control, even written as a character, is acted on by hosts.
    if (ch >= 0x80 && ch < 0xA0) Error("a C1 control sent as a character");
    int width = VisibleCols(row_);
    if (pending_wrap_ && wrap_) {
      pending_wrap_ = false;
      col_ = 0;
      LineFeed();
      width = VisibleCols(row_);
    }
    col_ = std::min(col_, width - 1);
    if (insert_) {
      for (int col = width - 1; col > col_; --col) Mut(row_, col) = At(row_, col - 1);
    }
    Mut(row_, col_) = Cell{ch, sgr_};
    rows_written_.insert(row_);
    if (col_ < width - 1) {
      ++col_;
    } else if (wrap_) {
      pending_wrap_ = true;
    }
  }

  // At the region's bottom a line feed scrolls the region, at its top a
  // reverse index; elsewhere they move the cursor and stop at the screen's edge.
  void LineFeed() {
    pending_wrap_ = false;
    if (row_ == region_bottom_) {
      ScrollUp(region_top_, region_bottom_, 1);
    } else if (row_ < rows_ - 1) {
      ++row_;
    }
    col_ = std::min(col_, VisibleCols(row_) - 1);
  }

  void ReverseIndex() {
    pending_wrap_ = false;
    if (row_ == region_top_) {
      ScrollDown(region_top_, region_bottom_, 1);
    } else if (row_ > 0) {
      --row_;
    }
    col_ = std::min(col_, VisibleCols(row_) - 1);
  }

  void ScrollUp(int top, int bottom, int n) {
    lines_scrolled_ += n;
    for (int row = top; row <= bottom; ++row) {
      int from = row + n;
      for (int col = 0; col < cols_; ++col)
        Mut(row, col) = from <= bottom ? At(from, col) : Blank();
      line_size_[static_cast<std::size_t>(row)] =
          from <= bottom ? lineSize(from) : LineSize::kSingle;
    }
  }

  void ScrollDown(int top, int bottom, int n) {
    lines_scrolled_ += n;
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
        if (origin_) {
          row_ = std::min(region_top_ + Param(0, 1) - 1, region_bottom_);
        } else {
          row_ = std::min(Param(0, 1), rows_) - 1;
        }
        col_ = std::min(Param(1, 1), VisibleCols(row_)) - 1;
        return;
      case 'h':
      case 'l':
        switch (Param(0, 0)) {
          case 4: insert_ = final_byte == 'h'; return;
          case 20: new_line_ = final_byte == 'h'; return;
          default: Error("unknown mode"); return;
        }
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
        row_ = origin_ ? region_top_ : 0;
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
      case 6:
        origin_ = set;
        row_ = origin_ ? region_top_ : 0;
        col_ = 0;
        pending_wrap_ = false;
        return;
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
  bool insert_ = false;
  bool new_line_ = false;  // LNM: a line feed also returns the carriage
  bool origin_ = false;
  std::array<bool, 2> g_special_{};  // G0, G1 designated as DEC Special Graphics
  int shift_ = 0;                    // 1 after SO: G1 in use
  int charset_target_ = 0;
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
  int lines_scrolled_ = 0;
};

// The character a host should show for a glyph code. A code of no
// character (the C1 range, and the positions DEC Multinational leaves empty
// but A0h and FFh, which show a blank) is U+FFFD on a UTF-8 host; an ASCII
// host shows "?" for all of them.
inline char32_t ExpectedHostChar(std::uint8_t glyph, bool utf8) {
  const bool emptyPosition = glyph > 0xA0 && glyph < 0xFF && !GlyphCodePoint(glyph);
  const bool noCharacter = (glyph >= 0x80 && glyph < 0xA0) || emptyPosition;
  if (!noCharacter) {
    if (!utf8) return static_cast<unsigned char>(GlyphAscii(glyph));
    return GlyphCodePoint(glyph).value_or(U' ');
  }
  return utf8 ? U'\uFFFD' : U'?';
}

// What differs between the host and the emulator's screen, which the host
// shows at its top left with blanks elsewhere; nullopt when nothing does.
inline std::optional<std::string> HostDiffers(const HostModel& model, const Terminal& terminal) {
  if (!model.errors().empty()) return model.errors().front();
  auto expectedChar = [&model](std::uint8_t glyph) -> char32_t {
    return ExpectedHostChar(glyph, model.utf8());
  };
  const int screenRows = terminal.geometry().rows();
  const int screenColumns = terminal.geometry().columns();
  for (int row = 0; row < model.rows(); ++row) {
    bool onScreen = row < screenRows;
    LineSize size = onScreen ? terminal.lineSize(row) : LineSize::kSingle;
    if (model.lineSize(row) != size) return "line size differs in row " + std::to_string(row);
    int screenCols = size == LineSize::kSingle ? screenColumns : screenColumns / 2;
    for (int col = 0; col < model.VisibleCols(row); ++col) {
      HostModel::Cell want;
      if (onScreen && col < screenCols) {
        const Cell& cell = terminal.At(row, col);
        want = {expectedChar(cell.glyph), ExpectedRendition(cell.attr)};
      }
      const HostModel::Cell& got = model.At(row, col);
      if (got.ch != want.ch || got.sgr != want.sgr) {
        std::ostringstream out;
        out << "cell " << row << "," << col << " shows U+" << std::hex
            << static_cast<unsigned>(got.ch) << "/" << static_cast<int>(got.sgr) << ", wanted U+"
            << static_cast<unsigned>(want.ch) << "/" << static_cast<int>(want.sgr);
        return out.str();
      }
    }
  }
  if (model.cursorVisible() != terminal.cursorVisible()) return "cursor visibility differs";
  int row = terminal.cursorRow();
  int width = terminal.lineSize(row) == LineSize::kSingle ? screenColumns : screenColumns / 2;
  int col = std::min(terminal.cursorCol(), width - 1);
  if (model.cursorRow() != row || model.cursorCol() != col) {
    return "cursor at " + std::to_string(model.cursorRow()) + "," +
           std::to_string(model.cursorCol()) + ", wanted " + std::to_string(row) + "," +
           std::to_string(col);
  }
  return std::nullopt;
}

}  // namespace zek
