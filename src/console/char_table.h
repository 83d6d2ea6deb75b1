#pragma once
// The characters a text holds that the terminal's own sets have no byte for.
// The line store keeps one byte per column; a UTF-8 character outside DEC
// Multinational, or a byte that is not part of any valid UTF-8 sequence, is
// stored as a slot byte, and this table remembers what each slot stands for,
// so that saving writes back exactly what was read and the screen can show
// the real character. One table serves the whole run.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zek {

// The longest UTF-8 sequence, and so the longest original a slot remembers.
inline constexpr std::size_t kMaxUtf8Length = 4;

// The UTF-8 bytes of a code point (up to 10FFFFh, no surrogates): their
// count, 0 for a value that has no UTF-8 form.
std::size_t EncodeUtf8(char32_t codePoint, std::array<std::uint8_t, kMaxUtf8Length>& out);

// The length of the UTF-8 sequence that `lead` begins (2 to 4), 0 when
// `lead` cannot begin a multi-byte sequence (ASCII, a continuation byte, C0h,
// C1h, F5h and above).
std::size_t Utf8SequenceLength(std::uint8_t lead);

// Whether `next` may stand at position `index` (1 to 3) of a sequence that
// begins with `lead`: the second byte's range also shuts out over-long forms,
// surrogates and code points past 10FFFFh.
bool IsUtf8Continuation(std::uint8_t lead, std::size_t index, std::uint8_t next);

// The code point of `bytes` when they are exactly one valid UTF-8 character.
std::optional<char32_t> DecodeUtf8(std::span<const std::uint8_t> bytes);

// Columns a character takes on a terminal: 0 for combining and zero-width
// characters, 2 for East Asian wide and fullwidth characters and emoji, 1 for
// the rest. A small range table, not the C library's locale, so the result
// is the same on every host.
int DisplayWidth(char32_t codePoint);

class CharTable {
 public:
  // The slot byte values in the order they are handed out: the C1 range but
  // 85h, then the positions DEC Multinational leaves empty but A0h and FFh.
  // None is a character of the terminal's sets and none has a structural
  // meaning in the line store (85h line end mark, FFh deletion mark).
  static constexpr std::array<std::uint8_t, 44> kSlotBytes = {
      0x80, 0x81, 0x82, 0x83, 0x84, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F,
      0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E,
      0x9F, 0xA4, 0xA6, 0xAC, 0xAD, 0xAE, 0xAF, 0xB4, 0xB8, 0xBE, 0xD0, 0xDE, 0xF0, 0xFE,
  };

  CharTable();

  // The slot for these original bytes (1 to kMaxUtf8Length of them): the one
  // they already have, or the next free one. nullopt when every slot is
  // taken (the caller stores "?" and says so), or for an empty or longer
  // original.
  std::optional<std::uint8_t> SlotFor(std::span<const std::uint8_t> original);
  // The slot for a typed character outside DEC Multinational, kept as its
  // UTF-8 bytes.
  std::optional<std::uint8_t> SlotForCodePoint(char32_t codePoint);

  // Whether `byte` is one of the slot values (taken or not).
  static bool IsSlot(std::uint8_t byte);
  // The original bytes of a taken slot; empty for a free slot or a byte that
  // is no slot.
  std::span<const std::uint8_t> Original(std::uint8_t slot) const;
  // The character a taken slot stands for, when its original is one valid
  // UTF-8 character (not a stray byte).
  std::optional<char32_t> CodePoint(std::uint8_t slot) const;

  std::size_t slotsTaken() const { return taken_; }

 private:
  struct Entry {
    std::array<std::uint8_t, kMaxUtf8Length> bytes{};
    std::uint8_t length = 0;
  };
  // Index into kSlotBytes (and entries_) of each byte value, or kNoIndex.
  static constexpr std::uint8_t kNoIndex = 0xFF;

  std::array<Entry, kSlotBytes.size()> entries_{};
  std::size_t taken_ = 0;
};

// How a host that speaks UTF-8 shows the glyph code of a slot (or any code
// of the C1 range), in one cell: the character itself when it takes one
// column and is no control; the checkerboard of the other controls for a
// control byte kept in a slot or a C1 control met as a character; else a
// stand-in (a wide or zero-width character, a line or paragraph separator,
// a stray byte, a slot not taken, no table at all). Control characters never
// reach the host as text, raw or as UTF-8.
enum class SlotShown : std::uint8_t { kItself, kControl, kStandIn };
SlotShown HowSlotShows(const CharTable* table, std::uint8_t slot);

}  // namespace zek
