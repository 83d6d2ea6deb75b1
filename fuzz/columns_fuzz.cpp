// Any bytes as a line, against the column module's own laws, in both byte
// modes and at a tab width from the first input byte:
//   - NextBoundary steps from 0 to the end through boundaries only, each step
//     forward, so the characters partition the line; PrevBoundary walks the
//     same boundaries back; IsBoundary and CharStart agree with them;
//   - ColumnOf grows by CharWidth from one boundary to the next, every
//     character takes a column or more, and the line's width is the column
//     at its end;
//   - OffsetAtColumn(ColumnOf(b)) == b at every boundary, and a column inside
//     a character lands on its start;
//   - VisibleChars of a view shows whole characters in order, inside the
//     view and the line;
//   - nothing answers past the end: offsets there count as the end.
// The line is copied into a buffer of its own length, so that AddressSanitizer
// sees any read past it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "text/columns.h"

namespace zek {
namespace {

[[noreturn]] void Fail(const char* law, std::size_t at) {
  std::fprintf(stderr, "columns: %s (at %zu)\n", law, at);
  std::abort();
}

void Require(bool holds, const char* law, std::size_t at = 0) {
  if (!holds) Fail(law, at);
}

constexpr std::size_t kTabWidths[] = {1, 2, 3, 4, 8};

void CheckLine(std::string_view line, std::size_t tabWidth, ByteMode mode, std::size_t viewFirst,
               std::size_t viewWidth) {
  const std::size_t end = line.size();

  // The boundaries, walked forward: each step makes progress and the walk
  // ends at the line's end in at most one step a byte.
  std::vector<std::size_t> bounds{0};
  for (std::size_t at = 0; at < end;) {
    const std::size_t next = NextBoundary(line, at, mode);
    Require(next > at && next <= end, "NextBoundary steps forward within the line", at);
    bounds.push_back(next);
    at = next;
  }
  Require(bounds.size() <= end + 1, "no more characters than bytes");

  // Every offset lies in exactly one character, and the functions that name
  // its start agree.
  std::size_t character = 0;
  for (std::size_t at = 0; at <= end; ++at) {
    while (character + 1 < bounds.size() && bounds[character + 1] <= at) ++character;
    const bool boundary = bounds[character] == at;
    Require(IsBoundary(line, at, mode) == boundary, "IsBoundary agrees with the walk", at);
    if (at < end) {
      Require(CharStart(line, at, mode) == bounds[character], "CharStart is the character's start",
              at);
      Require(NextBoundary(line, at, mode) == bounds[character + 1],
              "NextBoundary from inside is the character's end", at);
    } else {
      Require(CharStart(line, at, mode) == end, "CharStart at the end is the end", at);
    }
    const std::size_t prev =
        boundary ? (character == 0 ? 0 : bounds[character - 1]) : bounds[character];
    Require(PrevBoundary(line, at, mode) == prev, "PrevBoundary walks the same boundaries", at);
  }

  // Columns: from boundary to boundary by the character's width, one at least.
  std::size_t column = 0;
  for (std::size_t n = 0; n + 1 < bounds.size(); ++n) {
    const std::size_t b = bounds[n];
    Require(ColumnOf(line, b, tabWidth, mode) == column, "ColumnOf adds up the widths", b);
    const std::size_t width = CharWidth(line, b, column, tabWidth, mode);
    // A tab reaches its stop; any other character takes a column at least
    // and two at most for each of its bytes. (The header says 1 or 2, but a
    // cluster adds its code points' widths: two leading jamo take 4.)
    const bool tab = line[b] == '\t';
    const std::size_t most = tab ? tabWidth - column % tabWidth : 2 * (bounds[n + 1] - b);
    if (width < 1 || width > most || (tab && width != most)) {
      std::fprintf(stderr, "columns: width %zu at column %zu\n", width, column);
      Fail("a character takes a column or more, a tab to its stop", b);
    }
    for (std::size_t inside = b + 1; inside < bounds[n + 1]; ++inside) {
      Require(ColumnOf(line, inside, tabWidth, mode) == column,
              "ColumnOf inside a character is its start's", inside);
    }
    Require(OffsetAtColumn(line, column, tabWidth, mode) == b,
            "OffsetAtColumn(ColumnOf(b)) == b at a boundary", b);
    for (std::size_t c = column + 1; c < column + width; ++c) {
      Require(OffsetAtColumn(line, c, tabWidth, mode) == b,
              "a column inside a character lands on its start", b);
    }
    column += width;
  }
  Require(ColumnOf(line, end, tabWidth, mode) == column, "ColumnOf at the end follows the last");
  Require(LineWidth(line, tabWidth, mode) == column, "LineWidth is the column at the end");
  Require(OffsetAtColumn(line, column, tabWidth, mode) == end, "past the last column is the end");
  Require(OffsetAtColumn(line, column + 1000, tabWidth, mode) == end, "far past is the end");
  Require(NextBoundary(line, end + 5, mode) == end, "NextBoundary past the end is the end");
  Require(CharStart(line, end + 5, mode) == end, "CharStart past the end is the end");
  Require(ColumnOf(line, end + 5, tabWidth, mode) == column, "ColumnOf past the end");
  Require(CharWidth(line, end, column, tabWidth, mode) == 0, "no width at the end");

  // A view: whole characters in order, each inside the view and the line,
  // cut only at the view's edges.
  const std::vector<VisibleChar> shown = VisibleChars(line, viewFirst, viewWidth, tabWidth, mode);
  std::size_t lastOffset = 0;
  std::size_t nextColumn = 0;
  for (std::size_t n = 0; n < shown.size(); ++n) {
    const VisibleChar& v = shown[n];
    Require(v.length >= 1 && v.offset <= end && v.length <= end - v.offset,
            "a shown character lies in the line", v.offset);
    Require(IsBoundary(line, v.offset, mode) &&
                NextBoundary(line, v.offset, mode) == v.offset + v.length,
            "a shown character is a whole character", v.offset);
    Require(n == 0 || v.offset > lastOffset, "shown characters in order", v.offset);
    Require(v.columns >= 1 && v.viewColumn >= nextColumn && v.viewColumn + v.columns <= viewWidth,
            "a shown character lies in the view", v.offset);
    Require(!v.cutLeft || n == 0, "only the first character is cut on the left", v.offset);
    Require(!v.cutRight || n + 1 == shown.size(), "only the last character is cut on the right",
            v.offset);
    Require(v.isTab == (line[v.offset] == '\t'), "a tab is shown as one", v.offset);
    const std::size_t start = ColumnOf(line, v.offset, tabWidth, mode);
    const std::size_t width = CharWidth(line, v.offset, start, tabWidth, mode);
    Require(v.cutLeft == (start < viewFirst), "cut on the left when it starts before the view",
            v.offset);
    Require(v.cutRight == (start + width > viewFirst + viewWidth),
            "cut on the right when it ends after the view", v.offset);
    lastOffset = v.offset;
    nextColumn = v.viewColumn + v.columns;
  }
}

}  // namespace
}  // namespace zek

// Input: a set-up byte (bits 0-2 the tab width, bits 3-7 the view's first
// column over 0 to 93), a byte for the view's width (0 to 99), then the line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t tabWidth = zek::kTabWidths[(data[0] & 7) % std::size(zek::kTabWidths)];
  const std::size_t viewFirst = (data[0] >> 3) * 3;
  const std::size_t viewWidth = data[1] % 100;
  const std::size_t length = size - 2;
  // A buffer of exactly the line's length (new of 0 bytes still gives a
  // distinct pointer the sanitizer watches).
  std::unique_ptr<char[]> bytes(new char[length]);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(data[2 + i]);
  const std::string_view line(bytes.get(), length);
  zek::CheckLine(line, tabWidth, zek::ByteMode::kUtf8, viewFirst, viewWidth);
  zek::CheckLine(line, tabWidth, zek::ByteMode::kEightBit, viewFirst, viewWidth);
  return 0;
}
