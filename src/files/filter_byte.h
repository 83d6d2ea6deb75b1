#pragma once
// The byte rules of reading a text file: what each byte of the file becomes
// in the line store. Loading, the remainder of a large file and inserting a
// file all read through these, so a file reads the same whichever way it
// comes in.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zek {

enum class LoadedKind : std::uint8_t {
  kText,     // stored as `byte`
  kLineEnd,  // CR: the line ends, the byte after it is dropped
  kTab,      // spaces up to the next tab stop
  kEnd,      // Ctrl-Z: the text ends here
};

struct LoadedByte {
  LoadedKind kind;
  std::uint8_t byte;
};

namespace load_tables {

// The extended positions that read as spaces, besides DEL and the C1 range.
inline constexpr std::uint8_t kEmptyPositions[] = {0xA4, 0xA6, 0xAC, 0xAD, 0xAE, 0xAF, 0xB4,
                                                   0xB8, 0xBE, 0xD0, 0xDE, 0xF0, 0xFE, 0xFF};

// Control bytes kept as text: the line store shows them as symbols.
inline constexpr std::uint8_t kShownControls[] = {0x08, 0x0A, 0x0C, 0x1B};

constexpr std::array<std::uint8_t, 256> MakeFilterTable() {
  std::array<std::uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = static_cast<std::uint8_t>(b);
  for (int b = 0x7F; b <= 0x9F; ++b) table[b] = ' ';
  for (std::uint8_t b : kEmptyPositions) table[b] = ' ';
  return table;
}

inline constexpr std::array<std::uint8_t, 256> kFilter = MakeFilterTable();

constexpr std::array<LoadedByte, 256> MakeLoadedTable() {
  std::array<LoadedByte, 256> table{};
  for (int b = 0; b < 256; ++b) {
    const std::uint8_t filtered = kFilter[b];
    // Every other control byte reads as a space.
    table[b] = {LoadedKind::kText, filtered < 0x20 ? std::uint8_t{' '} : filtered};
  }
  for (std::uint8_t b : kShownControls) table[b] = {LoadedKind::kText, b};
  table[0x0D] = {LoadedKind::kLineEnd, 0};
  table[0x09] = {LoadedKind::kTab, 0};
  table[0x1A] = {LoadedKind::kEnd, 0};
  return table;
}

inline constexpr std::array<LoadedByte, 256> kLoaded = MakeLoadedTable();

}  // namespace load_tables

// The byte, or a space for DEL, the C1 controls and the positions that the
// DEC Multinational set leaves empty (A0h passes). 85h never survives it, so
// the line end mark cannot come from a file.
constexpr std::uint8_t FilterByte(std::uint8_t byte) { return load_tables::kFilter[byte]; }

// What one byte of the file becomes, after FilterByte.
constexpr LoadedByte LoadedForm(std::uint8_t byte) { return load_tables::kLoaded[byte]; }

// Where the reading of a file stands between two 128-byte blocks: whether the
// next block's first byte is the one after a CR (dropped), and the column of
// the next byte of the current line (1 for its first byte).
struct LoadPosition {
  bool skipNext = false;
  std::size_t column = 1;
};

// Converts one block of file bytes through the byte rules, telling `sink`
// about each stored byte (Text) and each line end (LineEnd). Returns true when
// a Ctrl-Z ended the text; the bytes after it are not looked at.
template <typename Sink>
bool ConvertBlock(std::span<const std::uint8_t> block, LoadPosition& at, std::size_t tabWidth,
                  Sink& sink) {
  std::size_t i = 0;
  if (at.skipNext && !block.empty()) {
    at.skipNext = false;
    i = 1;
  }
  for (; i < block.size(); ++i) {
    const LoadedByte loaded = LoadedForm(block[i]);
    switch (loaded.kind) {
      case LoadedKind::kText:
        sink.Text(loaded.byte);
        ++at.column;
        break;
      case LoadedKind::kTab: {
        const std::size_t spaces = tabWidth - (at.column - 1) % tabWidth;
        for (std::size_t n = 0; n < spaces; ++n) sink.Text(' ');
        at.column += spaces;
        break;
      }
      case LoadedKind::kLineEnd:
        sink.LineEnd();
        at.column = 1;
        // The byte after a CR is taken to be its LF, whatever it is.
        if (i + 1 < block.size()) {
          ++i;
        } else {
          at.skipNext = true;
        }
        break;
      case LoadedKind::kEnd: return true;
    }
  }
  return false;
}

// The most one block can grow: a block of tabs at the widest tab stops.
inline constexpr std::size_t kLoadBlock = 128;
inline constexpr std::size_t kMaxTabWidth = 8;
inline constexpr std::size_t kMaxBlockGrowth = kLoadBlock * kMaxTabWidth;

}  // namespace zek
