// The escape table of the line store's text bytes, and the conversions.
#include "text/store_escapes.h"

#include <algorithm>
#include <array>

namespace zek {

namespace {

// Each byte stored as the escape and a code, with its code: the letters of
// the caret notation where there is one, so that a dump of the store reads.
struct Escape {
  std::uint8_t byte;
  std::uint8_t code;
};
constexpr Escape kEscapes[] = {
    {0x00, '@'},  // free space
    {0x01, 'A'},  // record end
    {0x02, 'B'},  // reserved, line tail marker
    {0x03, 'C'},  // line tail marker
    {0x1A, 'Z'},  // end of a text stream
    {0xFF, 'D'},  // deletion mark
    {kLineEndMarkStandIn, 'N'},
    {kStoreEscape, 'E'},
};

constexpr std::uint8_t kNoCode = 0;

struct Tables {
  std::array<std::uint8_t, 256> codeOf{};  // the code of an escaped byte, else kNoCode
  std::array<std::int16_t, 256> byteOf{};  // the byte of a code, else -1
  std::array<bool, 256> reserved{};
};

constexpr Tables kTables = [] {
  Tables t{};
  t.byteOf.fill(-1);
  for (const Escape& e : kEscapes) {
    t.codeOf[e.byte] = e.code;
    t.byteOf[e.code] = e.byte;
  }
  for (std::uint8_t b : {0x00, 0x01, 0x02, 0x03, 0x1A, 0x85, 0xFF}) t.reserved[b] = true;
  return t;
}();

constexpr std::uint8_t kLineEndMarkByte = 0x85;

std::uint8_t At(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

// Stored bytes of the escape or single byte at stored[i]: 2 for a complete
// escape, else 1.
std::size_t StepAt(std::string_view stored, std::size_t i) {
  return At(stored, i) == kStoreEscape && i + 1 < stored.size() &&
                 kTables.byteOf[At(stored, i + 1)] >= 0
             ? 2
             : 1;
}

}  // namespace

bool IsReservedInStore(std::uint8_t byte) { return kTables.reserved[byte]; }

std::uint8_t EscapeCode(std::uint8_t byte) { return kTables.codeOf[byte]; }

std::optional<std::uint8_t> EscapedByte(std::uint8_t code) {
  const std::int16_t byte = kTables.byteOf[code];
  if (byte < 0) return std::nullopt;
  return static_cast<std::uint8_t>(byte);
}

std::size_t StoredLength(std::uint8_t byte) { return kTables.codeOf[byte] != kNoCode ? 2 : 1; }

std::size_t StoredLength(std::string_view bytes) {
  std::size_t length = 0;
  for (char c : bytes) length += StoredLength(static_cast<std::uint8_t>(c));
  return length;
}

void AppendForStore(std::string_view bytes, std::string& stored) {
  stored.reserve(stored.size() + bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    if (kTables.codeOf[b] != kNoCode) {
      stored.push_back(static_cast<char>(kStoreEscape));
      stored.push_back(static_cast<char>(kTables.codeOf[b]));
    } else if (b == kLineEndMarkByte) {
      stored.push_back(static_cast<char>(kLineEndMarkStandIn));
    } else {
      stored.push_back(c);
    }
  }
}

std::string EscapeForStore(std::string_view bytes) {
  std::string stored;
  AppendForStore(bytes, stored);
  return stored;
}

std::string UnescapeFromStore(std::string_view stored) {
  std::string bytes;
  bytes.reserve(stored.size());
  for (std::size_t i = 0; i < stored.size();) {
    const std::size_t step = StepAt(stored, i);
    const std::uint8_t b = At(stored, i);
    if (step == 2) {
      bytes.push_back(static_cast<char>(kTables.byteOf[At(stored, i + 1)]));
    } else if (b == kLineEndMarkStandIn) {
      bytes.push_back(static_cast<char>(kLineEndMarkByte));
    } else {
      bytes.push_back(static_cast<char>(b));
    }
    i += step;
  }
  return bytes;
}

std::size_t StoredOffset(std::string_view bytes, std::size_t offset) {
  return StoredLength(bytes.substr(0, std::min(offset, bytes.size())));
}

std::size_t TextOffset(std::string_view stored, std::size_t storedOffset) {
  std::size_t text = 0;
  for (std::size_t i = 0; i < stored.size();) {
    const std::size_t step = StepAt(stored, i);
    if (i + step > storedOffset) break;
    i += step;
    ++text;
  }
  return text;
}

}  // namespace zek
