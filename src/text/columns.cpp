// Characters and columns of a line's bytes: UTF-8 decoding that never reads
// past the line, the cluster rules and the widths of the generated table.
#include "text/columns.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "text/store_escapes.h"
#include "text/word_delimiters.h"

namespace zek {

namespace {

struct CharPropertyRange {
  char32_t first;
  char32_t last;
  std::uint8_t properties;
};

#include "text/char_width_table.inc"

// The cluster classes of the property byte (tools/gen-char-table.py).
enum class ClusterClass : std::uint8_t {
  kOther = 0,
  kControl = 1,
  kExtend = 2,
  kZwj = 3,
  kRegional = 4,
  kSpacingMark = 5,
  kL = 6,
  kV = 7,
  kT = 8,
  kLv = 9,
  kLvt = 10,
};

constexpr std::uint8_t kWidthBits = 0x03;
constexpr unsigned kClassShift = 2;
constexpr std::uint8_t kClassBits = 0x0F;
constexpr std::uint8_t kPictographicBit = 0x40;
constexpr std::uint8_t kWordBit = 0x80;

constexpr std::uint8_t kTab = 0x09;

// DEC Multinational from A0h: the code point of each byte, 0 where the set
// has no character. It is Latin-1 but for these positions.
constexpr std::array<char32_t, 96> kDecMultinational = [] {
  std::array<char32_t, 96> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<char32_t>(0xA0 + i);
  constexpr std::uint8_t kEmpty[] = {0xA4, 0xA6, 0xAC, 0xAD, 0xAE, 0xAF, 0xB4,
                                     0xB8, 0xBE, 0xD0, 0xDE, 0xF0, 0xFE};
  for (std::uint8_t b : kEmpty) table[b - 0xA0] = 0;
  table[0xA8 - 0xA0] = 0xA4;   // currency sign
  table[0xD7 - 0xA0] = 0x152;  // OE
  table[0xDD - 0xA0] = 0x178;  // Y diaeresis
  table[0xF7 - 0xA0] = 0x153;  // oe
  table[0xFD - 0xA0] = 0xFF;   // y diaeresis
  return table;
}();

std::uint8_t SearchProperties(char32_t cp) {
  const auto* end = std::end(kCharPropertyRanges);
  const auto* row =
      std::upper_bound(std::begin(kCharPropertyRanges), end, cp,
                       [](char32_t c, const CharPropertyRange& r) { return c < r.first; });
  if (row == std::begin(kCharPropertyRanges)) return kDefaultCharProperties;
  --row;
  return cp <= row->last ? row->properties : kDefaultCharProperties;
}

// The Basic Multilingual Plane, where nearly all text lies, looked up
// directly rather than searched.
constexpr char32_t kDirectLimit = 0x10000;
constexpr std::array<std::uint8_t, kDirectLimit> kDirectProperties = [] {
  std::array<std::uint8_t, kDirectLimit> table{};
  table.fill(kDefaultCharProperties);
  for (const CharPropertyRange& r : kCharPropertyRanges) {
    for (char32_t c = r.first; c <= r.last && c < kDirectLimit; ++c) table[c] = r.properties;
  }
  return table;
}();

std::uint8_t PropertiesOf(char32_t cp) {
  return cp < kDirectLimit ? kDirectProperties[cp] : SearchProperties(cp);
}

// One decoding step: a valid UTF-8 character, or one byte that is part of
// none (then `valid` is false and `length` 1).
struct Unit {
  char32_t cp = 0;
  std::uint8_t length = 1;
  bool valid = false;
  std::uint8_t properties = 0;

  std::size_t width() const { return properties & kWidthBits; }
  ClusterClass cls() const {
    return static_cast<ClusterClass>((properties >> kClassShift) & kClassBits);
  }
  bool pictographic() const { return (properties & kPictographicBit) != 0; }
  // A break on both sides: a control, a tab, a byte of no character.
  bool alone() const { return !valid || cls() == ClusterClass::kControl; }
};

std::uint8_t ByteAt(std::string_view line, std::size_t at) {
  return static_cast<std::uint8_t>(line[at]);
}

// The range the second byte of a sequence must lie in, which shuts out
// over-long forms, surrogates and code points past 10FFFFh.
bool SecondByteFits(std::uint8_t lead, std::uint8_t second) {
  switch (lead) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    case 0xED: return second >= 0x80 && second <= 0x9F;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return second >= 0x80 && second <= 0xBF;
  }
}

// The text byte of the store's escape at `at` (FEh and its code), when
// there is one there.
std::optional<std::uint8_t> EscapeAt(std::string_view line, std::size_t at) {
  if (at + 1 >= line.size() || ByteAt(line, at) != kStoreEscape) return std::nullopt;
  return EscapedByte(ByteAt(line, at + 1));
}

// The properties of a byte from 80h read as its own 8-bit character: one
// column and a character of its own, whatever its code.
constexpr std::uint8_t kEightBitProperties =
    1 | (static_cast<std::uint8_t>(ClusterClass::kControl) << kClassShift);

Unit Decode(std::string_view line, std::size_t at, ByteMode mode) {
  Unit unit;
  if (const std::optional<std::uint8_t> escaped = EscapeAt(line, at)) {
    // One text byte in two stored bytes: a control below 80h, else its
    // 8-bit character, or in UTF-8 a byte of no character.
    unit.cp = *escaped;
    unit.length = 2;
    unit.valid = *escaped < 0x80 || mode == ByteMode::kEightBit;
    unit.properties = *escaped < 0x80 ? PropertiesOf(*escaped) : kEightBitProperties;
    return unit;
  }
  // The stored C1h is the text byte 85h; a lone escape is itself.
  const std::uint8_t lead = PlainStoredByte(ByteAt(line, at));
  if (lead < 0x80) {
    unit.cp = lead;
    unit.valid = true;
  } else if (mode == ByteMode::kEightBit) {
    unit.cp = lead;  // its own character; widths and words are handled apart
    unit.valid = true;
  } else {
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || line.size() - at < length ||
        !SecondByteFits(lead, PlainStoredByte(ByteAt(line, at + 1)))) {
      unit.cp = lead;
      return unit;
    }
    char32_t cp = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
      const std::uint8_t next = PlainStoredByte(ByteAt(line, at + i));
      if ((next & 0xC0) != 0x80) {
        unit.cp = lead;
        return unit;
      }
      cp = (cp << 6) | (next & 0x3F);
    }
    unit.cp = cp;
    unit.length = static_cast<std::uint8_t>(length);
    unit.valid = true;
  }
  if (mode == ByteMode::kEightBit && unit.cp >= 0x80) {
    unit.properties = kEightBitProperties;
  } else {
    unit.properties = PropertiesOf(unit.cp);
  }
  return unit;
}

// The start of the unit that holds `at` (< line.size()): a valid sequence
// that covers it, found by looking back at most three bytes, else `at`. A
// valid sequence found this way is also what decoding from the start of the
// line meets, because its lead byte can be no other sequence's continuation.
std::size_t UnitStart(std::string_view line, std::size_t at, ByteMode mode) {
  // The code of an escape belongs to the escape before it.
  if (at > 0 && EscapeAt(line, at - 1)) return at - 1;
  if (mode == ByteMode::kEightBit || (PlainStoredByte(ByteAt(line, at)) & 0xC0) != 0x80) return at;
  for (std::size_t back = 1; back <= 3 && back <= at; ++back) {
    const std::size_t start = at - back;
    const Unit unit = Decode(line, start, mode);
    if (unit.valid && unit.length > back) return start;
  }
  return at;
}

// The start of the unit that ends at `end` (> 0).
std::size_t UnitBefore(std::string_view line, std::size_t end, ByteMode mode) {
  if (end >= 2 && EscapeAt(line, end - 2)) return end - 2;
  if (mode == ByteMode::kEightBit || ByteAt(line, end - 1) < 0x80) return end - 1;
  for (std::size_t back = 2; back <= 4 && back <= end; ++back) {
    const Unit unit = Decode(line, end - back, mode);
    if (unit.valid && unit.length == back) return end - back;
  }
  return end - 1;
}

bool IsHangulJoin(ClusterClass before, ClusterClass after) {
  using C = ClusterClass;
  switch (before) {
    case C::kL: return after == C::kL || after == C::kV || after == C::kLv || after == C::kLvt;
    case C::kLv:
    case C::kV: return after == C::kV || after == C::kT;
    case C::kLvt:
    case C::kT: return after == C::kT;
    default: return false;
  }
}

// Whether `after` stays in the cluster of `before` by a rule that looks at
// the two alone (no flag pairs, no emoji after a joiner).
bool JoinsByPair(const Unit& before, const Unit& after) {
  if (before.alone() || after.alone()) return false;
  const ClusterClass b = after.cls();
  if (b == ClusterClass::kExtend || b == ClusterClass::kZwj || b == ClusterClass::kSpacingMark) {
    return true;
  }
  return IsHangulJoin(before.cls(), b);
}

// A boundary between the two that no earlier code point can undo.
bool IsSureBreak(const Unit& before, const Unit& after) {
  if (JoinsByPair(before, after)) return false;
  if (before.alone() || after.alone()) return true;
  if (before.cls() == ClusterClass::kZwj && after.pictographic()) return false;
  if (before.cls() == ClusterClass::kRegional && after.cls() == ClusterClass::kRegional) {
    return false;
  }
  return true;
}

// One character, from a boundary.
struct Cluster {
  std::size_t end;
  std::size_t width;  // columns, before tabs and the one-column least
  bool isTab;
};

Cluster ClusterAt(std::string_view line, std::size_t start, ByteMode mode) {
  const Unit first = Decode(line, start, mode);
  std::size_t at = start + first.length;
  if (first.alone()) return {at, 1, first.valid && first.cp == kTab};
  // The common case: plain ASCII before ASCII.
  if (first.cp < 0x80 && (at == line.size() || ByteAt(line, at) < 0x80)) return {at, 1, false};

  std::size_t width = first.width();
  Unit last = first;
  bool pictographicRun = first.pictographic();  // an emoji, then only Extend
  bool joinerAfterPictographic = false;
  std::size_t regionals = first.cls() == ClusterClass::kRegional ? 1 : 0;
  while (at < line.size()) {
    const Unit next = Decode(line, at, mode);
    bool joins = JoinsByPair(last, next);
    bool drawnInPlace = false;  // the terminal draws it in the cells before
    if (!joins && !next.alone()) {
      if (last.cls() == ClusterClass::kZwj && next.pictographic() && joinerAfterPictographic) {
        joins = drawnInPlace = true;
      } else if (last.cls() == ClusterClass::kRegional && next.cls() == ClusterClass::kRegional &&
                 regionals == 1) {
        joins = true;
      }
    }
    if (!joins) break;
    if (!drawnInPlace) width += next.width();
    switch (next.cls()) {
      case ClusterClass::kExtend: break;
      case ClusterClass::kZwj:
        joinerAfterPictographic = pictographicRun;
        pictographicRun = false;
        break;
      default: pictographicRun = next.pictographic(); break;
    }
    if (next.cls() == ClusterClass::kRegional) ++regionals;
    last = next;
    at += next.length;
  }
  return {at, width, false};
}

std::size_t StopWidth(std::size_t column, std::size_t tabWidth) {
  const std::size_t every = std::max<std::size_t>(tabWidth, 1);
  return every - column % every;
}

std::size_t ColumnsOf(const Cluster& cluster, std::size_t column, std::size_t tabWidth) {
  if (cluster.isTab) return StopWidth(column, tabWidth);
  return std::max<std::size_t>(cluster.width, 1);
}

// Walks the characters from the start of the line while `keepGoing(start,
// cluster, column, columns)` says so; returns where it stopped and the
// column there.
struct WalkEnd {
  std::size_t offset;
  std::size_t column;
};
template <typename KeepGoing>
WalkEnd Walk(std::string_view line, std::size_t tabWidth, ByteMode mode, KeepGoing keepGoing) {
  std::size_t at = 0;
  std::size_t column = 0;
  while (at < line.size()) {
    const Cluster cluster = ClusterAt(line, at, mode);
    const std::size_t columns = ColumnsOf(cluster, column, tabWidth);
    if (!keepGoing(at, cluster, column, columns)) break;
    at = cluster.end;
    column += columns;
  }
  return {at, column};
}

}  // namespace

std::string_view CharTableUnicodeVersion() { return kUnicodeVersion; }

std::size_t CharStart(std::string_view line, std::size_t offset, ByteMode mode) {
  if (offset >= line.size()) return line.size();
  if (mode == ByteMode::kEightBit) return UnitStart(line, offset, mode);
  // Back to a boundary no earlier code point can undo, then forward by
  // whole characters to the one that holds `offset`.
  std::size_t sure = UnitStart(line, offset, mode);
  while (sure > 0) {
    const std::size_t before = UnitBefore(line, sure, mode);
    if (IsSureBreak(Decode(line, before, mode), Decode(line, sure, mode))) break;
    sure = before;
  }
  if (sure == offset) return offset;
  std::size_t start = sure;
  while (start < line.size()) {
    const std::size_t end = ClusterAt(line, start, mode).end;
    if (end > offset) break;
    start = end;
  }
  return start;
}

bool IsBoundary(std::string_view line, std::size_t offset, ByteMode mode) {
  return offset >= line.size() || CharStart(line, offset, mode) == offset;
}

std::size_t NextBoundary(std::string_view line, std::size_t offset, ByteMode mode) {
  if (offset >= line.size()) return line.size();
  return ClusterAt(line, CharStart(line, offset, mode), mode).end;
}

std::size_t PrevBoundary(std::string_view line, std::size_t offset, ByteMode mode) {
  if (offset == 0) return 0;
  if (offset > line.size()) offset = line.size();
  return CharStart(line, offset - 1, mode);
}

std::size_t CharWidth(std::string_view line, std::size_t offset, std::size_t column,
                      std::size_t tabWidth, ByteMode mode) {
  if (offset >= line.size()) return 0;
  return ColumnsOf(ClusterAt(line, CharStart(line, offset, mode), mode), column, tabWidth);
}

std::size_t ColumnOf(std::string_view line, std::size_t offset, std::size_t tabWidth,
                     ByteMode mode) {
  return Walk(line, tabWidth, mode,
              [offset](std::size_t, const Cluster& cluster, std::size_t, std::size_t) {
                return cluster.end <= offset;
              })
      .column;
}

std::size_t LineWidth(std::string_view line, std::size_t tabWidth, ByteMode mode) {
  return ColumnOf(line, line.size(), tabWidth, mode);
}

std::size_t OffsetAtColumn(std::string_view line, std::size_t column, std::size_t tabWidth,
                           ByteMode mode) {
  return Walk(line, tabWidth, mode,
              [column](std::size_t, const Cluster&, std::size_t start, std::size_t columns) {
                return start + columns <= column;
              })
      .offset;
}

std::size_t CodePointWidth(char32_t codePoint) { return PropertiesOf(codePoint) & kWidthBits; }

bool IsWordChar(char32_t codePoint) {
  if (codePoint < 0x80) return !kIsWordDelimiter[codePoint];
  return (PropertiesOf(codePoint) & kWordBit) != 0;
}

bool IsWordCharAt(std::string_view line, std::size_t offset, ByteMode mode) {
  if (offset >= line.size()) return false;
  const Unit unit = Decode(line, CharStart(line, offset, mode), mode);
  if (mode == ByteMode::kEightBit && unit.cp >= 0x80) {
    if (unit.cp < 0xA0) return false;  // C1 controls
    const char32_t cp = kDecMultinational[unit.cp - 0xA0];
    return cp != 0 && IsWordChar(cp);
  }
  return unit.valid ? IsWordChar(unit.cp) : true;
}

std::vector<VisibleChar> VisibleChars(std::string_view line, std::size_t first, std::size_t width,
                                      std::size_t tabWidth, ByteMode mode) {
  std::vector<VisibleChar> shown;
  if (width == 0) return shown;
  // The first column right of the view; a view that would end past the
  // largest column ends there.
  const std::size_t last = first + std::min(width, SIZE_MAX - first);
  Walk(line, tabWidth, mode,
       [&](std::size_t start, const Cluster& cluster, std::size_t column, std::size_t columns) {
         if (column >= last) return false;
         const std::size_t end = column + columns;
         if (end > first) {
           const std::size_t from = std::max(column, first);
           const std::size_t to = std::min(end, last);
           shown.push_back({start, cluster.end - start, from - first, to - from,
                            column<first, end> last, cluster.isTab});
         }
         return true;
       });
  return shown;
}

}  // namespace zek
