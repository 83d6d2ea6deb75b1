#pragma once
// The 16-bit key code every key reader hands on: the low byte is the character
// of a character key or the number of a function key, bit 8 marks a function
// key, bit 9 SHIFT, bit 10 CTRL. Higher bits are keyboard states that the
// consumers mask off as they need.
#include <cstdint>

namespace zek {

using KeyCode = std::uint16_t;

inline constexpr KeyCode kFunctionBit = 0x0100;
inline constexpr KeyCode kShiftBit = 0x0200;
inline constexpr KeyCode kCtrlBit = 0x0400;

constexpr bool IsFunctionKey(KeyCode k) { return (k & kFunctionBit) != 0; }
constexpr bool HasShift(KeyCode k) { return (k & kShiftBit) != 0; }
constexpr bool HasCtrl(KeyCode k) { return (k & kCtrlBit) != 0; }
constexpr std::uint8_t KeyLow(KeyCode k) { return static_cast<std::uint8_t>(k & 0xFF); }
constexpr KeyCode WithShift(KeyCode k) { return static_cast<KeyCode>(k | kShiftBit); }
constexpr KeyCode WithCtrl(KeyCode k) { return static_cast<KeyCode>(k | kCtrlBit); }

// Function-key codes, the function-key bit included.
namespace key {
inline constexpr KeyCode kHelp = 0x100;
inline constexpr KeyCode kDo = 0x101;
inline constexpr KeyCode kCompose = 0x102;
inline constexpr KeyCode kPrintScreen = 0x103;
inline constexpr KeyCode kF4 = 0x105;
inline constexpr KeyCode kInterrupt = 0x107;
inline constexpr KeyCode kResume = 0x109;
inline constexpr KeyCode kCancel = 0x10B;
inline constexpr KeyCode kMainScreen = 0x10D;
inline constexpr KeyCode kExit = 0x10F;
inline constexpr KeyCode kAddtnlOptions = 0x111;
inline constexpr KeyCode kF17 = 0x113;
inline constexpr KeyCode kF18 = 0x115;
inline constexpr KeyCode kF19 = 0x117;
inline constexpr KeyCode kF20 = 0x119;
inline constexpr KeyCode kFind = 0x11B;
inline constexpr KeyCode kInsert = 0x11D;
inline constexpr KeyCode kRemove = 0x11F;
inline constexpr KeyCode kSelect = 0x121;
inline constexpr KeyCode kPrevScreen = 0x123;
inline constexpr KeyCode kNextScreen = 0x125;
inline constexpr KeyCode kUp = 0x127;
inline constexpr KeyCode kDown = 0x129;
inline constexpr KeyCode kRight = 0x12B;
inline constexpr KeyCode kLeft = 0x12D;
inline constexpr KeyCode kKeypad0 = 0x12F;
// KEYPAD 1 to 9 follow in steps of 3.
constexpr KeyCode Keypad(int digit) { return static_cast<KeyCode>(kKeypad0 + 3 * digit); }
inline constexpr KeyCode kKeypadDash = 0x14D;
inline constexpr KeyCode kKeypadComma = 0x150;
inline constexpr KeyCode kKeypadPeriod = 0x153;
inline constexpr KeyCode kKeypadEnter = 0x156;
inline constexpr KeyCode kPF1 = 0x159;
inline constexpr KeyCode kPF2 = 0x15C;
inline constexpr KeyCode kPF3 = 0x15F;
inline constexpr KeyCode kPF4 = 0x162;
inline constexpr KeyCode kBreak = 0x165;
}  // namespace key

// Character keys that have names of their own.
namespace chr {
inline constexpr KeyCode kBackspace = 0x08;  // BS, stored as text
inline constexpr KeyCode kTab = 0x09;
inline constexpr KeyCode kLineFeed = 0x0A;
inline constexpr KeyCode kReturn = 0x0D;
inline constexpr KeyCode kEscape = 0x1B;
inline constexpr KeyCode kDelete = 0x7F;  // the rubout key
}  // namespace chr

}  // namespace zek
