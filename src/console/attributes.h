#pragma once
// Attribute bytes of the terminal's row memory. Bit 0 set is reverse video;
// bits 1, 2 and 3 cleared are bold, blink and underline. So 0Eh is normal,
// 0Fh reverse (the block), 0Ch bold (the labels of the line and column
// display) and 04h bold underlined (a found string awaiting confirmation).
#include <cstdint>

namespace zek {

inline constexpr std::uint8_t kAttrNormal = 0x0E;
inline constexpr std::uint8_t kAttrReverse = 0x0F;
inline constexpr std::uint8_t kAttrBold = 0x0C;
inline constexpr std::uint8_t kAttrEmphasis = 0x04;

inline constexpr std::uint8_t kAttrReverseBit = 0x01;    // set: reverse
inline constexpr std::uint8_t kAttrBoldBit = 0x02;       // cleared: bold
inline constexpr std::uint8_t kAttrBlinkBit = 0x04;      // cleared: blink
inline constexpr std::uint8_t kAttrUnderlineBit = 0x08;  // cleared: underline

constexpr bool AttrReverse(std::uint8_t a) { return (a & kAttrReverseBit) != 0; }
constexpr bool AttrBold(std::uint8_t a) { return (a & kAttrBoldBit) == 0; }
constexpr bool AttrBlink(std::uint8_t a) { return (a & kAttrBlinkBit) == 0; }
constexpr bool AttrUnderline(std::uint8_t a) { return (a & kAttrUnderlineBit) == 0; }

}  // namespace zek
