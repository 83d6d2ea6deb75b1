#pragma once
// The key code every key reader hands on. It is one 16-bit word, laid out as
// the keyboard delivers it and as the macro file stores it:
//   bits 0-7   the character of a character key, or the number of a function key
//   bit 8      a function key
//   bit 9      SHIFT was held
//   bit 10     CTRL was held
//   bits 11-15 further keyboard states, which each reader keeps or drops as it
//              needs
// The parts are reached by name; only this type knows where they lie.
//
// A character from 80h travels in one of two ways. One that DEC Multinational
// holds is one character key, its DEC byte (as COMPOSE makes it and as every
// macro file has always held it). Any other comes as its UTF-8 bytes, two to
// four character keys in a row, each marked with kUtf8ByteState (bit 13): a
// key code has room for a byte, not for a code point, and the UTF-8 bytes
// say by themselves how many follow. The mark keeps every reader that looks
// at low() from taking such a byte for a command, a control character or a
// DEC letter; the keyboard never set bit 13 before, so a macro file written
// earlier holds no such key and plays as it always has. ReadCharacter
// (display/prompt_key.h) reads the keys of one character back as one, and
// ReadKey drops a continuation key that comes without its lead.
#include <cstdint>
#include <string_view>

namespace zek {

// The two modifier keys a key code carries.
struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  friend constexpr bool operator==(Modifiers, Modifiers) = default;
};

class KeyCode {
 public:
  using Word = std::uint16_t;

  // The first of the further keyboard states (bit 11), which CANCEL ignores.
  static constexpr std::uint8_t kFirstState = 0x01;
  // A character of a bracketed paste (bit 12): text as it came, never a
  // command; the first character of each paste also carries bit 15, so that
  // the end of one paste is known at the start of the next.
  static constexpr std::uint8_t kPastedState = 0x02;
  static constexpr std::uint8_t kPasteBeginsState = 0x10;
  // A byte of the UTF-8 form of a character DEC Multinational lacks (bit 13).
  static constexpr std::uint8_t kUtf8ByteState = 0x04;

  // The NUL character key.
  constexpr KeyCode() = default;

  // The word as the keyboard or the macro file holds it; every word is a key
  // code and comes back unchanged from word().
  static constexpr KeyCode FromWord(Word word) { return KeyCode(word); }
  static constexpr KeyCode Character(std::uint8_t character) { return KeyCode(character); }
  // One of the keys of a character from 80h that DEC Multinational lacks.
  static constexpr KeyCode Utf8Byte(std::uint8_t byte) {
    return KeyCode(static_cast<Word>(byte | (kUtf8ByteState << kStateShift)));
  }
  static constexpr KeyCode Function(std::uint8_t number) {
    return KeyCode(static_cast<Word>(kFunctionBit | number));
  }

  constexpr Word word() const { return word_; }

  // The character of a character key, or the number of a function key.
  constexpr std::uint8_t low() const { return static_cast<std::uint8_t>(word_ & kLowMask); }
  constexpr bool isFunction() const { return (word_ & kFunctionBit) != 0; }
  constexpr bool shift() const { return (word_ & kShiftBit) != 0; }
  constexpr bool ctrl() const { return (word_ & kCtrlBit) != 0; }
  constexpr Modifiers modifiers() const { return {shift(), ctrl()}; }
  // Bits 11-15 as a number from 0 to 31; kFirstState is bit 11.
  constexpr std::uint8_t states() const { return static_cast<std::uint8_t>(word_ >> kStateShift); }
  // A character key with CTRL and nothing else held (no SHIFT, no state).
  constexpr bool ctrlAlone() const { return (word_ & ~kLowMask) == kCtrlBit; }
  // A character key of a paste (a function key is never pasted).
  constexpr bool pasted() const { return !isFunction() && (states() & kPastedState) != 0; }
  constexpr bool beginsPaste() const { return pasted() && (states() & kPasteBeginsState) != 0; }
  // A key of a character's UTF-8 form: its lead, which begins the character,
  // or one of the bytes that continue it.
  constexpr bool isUtf8Byte() const { return !isFunction() && (states() & kUtf8ByteState) != 0; }
  constexpr bool beginsCharacter() const { return isUtf8Byte() && low() >= 0xC0; }
  constexpr bool continuesCharacter() const { return isUtf8Byte() && low() < 0xC0; }

  constexpr KeyCode withShift() const { return KeyCode(static_cast<Word>(word_ | kShiftBit)); }
  constexpr KeyCode withCtrl() const { return KeyCode(static_cast<Word>(word_ | kCtrlBit)); }
  // The modifiers added to those already held.
  constexpr KeyCode with(Modifiers m) const {
    return KeyCode(static_cast<Word>(word_ | (m.shift ? kShiftBit : 0) | (m.ctrl ? kCtrlBit : 0)));
  }
  constexpr KeyCode withStates(std::uint8_t stateBits) const {
    return KeyCode(static_cast<Word>(word_ | (stateBits << kStateShift)));
  }
  // The same key without the given states (kFirstState, ...).
  constexpr KeyCode withoutStates(std::uint8_t stateBits) const {
    return KeyCode(static_cast<Word>(word_ & ~(stateBits << kStateShift)));
  }
  // The key and its modifiers, no further states (bits 0-10).
  constexpr KeyCode withoutStates() const {
    return KeyCode(static_cast<Word>(word_ & kKeyAndModifiers));
  }
  // The key alone: its character or number and the function-key bit.
  constexpr KeyCode bare() const {
    return KeyCode(static_cast<Word>(word_ & (kFunctionBit | kLowMask)));
  }

  friend constexpr bool operator==(KeyCode, KeyCode) = default;

 private:
  static constexpr Word kLowMask = 0x00FF;
  static constexpr Word kFunctionBit = 0x0100;
  static constexpr Word kShiftBit = 0x0200;
  static constexpr Word kCtrlBit = 0x0400;
  static constexpr Word kKeyAndModifiers = 0x07FF;
  static constexpr int kStateShift = 11;

  constexpr explicit KeyCode(Word word) : word_(word) {}

  Word word_ = 0;
};

// The macro file is an array of these words.
static_assert(sizeof(KeyCode) == 2);

// Character codes with names of their own.
namespace chr {
inline constexpr std::uint8_t kBackspace = 0x08;  // BS, stored as text
inline constexpr std::uint8_t kTab = 0x09;
inline constexpr std::uint8_t kLineFeed = 0x0A;
inline constexpr std::uint8_t kFormFeed = 0x0C;
inline constexpr std::uint8_t kReturn = 0x0D;
inline constexpr std::uint8_t kEscape = 0x1B;
inline constexpr std::uint8_t kDelete = 0x7F;  // the rubout key
}  // namespace chr

// Every key by name: the function keys with their numbers, and the
// character keys that have names.
namespace key {
inline constexpr KeyCode kHelp = KeyCode::Function(0x00);
inline constexpr KeyCode kDo = KeyCode::Function(0x01);
inline constexpr KeyCode kCompose = KeyCode::Function(0x02);
inline constexpr KeyCode kPrintScreen = KeyCode::Function(0x03);
inline constexpr KeyCode kF4 = KeyCode::Function(0x05);
inline constexpr KeyCode kInterrupt = KeyCode::Function(0x07);
inline constexpr KeyCode kResume = KeyCode::Function(0x09);
inline constexpr KeyCode kCancel = KeyCode::Function(0x0B);
inline constexpr KeyCode kMainScreen = KeyCode::Function(0x0D);
inline constexpr KeyCode kExit = KeyCode::Function(0x0F);
inline constexpr KeyCode kAddtnlOptions = KeyCode::Function(0x11);
inline constexpr KeyCode kF17 = KeyCode::Function(0x13);
inline constexpr KeyCode kF18 = KeyCode::Function(0x15);
inline constexpr KeyCode kF19 = KeyCode::Function(0x17);
inline constexpr KeyCode kF20 = KeyCode::Function(0x19);
inline constexpr KeyCode kFind = KeyCode::Function(0x1B);
inline constexpr KeyCode kInsert = KeyCode::Function(0x1D);
inline constexpr KeyCode kRemove = KeyCode::Function(0x1F);
inline constexpr KeyCode kSelect = KeyCode::Function(0x21);
inline constexpr KeyCode kPrevScreen = KeyCode::Function(0x23);
inline constexpr KeyCode kNextScreen = KeyCode::Function(0x25);
inline constexpr KeyCode kUp = KeyCode::Function(0x27);
inline constexpr KeyCode kDown = KeyCode::Function(0x29);
inline constexpr KeyCode kRight = KeyCode::Function(0x2B);
inline constexpr KeyCode kLeft = KeyCode::Function(0x2D);
inline constexpr KeyCode kKeypad0 = KeyCode::Function(0x2F);
// KEYPAD 0 to 9 lie three numbers apart.
constexpr KeyCode Keypad(int digit) {
  return KeyCode::Function(static_cast<std::uint8_t>(kKeypad0.low() + 3 * digit));
}
inline constexpr KeyCode kKeypadDash = KeyCode::Function(0x4D);
inline constexpr KeyCode kKeypadComma = KeyCode::Function(0x50);
inline constexpr KeyCode kKeypadPeriod = KeyCode::Function(0x53);
inline constexpr KeyCode kKeypadEnter = KeyCode::Function(0x56);
inline constexpr KeyCode kPF1 = KeyCode::Function(0x59);
inline constexpr KeyCode kPF2 = KeyCode::Function(0x5C);
inline constexpr KeyCode kPF3 = KeyCode::Function(0x5F);
inline constexpr KeyCode kPF4 = KeyCode::Function(0x62);
inline constexpr KeyCode kBreak = KeyCode::Function(0x65);

inline constexpr KeyCode kBackspace = KeyCode::Character(chr::kBackspace);
inline constexpr KeyCode kTab = KeyCode::Character(chr::kTab);
inline constexpr KeyCode kLineFeed = KeyCode::Character(chr::kLineFeed);
inline constexpr KeyCode kReturn = KeyCode::Character(chr::kReturn);
inline constexpr KeyCode kEscape = KeyCode::Character(chr::kEscape);
inline constexpr KeyCode kDelete = KeyCode::Character(chr::kDelete);
}  // namespace key

// The function keys of the keyboard, in the order of their numbers, by the
// names the help pages give them. The keyboard delivers no other function key.
struct FunctionKey {
  KeyCode key;
  std::string_view name;
};

inline constexpr FunctionKey kFunctionKeys[] = {
    {key::kHelp, "HELP"},
    {key::kDo, "DO"},
    {key::kCompose, "COMPOSE CHAR"},
    {key::kPrintScreen, "PRINT SCREEN"},
    {key::kF4, "F4"},
    {key::kInterrupt, "INTERRUPT"},
    {key::kResume, "RESUME"},
    {key::kCancel, "CANCEL"},
    {key::kMainScreen, "MAIN SCREEN"},
    {key::kExit, "EXIT"},
    {key::kAddtnlOptions, "ADDTNL OPTIONS"},
    {key::kF17, "F17"},
    {key::kF18, "F18"},
    {key::kF19, "F19"},
    {key::kF20, "F20"},
    {key::kFind, "FIND"},
    {key::kInsert, "INSERT"},
    {key::kRemove, "REMOVE"},
    {key::kSelect, "SELECT"},
    {key::kPrevScreen, "PREV SCREEN"},
    {key::kNextScreen, "NEXT SCREEN"},
    {key::kUp, "UP ARROW"},
    {key::kDown, "DOWN ARROW"},
    {key::kRight, "RIGHT ARROW"},
    {key::kLeft, "LEFT ARROW"},
    {key::Keypad(0), "KEYPAD 0"},
    {key::Keypad(1), "KEYPAD 1"},
    {key::Keypad(2), "KEYPAD 2"},
    {key::Keypad(3), "KEYPAD 3"},
    {key::Keypad(4), "KEYPAD 4"},
    {key::Keypad(5), "KEYPAD 5"},
    {key::Keypad(6), "KEYPAD 6"},
    {key::Keypad(7), "KEYPAD 7"},
    {key::Keypad(8), "KEYPAD 8"},
    {key::Keypad(9), "KEYPAD 9"},
    {key::kKeypadDash, "KEYPAD DASH"},
    {key::kKeypadComma, "KEYPAD COMMA"},
    {key::kKeypadPeriod, "KEYPAD PERIOD"},
    {key::kKeypadEnter, "KEYPAD ENTER"},
    {key::kPF1, "PF1"},
    {key::kPF2, "PF2"},
    {key::kPF3, "PF3"},
    {key::kPF4, "PF4"},
    {key::kBreak, "BREAK"},
};

// The name of a function key (modifiers and states play no part); empty for
// a code the keyboard does not deliver.
constexpr std::string_view KeyName(KeyCode code) {
  for (const FunctionKey& k : kFunctionKeys) {
    if (k.key == code.bare()) return k.name;
  }
  return {};
}

}  // namespace zek
