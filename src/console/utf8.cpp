/*
 * Converts code points to UTF-8 bytes and back, and judges single bytes of a sequence. One table
 * of lead bytes settles both the length of a multi-byte sequence and its legal second bytes, so
 * DecodeUtf8 and the two byte tests it calls cannot disagree. The encoder makes its own range
 * checks, and nothing here keeps state between calls.
 */
#include "console/utf8.h"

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

// The narrowed ranges sit at the edges of what is legal: E0 A0 80 is 800h, the first value that
// needs three bytes; ED A0 80 would be D800h, a surrogate; F4 90 80 80 would be 110000h.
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

}  // namespace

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
  // Must come before the three-byte case, whose range takes in the surrogates. A return of 0
  // leaves `out` untouched.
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
  // The mask keeps the lead's payload bits: 1Fh, 0Fh or 07h for lengths 2, 3 and 4. E2 82 AC
  // starts as 2, becomes 82h, then 20ACh.
  char32_t cp = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if (!IsUtf8Continuation(lead, k, bytes[k])) return std::nullopt;
    cp = (cp << 6) | (bytes[k] & 0x3F);
  }
  return cp;
}

}  // namespace zek
