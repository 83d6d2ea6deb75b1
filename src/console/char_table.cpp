/*
 * Checks and converts UTF-8, measures characters in columns and lends spare byte values to
 * originals that have no byte of their own. The lead-byte rows drive the UTF-8 checks, and sorted
 * range tables give the widths. SlotFor records an original under the next slot byte, Original
 * finds it again through kSlotIndex, CodePoint decodes it, and HowSlotShows combines that with the
 * width to choose what is drawn. Entries are added but not changed or freed, so a slot byte
 * already stored in a text keeps its meaning.
 */
#include "console/char_table.h"

#include <algorithm>
#include <iterator>

namespace zek {
namespace {

// UTF-8 lead bytes with the range their second byte must lie in; every
// later byte is 80h..BFh.
struct Utf8LeadRow {
  std::uint8_t first, last;
  std::uint8_t length;
  std::uint8_t secondLow, secondHigh;
};

// The narrowed second-byte ranges refuse bad values before decoding: E0h 9Fh BFh would be 7FFh,
// which fits in two bytes, EDh A0h 80h would be the surrogate D800h, and F4h 90h 80h 80h would be
// 110000h.
constexpr Utf8LeadRow kUtf8LeadRows[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

const Utf8LeadRow* LeadRow(std::uint8_t lead) {
  const auto row =
      std::find_if(std::begin(kUtf8LeadRows), std::end(kUtf8LeadRows),
                   [lead](const Utf8LeadRow& r) { return lead >= r.first && lead <= r.last; });
  return row == std::end(kUtf8LeadRows) ? nullptr : row;
}

// Both ends are included. A table of ranges must be ascending and free of overlaps, because
// InRanges searches it by halves.
struct Range {
  char32_t first, last;
};

// Combining marks, joiners, direction marks and variation selectors.
constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F},   {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF},   {0x05C1, 0x05C2},
    {0x05C4, 0x05C5},   {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F},   {0x0670, 0x0670},
    {0x06D6, 0x06DC},   {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED},   {0x0E31, 0x0E31},
    {0x0E34, 0x0E3A},   {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},   {0x200B, 0x200F},
    {0x202A, 0x202E},   {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0x302A, 0x302D},   {0x3099, 0x309A},
    {0xFE00, 0xFE0F},   {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
    {0xE0100, 0xE01EF},
};

// East Asian wide and fullwidth characters and the emoji shown two columns
// wide. Checked after kZeroWidth, so the marks inside 3000h..303Fh stay 0.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x3247},   {0x3250, 0x4DBF},   {0x4E00, 0xA4CF},   {0xA960, 0xA97F},
    {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
    {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4}, {0x17000, 0x18CFF},
    {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E},
    {0x1F191, 0x1F19A}, {0x1F200, 0x1F202}, {0x1F210, 0x1F23B}, {0x1F240, 0x1F248},
    {0x1F250, 0x1F251}, {0x1F260, 0x1F265}, {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF},
    {0x1F7E0, 0x1F7EB}, {0x1F900, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
};

template <std::size_t N>
bool InRanges(const Range (&ranges)[N], char32_t cp) {
  // Finds the first range that starts past cp; only the one before it can hold cp. For 0301h that
  // is 0300h..036Fh, a hit; 0400h lands on the same range but lies past its end.
  const auto it = std::upper_bound(std::begin(ranges), std::end(ranges), cp,
                                   [](char32_t c, const Range& r) { return c < r.first; });
  return it != std::begin(ranges) && cp <= std::prev(it)->last;
}

// Turns kSlotBytes round: 86h gets index 5, as 85h is left out of the slots. Values that are no
// slot keep FFh, which must equal CharTable::kNoIndex.
constexpr std::array<std::uint8_t, 256> MakeSlotIndex() {
  std::array<std::uint8_t, 256> index{};
  for (auto& i : index) i = 0xFF;
  for (std::size_t i = 0; i < CharTable::kSlotBytes.size(); ++i) {
    index[CharTable::kSlotBytes[i]] = static_cast<std::uint8_t>(i);
  }
  return index;
}

constexpr std::array<std::uint8_t, 256> kSlotIndex = MakeSlotIndex();

}  // namespace

// Writes only the bytes it counts and leaves the rest of `out` alone. 20ACh takes the three-byte
// branch and gives E2h 82h ACh.
std::size_t EncodeUtf8(char32_t cp, std::array<std::uint8_t, kMaxUtf8Length>& out) {
  if (cp < 0x80) {
    out[0] = static_cast<std::uint8_t>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<std::uint8_t>(0xC0 | (cp >> 6));
    out[1] = static_cast<std::uint8_t>(0x80 | (cp & 0x3F));
    return 2;
  }
  // Must stand before the three-byte branch, which would otherwise encode surrogates.
  if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
  if (cp < 0x10000) {
    out[0] = static_cast<std::uint8_t>(0xE0 | (cp >> 12));
    out[1] = static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<std::uint8_t>(0x80 | (cp & 0x3F));
    return 3;
  }
  if (cp > 0x10FFFF) return 0;
  out[0] = static_cast<std::uint8_t>(0xF0 | (cp >> 18));
  out[1] = static_cast<std::uint8_t>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<std::uint8_t>(0x80 | (cp & 0x3F));
  return 4;
}

std::size_t Utf8SequenceLength(std::uint8_t lead) {
  const Utf8LeadRow* row = LeadRow(lead);
  return row == nullptr ? 0 : row->length;
}

bool IsUtf8Continuation(std::uint8_t lead, std::size_t index, std::uint8_t next) {
  const Utf8LeadRow* row = LeadRow(lead);
  if (row == nullptr || index == 0 || index >= row->length) return false;
  if (index == 1) return next >= row->secondLow && next <= row->secondHigh;
  return next >= 0x80 && next <= 0xBF;
}

std::optional<char32_t> DecodeUtf8(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return std::nullopt;
  const std::uint8_t lead = bytes[0];
  if (lead < 0x80) {
    if (bytes.size() != 1) return std::nullopt;
    return lead;
  }
  const std::size_t length = Utf8SequenceLength(lead);
  if (length == 0 || bytes.size() != length) return std::nullopt;
  // The shift leaves just the payload bits of the lead: mask 1Fh for length 2, 0Fh for 3, 07h for
  // 4. E2h 82h ACh starts as 2, becomes 82h, then 20ACh.
  char32_t cp = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if (!IsUtf8Continuation(lead, k, bytes[k])) return std::nullopt;
    cp = (cp << 6) | (bytes[k] & 0x3F);
  }
  return cp;
}

// The order matters: 3099h is in both tables and must come out as 0. Controls get 1 like any
// unlisted value, so a caller has to sort them out itself.
int DisplayWidth(char32_t cp) {
  if (InRanges(kZeroWidth, cp)) return 0;
  if (InRanges(kWide, cp)) return 2;
  return 1;
}

CharTable::CharTable() = default;

// Looks through the taken entries first, so an original seen before gets its old slot even when
// the table is full.
std::optional<std::uint8_t> CharTable::SlotFor(std::span<const std::uint8_t> original) {
  if (original.empty() || original.size() > kMaxUtf8Length) return std::nullopt;
  for (std::size_t i = 0; i < taken_; ++i) {
    const Entry& e = entries_[i];
    if (e.length == original.size() &&
        std::equal(original.begin(), original.end(), e.bytes.begin())) {
      return kSlotBytes[i];
    }
  }
  if (taken_ == kSlotBytes.size()) return std::nullopt;
  Entry& fresh = entries_[taken_];
  std::copy(original.begin(), original.end(), fresh.bytes.begin());
  fresh.length = static_cast<std::uint8_t>(original.size());
  // Yields the byte of the entry just filled, then counts it as taken: the first original gets
  // 80h, the sixth 86h.
  return kSlotBytes[taken_++];
}

std::optional<std::uint8_t> CharTable::SlotForCodePoint(char32_t codePoint) {
  std::array<std::uint8_t, kMaxUtf8Length> bytes{};
  const std::size_t length = EncodeUtf8(codePoint, bytes);
  if (length == 0) return std::nullopt;
  return SlotFor(std::span<const std::uint8_t>(bytes.data(), length));
}

bool CharTable::IsSlot(std::uint8_t byte) { return kSlotIndex[byte] != kNoIndex; }

// Slots are taken in index order, so comparing with taken_ is enough to tell a free one. The span
// points into this table and must not outlive it.
std::span<const std::uint8_t> CharTable::Original(std::uint8_t slot) const {
  const std::uint8_t i = kSlotIndex[slot];
  if (i == kNoIndex || i >= taken_) return {};
  return std::span<const std::uint8_t>(entries_[i].bytes.data(), entries_[i].length);
}

std::optional<char32_t> CharTable::CodePoint(std::uint8_t slot) const {
  const auto original = Original(slot);
  // DecodeUtf8 would accept a lone ASCII byte. Without this test a kept 1Bh would reach
  // HowSlotShows as a character one column wide and be shown as itself.
  if (original.empty() || original[0] < 0x80) return std::nullopt;
  return DecodeUtf8(original);
}

SlotShown HowSlotShows(const CharTable* table, std::uint8_t slot) {
  if (table == nullptr) return SlotShown::kStandIn;
  const std::optional<char32_t> point = table->CodePoint(slot);
  if (!point) {
    const auto original = table->Original(slot);
    const bool control = original.size() == 1 && (original[0] < 0x20 || original[0] == 0x7F);
    return control ? SlotShown::kControl : SlotShown::kStandIn;
  }
  // A C1 control written as a character would still be acted on by hosts.
  if (*point >= 0x80 && *point < 0xA0) return SlotShown::kControl;
  // Line and paragraph separators move the cursor on some hosts.
  if (*point == 0x2028 || *point == 0x2029) return SlotShown::kStandIn;
  return DisplayWidth(*point) == 1 ? SlotShown::kItself : SlotShown::kStandIn;
}

}  // namespace zek
