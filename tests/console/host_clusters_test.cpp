// The host renderer and cells that hold characters of any script: what it
// sends is replayed into a small host that groups code points into
// characters and knows wide ones, as xterm and tmux do, and that host must
// show the emulator's screen.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/attributes.h"
#include "console/charsets.h"
#include "console/host_screen.h"
#include "console/terminal.h"
#include "console/utf8.h"
#include "text/columns.h"

namespace zek {
namespace {

// Feeds the bytes a HostScreen sends into a model terminal with its own grid, then compares that
// grid and its cursor with the emulator's Terminal. A Rig joins the parts: a test changes the
// terminal, flushes, and asks whether the model shows the same. The model notes sequences it does
// not accept as error text, which the comparison reports before it looks at cells. The tests go
// from exact bytes, through overwritten halves and random output, to cluster ids used again.
constexpr char32_t kZeroWidthJoiner = 0x200D;
constexpr bool IsRegionalIndicator(char32_t point) { return point >= 0x1F1E6 && point <= 0x1F1FF; }

// A host terminal for the sequences the renderer sends, over cells that
// hold a character (its UTF-8) one or two columns wide. Combining marks, a
// character after a zero-width joiner and the second of two regional
// indicators join the character before them. A half of a wide character
// that is broken (written over, shifted apart, erased) shows "~", which no
// emulator cell holds: a renderer that leaves it has drawn too little.
// Auto-wrap is off, as the renderer sets it. Anything else is an error.
class ClusterHost {
 public:
  // Holds the text itself rather than a cluster id, so a comparison sees what a user would see.
  // The bits of sgr are packed as Rendition packs them.
  struct Cell {
    std::string text = " ";
    bool wide = false;
    bool continuation = false;
    std::uint8_t sgr = 0;
  };

  // Cells lie row after row in one vector. The scrolling region starts as the whole screen, from
  // top_ at 0 to the last row.
  ClusterHost(int rows, int cols, bool utf8)
      : rows_(rows), cols_(cols), utf8_(utf8), cells_(static_cast<std::size_t>(rows * cols)) {
    bottom_ = rows - 1;
  }

  void Feed(std::string_view bytes) {
    for (char c : bytes) Byte(static_cast<std::uint8_t>(c));
  }

  const Cell& At(int row, int col) const {
    return cells_[static_cast<std::size_t>(row * cols_ + col)];
  }
  int row() const { return row_; }
  int col() const { return col_; }
  const std::string& errors() const { return errors_; }

 private:
  Cell& Mut(int row, int col) { return cells_[static_cast<std::size_t>(row * cols_ + col)]; }
  void Error(const std::string& what) {
    // Once the text reaches 400 characters further errors are dropped, which keeps the first ones,
    // the likeliest cause, readable in the failure message.
    if (errors_.size() < 400) errors_ += what + "; ";
  }
  // Erased and scrolled-in cells take the current rendition, so an erase sent while reverse is
  // still on shows up as a difference.
  Cell Blank() const {
    Cell cell;
    cell.sgr = sgr_;
    return cell;
  }
  static Cell Broken() {
    Cell cell;
    cell.text = "~";
    return cell;
  }
  // Halves of wide characters in [from, to] whose other half lies outside.
  void BreakAround(int row, int from, int to) {
    // Reads the old flags, so it must run before the range is overwritten. With a wide character
    // in columns 4 and 5, a write to column 5 alone finds a continuation there and breaks column
    // 4.
    if (from > 0 && At(row, from).continuation) Mut(row, from - 1) = Broken();
    if (to + 1 < cols_ && At(row, to).wide) Mut(row, to + 1) = Broken();
  }
  // Pairs a shift left apart.
  void MendRow(int row) {
    // Tests both directions, since a shift can strand either half: a first half moved into the
    // last column has lost its second, and a second half may now follow a stranger.
    for (int col = 0; col < cols_; ++col) {
      const Cell& cell = At(row, col);
      if ((cell.wide && (col + 1 == cols_ || !At(row, col + 1).continuation)) ||
          (cell.continuation && (col == 0 || !At(row, col - 1).wide))) {
        Mut(row, col) = Broken();
      }
    }
  }

  void Byte(std::uint8_t b) {
    switch (state_) {
      case State::kEscape: Escape(b); return;
      case State::kEscapeIntermediate:
        // The byte after ESC ( or ESC ) is swallowed whatever it is, as character sets are not
        // modelled. After ESC # only 5, a single-width line, passes, because this grid has no
        // double-width lines.
        if (intermediate_ == '#' && b != '5') Error("line size");
        state_ = State::kGround;
        return;
      case State::kCsi: Csi(b); return;
      case State::kGround: break;
    }
    // need_ counts the continuation bytes still due, each adding six bits. E4 B8 AD starts with 4,
    // becomes 138h, then 4E2Dh, and is printed when the count reaches 0. A wrong byte is reported
    // but still counted.
    if (need_ > 0) {
      if ((b & 0xC0) != 0x80) Error("broken UTF-8");
      point_ = (point_ << 6) | (b & 0x3F);
      if (--need_ == 0) Point(point_);
      return;
    }
    if (b == 0x1B) {
      state_ = State::kEscape;
    } else if (b < 0x20) {
      Control(b);
    } else if (b < 0x80) {
      Point(b);
    } else if (!utf8_) {
      Error("a byte above 7Fh for a host that is not UTF-8");
    } else if (b >= 0xC2 && b < 0xE0) {
      point_ = b & 0x1F;
      need_ = 1;
    } else if (b >= 0xE0 && b < 0xF0) {
      point_ = b & 0x0F;
      need_ = 2;
    } else if (b >= 0xF0 && b < 0xF5) {
      point_ = b & 0x07;
      need_ = 3;
    } else {
      // Reached by 80h to C1h, which are stray continuations or over-long leads, and by F5h and
      // above, which would pass the last code point.
      Error("broken UTF-8");
    }
  }

  void Control(std::uint8_t b) {
    switch (b) {
      case '\r': col_ = 0; break;
      case '\n': LineFeed(); break;
      case '\b': col_ = std::max(col_ - 1, 0); break;
      case '\a':
      case 0x0F: break;
      default: Error("control " + std::to_string(b));
    }
    // A control ends the current character, so a mark that follows cannot join it. The joined_ and
    // lone_indicator_ flags may stay set, because Point also asks for a valid last_ and resets
    // both with the next character it places.
    last_ = -1;
  }

  void LineFeed() {
    // Scrolls only on the bottom margin. Below the region the cursor moves down until the last row
    // and then stays.
    if (row_ == bottom_) {
      Scroll(top_, bottom_, 1, true);
    } else if (row_ < rows_ - 1) {
      ++row_;
    }
  }

  // Rows are copied starting from the edge they move towards, so each source row is read before it
  // is overwritten. Scrolling rows 0 to 4 up by 2 puts row 2 into row 0 and leaves rows 3 and 4
  // blank.
  void Scroll(int top, int bottom, int count, bool up) {
    count = std::min(count, bottom - top + 1);
    for (int i = 0; i <= bottom - top; ++i) {
      const int to = up ? top + i : bottom - i;
      const int from = up ? to + count : to - count;
      for (int col = 0; col < cols_; ++col) {
        Mut(to, col) = (up ? from <= bottom : from >= top) ? At(from, col) : Blank();
      }
    }
  }

  void Point(char32_t point) {
    // A joining code point is added to the text of the cell printed last and the cursor stays. For
    // a flag, the first indicator is placed and the second joins and clears lone_indicator_, so a
    // third starts a new character. After a joiner, joined_ lets the next code point in whatever
    // its width.
    const bool joins =
        CodePointWidth(point) == 0 || joined_ || (IsRegionalIndicator(point) && lone_indicator_);
    if (joins && last_ >= 0) {
      AppendUtf8(Mut(last_row_, last_).text, point);
      joined_ = point == kZeroWidthJoiner;
      lone_indicator_ = false;
      return;
    }
    // A regional indicator takes two columns as soon as it arrives, so the second one can join it
    // without moving the cursor.
    const int width = CodePointWidth(point) == 2 || IsRegionalIndicator(point) ? 2 : 1;
    // A character that does not fit is reported before any cell or the cursor changes.
    if (col_ + width > cols_) {
      Error("a wide character at the last column");
      return;
    }
    BreakAround(row_, col_, col_ + width - 1);
    Cell cell;
    // The assignment clears the default blank first, or the character would be appended to a
    // space.
    AppendUtf8(cell.text = "", point);
    cell.wide = width == 2;
    cell.sgr = sgr_;
    Mut(row_, col_) = cell;
    if (width == 2) {
      Cell second;
      second.text = "";
      second.continuation = true;
      second.sgr = sgr_;
      Mut(row_, col_ + 1) = second;
    }
    // Remembers the first cell, not the cursor, since that is where a wide character keeps its
    // text.
    last_row_ = row_;
    last_ = col_;
    joined_ = false;
    lone_indicator_ = IsRegionalIndicator(point);
    // With no auto-wrap the cursor stops at the last column: after a print in column 79 of 80 it
    // is still at 79, and the next character overwrites that cell.
    col_ = std::min(col_ + width, cols_ - 1);
  }

  static void AppendUtf8(std::string& out, char32_t point) {
    std::array<std::uint8_t, kMaxUtf8Length> bytes{};
    const std::size_t length = EncodeUtf8(point, bytes);
    out.append(reinterpret_cast<const char*>(bytes.data()), length);
  }

  void Escape(std::uint8_t b) {
    state_ = State::kGround;
    last_ = -1;
    if (b == '[') {
      state_ = State::kCsi;
      // Starts with one zero parameter, so digits have an entry to build on and back() is valid
      // even when the sequence has no numbers.
      params_.assign(1, 0);
      private_ = false;
    } else if (b == '(' || b == ')' || b == '#') {
      intermediate_ = b;
      state_ = State::kEscapeIntermediate;
    } else if (b == 'M') {
      // Reverse index: scrolls the region down from its top margin, and elsewhere moves up one row
      // unless already on row 0.
      if (row_ == top_) {
        Scroll(top_, bottom_, 1, false);
      } else if (row_ > 0) {
        --row_;
      }
    } else {
      Error("ESC " + std::string(1, static_cast<char>(b)));
    }
  }

  // An absent parameter and an explicit 0 both give the default, so a bare CSI H goes to the top
  // left corner.
  int Param(std::size_t i, int otherwise) const {
    return i < params_.size() && params_[i] != 0 ? params_[i] : otherwise;
  }

  void Csi(std::uint8_t b) {
    // Digits and semicolons build the list until a final byte comes. CSI 12;5H collects 12 and 5
    // and puts the cursor at row 11, column 4, counting from 0.
    if (b >= '0' && b <= '9') {
      params_.back() = params_.back() * 10 + (b - '0');
      return;
    }
    if (b == ';') {
      params_.push_back(0);
      return;
    }
    if (b == '?') {
      private_ = true;
      return;
    }
    state_ = State::kGround;
    // Every finished sequence ends the current character, a rendition change included. A renderer
    // that sent one between a letter and its mark would get the mark in a cell of its own.
    last_ = -1;
    const int n = Param(0, 1);
    switch (b) {
      case 'H':
        row_ = std::clamp(Param(0, 1) - 1, 0, rows_ - 1);
        col_ = std::clamp(Param(1, 1) - 1, 0, cols_ - 1);
        break;
      // Vertical moves stop at a margin when they start on the inner side of it; a cursor already
      // above or below the region can go on to the screen's edge.
      case 'A': row_ = std::max(row_ - n, row_ >= top_ ? top_ : 0); break;
      case 'B': row_ = std::min(row_ + n, row_ <= bottom_ ? bottom_ : rows_ - 1); break;
      case 'C': col_ = std::min(col_ + n, cols_ - 1); break;
      case 'D': col_ = std::max(col_ - n, 0); break;
      case 'K': {
        // Mode 0 erases from the cursor to the end of the row, mode 1 from the start through the
        // cursor, and others the whole row. Halves just outside the range are broken first, while
        // the old flags can still be read.
        const int mode = Param(0, 0);
        const int from = mode == 0 ? col_ : 0;
        const int to = mode == 1 ? col_ : cols_ - 1;
        BreakAround(row_, from, to);
        for (int col = from; col <= to; ++col) Mut(row_, col) = Blank();
        break;
      }
      case 'J':
        if (Param(0, 0) != 2) Error("ED other than 2");
        for (Cell& cell : cells_) cell = Blank();
        break;
      case 'L':
      case 'M':
        // Uses the scroll with the cursor's row as its top, so rows above the cursor and below the
        // region stay. Outside the region nothing moves.
        if (row_ >= top_ && row_ <= bottom_) Scroll(row_, bottom_, n, b == 'M');
        col_ = 0;
        break;
      case '@':
      case 'P': {
        const int count = std::min(n, cols_ - col_);
        if (col_ > 0 && At(row_, col_).continuation) Error("a shift that splits a wide character");
        // The shift reads from a copy, because inserting in place would read cells it had already
        // overwritten. With the cursor at column 2 and a count of 2, an insert blanks columns 2
        // and 3 and moves old column 2 to 4; a delete moves old column 4 to 2 and blanks the last
        // two.
        std::vector<Cell> row(cells_.begin() + row_ * cols_, cells_.begin() + (row_ + 1) * cols_);
        for (int col = col_; col < cols_; ++col) {
          const int from = b == '@' ? col - count : col + count;
          const bool blank = b == '@' ? from < col_ : from >= cols_;
          Mut(row_, col) = blank ? Blank() : row[static_cast<std::size_t>(from)];
        }
        MendRow(row_);
        break;
      }
      case 'm':
        for (std::size_t i = 0; i < params_.size(); ++i) {
          const int code = params_[i];
          // Indexed by SGR code: 1, 4, 5 and 7 give the bits 1, 2, 4 and 8, for bold, underline,
          // blink and reverse. Bits add up until code 0 clears them, and a code with no bit is an
          // error.
          static constexpr std::array<std::uint8_t, 8> kFlags = {0, 1, 0, 0, 2, 4, 0, 8};
          if (code == 0) {
            sgr_ = 0;
          } else if (code < 8 && kFlags[static_cast<std::size_t>(code)] != 0) {
            sgr_ |= kFlags[static_cast<std::size_t>(code)];
          } else {
            Error("SGR " + std::to_string(code));
          }
        }
        break;
      case 'r':
        // Missing margins mean the whole screen. Setting them also moves the cursor home, so a
        // renderer must position it again afterwards.
        top_ = Param(0, 1) - 1;
        bottom_ = Param(1, rows_) - 1;
        row_ = 0;
        col_ = 0;
        break;
      case 'h':
      case 'l':
        // Other modes are accepted without effect. Turning auto-wrap on is an error because Point
        // does not model a wrap.
        if (private_ && Param(0, 0) == 7 && b == 'h') Error("auto-wrap on");
        break;
      default: Error("CSI " + std::string(1, static_cast<char>(b)));
    }
  }

  enum class State { kGround, kEscape, kEscapeIntermediate, kCsi };
  int rows_;
  int cols_;
  bool utf8_;
  std::vector<Cell> cells_;
  int row_ = 0;
  int col_ = 0;
  int top_ = 0;
  int bottom_ = 0;
  std::uint8_t sgr_ = 0;
  State state_ = State::kGround;
  std::uint8_t intermediate_ = 0;
  std::vector<int> params_;
  bool private_ = false;
  int need_ = 0;
  char32_t point_ = 0;
  // The first cell of the character printed last, which marks may join.
  int last_row_ = 0;
  // A value of -1 means there is no character to join.
  int last_ = -1;
  bool joined_ = false;
  bool lone_indicator_ = false;
  std::string errors_;
};

// Packs the emulator's attribute into the bits the model keeps in sgr, so the two can be compared
// directly. Change it together with kFlags.
std::uint8_t Rendition(std::uint8_t attr) {
  return static_cast<std::uint8_t>((AttrBold(attr) ? 1 : 0) | (AttrUnderline(attr) ? 2 : 0) |
                                   (AttrBlink(attr) ? 4 : 0) | (AttrReverse(attr) ? 8 : 0));
}

struct Rig {
  explicit Rig(bool utf8Host = true)
      : utf8(utf8Host),
        model(ScreenGeometry::kMinRows, ScreenGeometry::kMinColumns, utf8Host),
        host(
            [this](std::string_view bytes) {
              // The model gets the bytes of every call, while last keeps those of the latest one.
              // Tests that compare exact bytes therefore rely on a flush arriving in a single
              // call.
              last.assign(bytes);
              model.Feed(bytes);
            },
            utf8Host) {
    host.SetSize(ScreenGeometry::kMinRows, ScreenGeometry::kMinColumns);
  }

  // The bytes of one flush.
  std::string Flush() {
    // Cleared first, so a flush that sends nothing returns an empty string and not the bytes of
    // the one before.
    last.clear();
    host.Flush(terminal);
    return last;
  }

  testing::AssertionResult ShowsTerminal() const {
    if (!model.errors().empty()) return testing::AssertionFailure() << model.errors();
    for (int row = 0; row < ScreenGeometry::kMinRows; ++row) {
      for (int col = 0; col < ScreenGeometry::kMinColumns; ++col) {
        const Cell& cell = terminal.At(row, col);
        const ClusterHost::Cell& shown = model.At(row, col);
        // A second half is compared under the rendition of its first half, since the host draws
        // both with one character. Setting reverse on the second cell alone must therefore not
        // show.
        const Cell& first = cell.isContinuation() ? terminal.At(row, col - 1) : cell;
        std::string text = cell.glyph == 0 ? " " : GlyphUtf8(cell.glyph);
        if (cell.cluster != kNoCluster) {
          // A host without UTF-8 gets a question mark in each column of a cluster, second halves
          // included, which is why the wide and continuation flags are expected to be off there.
          text = !utf8 ? "?" : cell.isContinuation() ? "" : std::string(terminal.ClusterText(cell));
        }
        const bool wide = utf8 && cell.isWide();
        const bool continuation = utf8 && cell.isContinuation();
        if (shown.text != text || shown.wide != wide || shown.continuation != continuation ||
            shown.sgr != Rendition(first.attr)) {
          return testing::AssertionFailure()
                 << "row " << row << " col " << col << ": the host shows \"" << shown.text
                 << "\" (wide " << shown.wide << ", second half " << shown.continuation
                 << ", rendition " << int{shown.sgr} << "), the emulator \"" << text << "\" (wide "
                 << wide << ", second half " << continuation << ", rendition "
                 << int{Rendition(first.attr)} << ")";
        }
      }
    }
    if (model.row() != terminal.cursorRow() || model.col() != terminal.cursorCol()) {
      return testing::AssertionFailure()
             << "the host's cursor at " << model.row() << "," << model.col()
             << ", the emulator's at " << terminal.cursorRow() << "," << terminal.cursorCol();
    }
    return testing::AssertionSuccess();
  }

  bool utf8;
  Terminal terminal;
  ClusterHost model;
  std::string last;
  // Declared last because its callback writes to model and last, which must exist before it and
  // outlive it.
  HostScreen host;
};

// Every wide character of the emulator whole: its first cell followed by
// its second, and no second cell without its first.
testing::AssertionResult WideCharactersWhole(const Terminal& t) {
  const int cols = t.geometry().columns();
  for (int row = 0; row < t.geometry().rows(); ++row) {
    for (int col = 0; col < cols; ++col) {
      const Cell& cell = t.At(row, col);
      if (cell.isWide() && (col + 1 == cols || !t.At(row, col + 1).isContinuation())) {
        return testing::AssertionFailure() << "a first half alone at " << row << "," << col;
      }
      if (cell.isContinuation() && (col == 0 || !t.At(row, col - 1).isWide())) {
        return testing::AssertionFailure() << "a second half alone at " << row << "," << col;
      }
      // An empty text here would mean that a cell still names an id whose text is gone.
      if (cell.holdsCluster() && t.ClusterText(cell).empty()) {
        return testing::AssertionFailure() << "a cluster without text at " << row << "," << col;
      }
    }
  }
  return testing::AssertionSuccess();
}

// The width is what the emulator is told to use. The model works out its own from the code points,
// so an entry whose width disagrees with CodePointWidth makes the comparison fail.
struct Character {
  std::string_view utf8;
  int width;
};
constexpr Character kCharacters[] = {
    {"\xE4\xB8\xAD", 2},                                  // U+4E2D
    {"\xE6\x96\x87", 2},                                  // U+6587
    {"\xED\x95\x9C", 2},                                  // U+D55C, Hangul
    {"\xF0\x9F\x98\x80", 2},                              // U+1F600
    {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB", 2},  // woman, ZWJ, laptop
    {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", 2},              // the flag of France
    {"e\xCC\x81", 1},                                     // e, U+0301
    {"a\xCC\x8A\xCC\xA3", 1},                             // a, two marks
    {"\xC3\xB1", 1},                                      // U+00F1
    {"\xCE\xA9", 1},                                      // U+03A9
};

TEST(HostClusters, AWideCharacterIsSentOnceAndTheCursorMovesTwo) {
  Rig rig;
  // Sends whatever a first flush draws, so that the exact comparisons below see the new characters
  // alone.
  rig.Flush();
  rig.terminal.PrintText("\xE4\xB8\xAD", 2);
  EXPECT_EQ(rig.Flush(), "\xE4\xB8\xAD");
  rig.terminal.PrintText("e\xCC\x81", 1);
  rig.terminal.Put("x");
  // No cursor movement is expected between the characters: the host must already stand at column 2
  // after the wide one, and the mark must not move it.
  EXPECT_EQ(rig.Flush(), "e\xCC\x81x");
  EXPECT_TRUE(rig.ShowsTerminal());
  // Nothing changed: nothing sent.
  EXPECT_EQ(rig.Flush(), "");
  // The same character written again is no change either.
  rig.terminal.SetText(0, 0, "\xE4\xB8\xAD", 2);
  EXPECT_EQ(rig.Flush(), "");
}

TEST(HostClusters, AHostThatIsNotUtf8ShowsAQuestionMarkPerColumn) {
  Rig rig(false);
  rig.Flush();
  rig.terminal.PrintText("\xE4\xB8\xAD", 2);
  rig.terminal.PrintText("e\xCC\x81", 1);
  // Two marks for the wide character and one for the narrow cluster.
  EXPECT_EQ(rig.Flush(), "???");
  EXPECT_TRUE(rig.ShowsTerminal());
}

TEST(HostClusters, HalvesWrittenOverAreDrawnAgain) {
  struct Case {
    const char* name;
    std::function<void(Terminal&)> act;  // on "中文x" in row 1
  };
  const Case cases[] = {
      {"the first half", [](Terminal& t) { t.Put("\x1b[1;1Hy"); }},
      {"the second half", [](Terminal& t) { t.Put("\x1b[1;2Hy"); }},
      {"two halves by a wide one",
       [](Terminal& t) {
         t.Put("\x1b[1;2H");
         t.PrintText("\xE5\xAD\x97", 2);
       }},
      {"a reverse second half", [](Terminal& t) { t.Put("\x1b[1;4H\x1b[7my\x1b[m"); }},
      {"a reverse attribute of a second half", [](Terminal& t) { t.SetAttr(0, 1, kAttrReverse); }},
      {"inserted in the middle", [](Terminal& t) { t.Put("\x1b[1;2H\x1b[2@"); }},
      {"inserted before", [](Terminal& t) { t.Put("\x1b[1;1H\x1b[@"); }},
      {"deleted from the middle", [](Terminal& t) { t.Put("\x1b[1;2H\x1b[P"); }},
      {"deleted before", [](Terminal& t) { t.Put("\x1b[1;1H\x1b[P"); }},
      {"erased from the middle", [](Terminal& t) { t.Put("\x1b[1;4H\x1b[K"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.terminal.PrintText("\xE4\xB8\xAD", 2);
    rig.terminal.PrintText("\xE6\x96\x87", 2);
    rig.terminal.Put("x");
    rig.Flush();
    // Confirms the starting picture, so that a later failure can be put down to the action.
    ASSERT_TRUE(rig.ShowsTerminal());
    // Repeating the action lets it meet cells it has already broken or shifted. The text fills
    // five columns, so deleting from the front empties it in five rounds and the sixth acts on a
    // blank row.
    for (int i = 0; i < 6; ++i) {
      c.act(rig.terminal);
      rig.Flush();
      ASSERT_TRUE(rig.ShowsTerminal()) << "after " << i + 1;
    }
  }
}

// Text of every kind typed, inserted, deleted, scrolled and rewritten, the
// host checked after every flush.
TEST(HostClusters, RandomOutputShowsOnTheHost) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (bool utf8 : {true, false}) {
      Rig rig(utf8);
      // Seeded afresh for each kind of host, so both go through the same actions, and the seed in
      // the trace is enough to replay a failure.
      std::mt19937 rng(seed);
      auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
      // Rows 23 and 24 stay outside the scrolling region, while the random positions still reach
      // them, so scrolls and line shifts are tried on both sides of the margin.
      rig.terminal.Put("\x1b[1;22r\x1b[?7l");
      for (int frame = 0; frame < 60; ++frame) {
        const int actions = 1 + pick(12);
        for (int a = 0; a < actions; ++a) {
          const Character& ch = kCharacters[pick(std::size(kCharacters))];
          const std::string at =
              "\x1b[" + std::to_string(1 + pick(24)) + ";" + std::to_string(1 + pick(80)) + "H";
          const std::string count = std::to_string(1 + pick(5));
          // The values 12 and 14 have no case and fall to the default, so printing a run of
          // characters comes up twice as often as any other action.
          switch (pick(15)) {
            case 0: rig.terminal.Put(at); break;
            case 1: rig.terminal.Put("\x1b[" + count + "@"); break;
            case 2: rig.terminal.Put("\x1b[" + count + "P"); break;
            case 3: rig.terminal.Put(pick(2) ? "\x1b[K" : "\x1b[1K"); break;
            case 4: rig.terminal.Put("\x1b[22;1H\n"); break;
            case 5: rig.terminal.Put(pick(2) ? "\x1b[4h" : "\x1b[4l"); break;
            case 6: rig.terminal.Put(pick(2) ? "\x1b[7m" : "\x1b[m"); break;
            case 7: rig.terminal.Put("\x1b[" + count + (pick(2) ? "L" : "M")); break;
            case 8:
              rig.terminal.Put(std::string(1 + pick(4), static_cast<char>('a' + pick(26))));
              break;
            case 9: rig.terminal.SetText(pick(24), pick(80), ch.utf8, ch.width); break;
            case 10:
              rig.terminal.SetGlyph(pick(24), pick(80), static_cast<std::uint8_t>('A' + pick(26)));
              break;
            case 13:
              // Wider for a moment: a wide character at the old edge is cut.
              rig.terminal.Resize(ScreenGeometry(100, 24));
              rig.terminal.Put("\x1b[" + std::to_string(1 + pick(24)) + ";80H");
              rig.terminal.PrintText(ch.utf8, ch.width);
              rig.terminal.Resize(ScreenGeometry::Classic());
              // Sets the margins and auto-wrap again as at the start, so later actions do not
              // depend on what the resizes did to them.
              rig.terminal.Put("\x1b[1;22r\x1b[?7l");
              break;
            case 11:
              rig.terminal.SetAttr(pick(24), pick(80), pick(2) ? kAttrReverse : kAttrNormal);
              break;
            default:
              // The limit is drawn again before each pass, so a run has one to six characters and
              // long runs are rare.
              for (int i = 0; i < 1 + pick(6); ++i) {
                const Character& next = kCharacters[pick(std::size(kCharacters))];
                rig.terminal.PrintText(next.utf8, next.width);
              }
          }
          // The emulator is checked after each action but the host once per frame, so one flush
          // has to carry the sum of up to twelve changes.
          ASSERT_TRUE(WideCharactersWhole(rig.terminal)) << "frame " << frame;
        }
        rig.Flush();
        ASSERT_TRUE(rig.ShowsTerminal()) << "frame " << frame << (utf8 ? "" : ", ASCII host");
      }
    }
  }
}

// Ids freed and handed out again between two flushes mean other characters:
// the cells the host shows under the old ids are drawn again.
TEST(HostClusters, ReclaimedIdsAreDrawnAgain) {
  Rig rig;
  rig.terminal.SetText(0, 0, "\xE4\xB8\xAD", 2);
  rig.Flush();
  const std::uint16_t old = rig.terminal.At(0, 0).clusterId();
  // Overwriting the first half also blanks the second, so no cell holds the old id any more,
  // although the host still shows its character. There must be no flush from here to the end of
  // the loops, or the renderer would draw this change and the reused id would go untested.
  rig.terminal.SetGlyph(0, 0, 'a');
  // New characters at column 10 until the pool is full and the old id
  // freed, then at column 0 until one of them gets it again.
  std::array<std::uint8_t, kMaxUtf8Length> bytes{};
  char32_t point = 0x4E00;
  // Each call gives the next code point, so each write needs an id for a character not used
  // before.
  auto next = [&]() {
    const std::size_t length = EncodeUtf8(point++, bytes);
    return std::string(reinterpret_cast<const char*>(bytes.data()), length);
  };
  for (std::size_t i = 0; i < 2 * ClusterPool::kCapacity; ++i)
    rig.terminal.SetText(0, 10, next(), 2);
  for (std::size_t i = 0;
       i < 2 * ClusterPool::kCapacity && rig.terminal.At(0, 0).clusterId() != old; ++i) {
    // The bound in the loop keeps the test finite if the id does not come back; the assertion
    // after it then fails.
    rig.terminal.SetText(0, 0, next(), 2);
  }
  ASSERT_EQ(rig.terminal.At(0, 0).clusterId(), old);
  // Same id but different text: a renderer that compared ids alone would take the cell for
  // unchanged.
  ASSERT_NE(rig.terminal.TextAt(0, 0), "\xE4\xB8\xAD");
  rig.Flush();
  EXPECT_TRUE(rig.ShowsTerminal());
}

}  // namespace
}  // namespace zek
