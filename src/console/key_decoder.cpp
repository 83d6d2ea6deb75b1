#include "console/key_decoder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "console/character_keys.h"
#include "console/utf8.h"

namespace zek {
namespace {

constexpr std::uint8_t kEsc = 0x1B;

// A control sequence longer than this names no key; it is dropped as unknown
// when its final byte comes.
constexpr std::size_t kMaxSequenceLength = 32;
// Only an over-long control sequence (perhaps behind an Alt ESC) can stay
// incomplete past this many bytes; keeping this many still marks it over-long,
// so the parameter bytes beyond need not be kept.
constexpr std::size_t kMaxPendingBytes = kMaxSequenceLength + 2;

// Numbers in a sequence saturate here: no code point or key number is larger.
constexpr std::int32_t kBeyondUnicode = 0x110000;

// How a row's sequence is spelt. All but the Linux console's take the xterm
// modifier parameter m (1 + SHIFT 1, Alt 2, CTRL 4).
enum class Shape : std::uint8_t {
  kTilde,         // CSI n ~       CSI n ; m ~
  kCsiFinal,      // CSI F         CSI 1 ; m F
  kSs3Final,      // SS3 F         SS3 m F (older xterm)    SS3 1 ; m F
  kLinuxConsole,  // CSI [ F
};

struct SequenceRow {
  Shape shape;
  int selector;  // n of a tilde sequence, otherwise the final byte F
  KeyCode key;
  // The PC key that sends it, as the key table names it; null for the
  // LK201's own keys, which a PC keyboard does not send.
  const char* pcKey = nullptr;
};

// The host sequences of every key: the LK201's own, then the PC keyboard's
// that xterm, tmux and the Linux console send, mapped onto the editor's keys.
constexpr SequenceRow kSequenceRows[] = {
    // LK201 editing keypad; PC Insert, Delete, PgUp, PgDn send the same.
    {Shape::kTilde, 1, key::kFind, "Home"},  // Home as tmux sends it
    {Shape::kTilde, 2, key::kInsert, "Insert"},
    {Shape::kTilde, 3, key::kRemove, "Delete"},
    {Shape::kTilde, 4, key::kSelect, "End"},  // End as tmux sends it
    {Shape::kTilde, 5, key::kPrevScreen, "Page Up"},
    {Shape::kTilde, 6, key::kNextScreen, "Page Down"},
    // LK201 function keys F6..F14, HELP, DO, F17..F20.
    {Shape::kTilde, 17, key::kInterrupt, "F6"},
    {Shape::kTilde, 18, key::kResume, "F7"},
    {Shape::kTilde, 19, key::kCancel, "F8"},
    {Shape::kTilde, 20, key::kMainScreen, "F9"},
    {Shape::kTilde, 21, key::kExit, "F10"},
    {Shape::kTilde, 26, key::kAddtnlOptions},
    {Shape::kTilde, 28, key::kHelp},
    {Shape::kTilde, 29, key::kDo},
    {Shape::kTilde, 31, key::kF17},
    {Shape::kTilde, 32, key::kF18},
    {Shape::kTilde, 33, key::kF19},
    {Shape::kTilde, 34, key::kF20},
    // PC: Home and End as rxvt sends them, F1..F4 as some terminals send
    // them, F5 for BREAK, F11 and F12 for HELP and DO.
    {Shape::kTilde, 7, key::kFind, "Home"},
    {Shape::kTilde, 8, key::kSelect, "End"},
    {Shape::kTilde, 11, key::kPF1, "F1"},
    {Shape::kTilde, 12, key::kPF2, "F2"},
    {Shape::kTilde, 13, key::kPF3, "F3"},
    {Shape::kTilde, 14, key::kPF4, "F4"},
    {Shape::kTilde, 15, key::kBreak, "F5"},
    {Shape::kTilde, 23, key::kHelp, "F11"},
    {Shape::kTilde, 24, key::kDo, "F12"},
    // Arrows, Home and End in cursor-key mode; xterm's modified F1..F4.
    {Shape::kCsiFinal, 'A', key::kUp, "Up arrow"},
    {Shape::kCsiFinal, 'B', key::kDown, "Down arrow"},
    {Shape::kCsiFinal, 'C', key::kRight, "Right arrow"},
    {Shape::kCsiFinal, 'D', key::kLeft, "Left arrow"},
    {Shape::kCsiFinal, 'H', key::kFind, "Home"},
    {Shape::kCsiFinal, 'F', key::kSelect, "End"},
    {Shape::kCsiFinal, 'P', key::kPF1, "F1"},
    {Shape::kCsiFinal, 'Q', key::kPF2, "F2"},
    {Shape::kCsiFinal, 'R', key::kPF3, "F3"},
    {Shape::kCsiFinal, 'S', key::kPF4, "F4"},
    // Arrows, Home and End in application cursor mode; PF1..PF4 (PC F1..F4).
    {Shape::kSs3Final, 'A', key::kUp, "Up arrow"},
    {Shape::kSs3Final, 'B', key::kDown, "Down arrow"},
    {Shape::kSs3Final, 'C', key::kRight, "Right arrow"},
    {Shape::kSs3Final, 'D', key::kLeft, "Left arrow"},
    {Shape::kSs3Final, 'H', key::kFind, "Home"},
    {Shape::kSs3Final, 'F', key::kSelect, "End"},
    {Shape::kSs3Final, 'P', key::kPF1, "F1"},
    {Shape::kSs3Final, 'Q', key::kPF2, "F2"},
    {Shape::kSs3Final, 'R', key::kPF3, "F3"},
    {Shape::kSs3Final, 'S', key::kPF4, "F4"},
    // The application keypad.
    {Shape::kSs3Final, 'p', key::Keypad(0), "keypad 0"},
    {Shape::kSs3Final, 'q', key::Keypad(1), "keypad 1"},
    {Shape::kSs3Final, 'r', key::Keypad(2), "keypad 2"},
    {Shape::kSs3Final, 's', key::Keypad(3), "keypad 3"},
    {Shape::kSs3Final, 't', key::Keypad(4), "keypad 4"},
    {Shape::kSs3Final, 'u', key::Keypad(5), "keypad 5"},
    {Shape::kSs3Final, 'v', key::Keypad(6), "keypad 6"},
    {Shape::kSs3Final, 'w', key::Keypad(7), "keypad 7"},
    {Shape::kSs3Final, 'x', key::Keypad(8), "keypad 8"},
    {Shape::kSs3Final, 'y', key::Keypad(9), "keypad 9"},
    {Shape::kSs3Final, 'm', key::kKeypadDash, "keypad -"},
    {Shape::kSs3Final, 'l', key::kKeypadComma},  // a PC keypad has no comma
    {Shape::kSs3Final, 'n', key::kKeypadPeriod, "keypad ."},
    {Shape::kSs3Final, 'M', key::kKeypadEnter, "keypad Enter"},
    // The Linux console's F1..F5.
    {Shape::kLinuxConsole, 'A', key::kPF1, "F1"},
    {Shape::kLinuxConsole, 'B', key::kPF2, "F2"},
    {Shape::kLinuxConsole, 'C', key::kPF3, "F3"},
    {Shape::kLinuxConsole, 'D', key::kPF4, "F4"},
    {Shape::kLinuxConsole, 'E', key::kBreak, "F5"},
};

// The Alt layer: Alt + letter is the key, Alt + Shift + letter the key with
// SHIFT, Ctrl + Alt + letter the key with CTRL.
struct AltLetterRow {
  char letter;
  KeyCode key;
};

constexpr AltLetterRow kAltLetterRows[] = {
    {'h', key::kHelp},
    {'d', key::kDo},
    {'c', key::kCompose},
    {'p', key::kPrintScreen},
    {'e', key::kF4},
    {'i', key::kInterrupt},
    {'r', key::kResume},
    {'q', key::kCancel},
    {'m', key::kMainScreen},
    {'x', key::kExit},
    {'a', key::kAddtnlOptions},
    {'g', key::kF17},
    {'t', key::kF18},
    {'w', key::kF19},
    {'z', key::kF20},
    {'f', key::kFind},
    {'n', key::kInsert},
    {'k', key::kRemove},
    {'s', key::kSelect},
    {'u', key::kPrevScreen},
    {'v', key::kNextScreen},
    {'b', key::kBreak},
};

// Alt-y: the next key is taken as a keypad key.
constexpr char kKeypadPrefixLetter = 'y';

// Main-keyboard characters that stand for keypad keys: after Alt (all but
// RETURN, since ESC RETURN is Ctrl-Alt-m) and after the keypad prefix.
struct KeypadCharRow {
  char character;
  KeyCode key;
};

constexpr KeypadCharRow kKeypadCharRows[] = {
    {'0', key::Keypad(0)},     {'1', key::Keypad(1)},     {'2', key::Keypad(2)},
    {'3', key::Keypad(3)},     {'4', key::Keypad(4)},     {'5', key::Keypad(5)},
    {'6', key::Keypad(6)},     {'7', key::Keypad(7)},     {'8', key::Keypad(8)},
    {'9', key::Keypad(9)},     {'-', key::kKeypadDash},   {',', key::kKeypadComma},
    {'.', key::kKeypadPeriod}, {'\r', key::kKeypadEnter},
};

// The markers around a bracketed paste.
constexpr std::string_view kPasteEnd = "\x1b[201~";
constexpr std::int32_t kPasteStartNumber = 200;

enum class PasteMarker : std::uint8_t { kNone, kStart, kEnd };

// What one complete run of bytes stands for: a key, the keypad prefix
// with the modifier it gives the keypad key after it, or a paste marker.
struct Item {
  KeyEvent event;
  std::optional<Modifiers> keypadPrefix{};
  PasteMarker pasteMarker = PasteMarker::kNone;
  // A character that travels as several keys (key_code.h): all of them, and
  // `event` is unused.
  CharacterKeys characterKeys{};
};

struct Scan {
  std::size_t length = 0;  // bytes taken; 0 while the item is incomplete
  Item item;
};

constexpr Scan kIncomplete{};

Item KeyItem(KeyCode code) { return {KeyEvent{KeyEvent::Kind::kKey, code}}; }
Item UnknownItem() { return {KeyEvent{KeyEvent::Kind::kUnknown, KeyCode()}}; }
Item KeypadPrefixItem(Modifiers held) { return {KeyEvent{KeyEvent::Kind::kKey, KeyCode()}, held}; }
Item PasteMarkerItem(PasteMarker marker) {
  return {KeyEvent{KeyEvent::Kind::kKey, KeyCode()}, std::nullopt, marker};
}

Scan Take(std::size_t length, Item item) { return {length, item}; }

// An incomplete item is dropped whole when no more bytes come.
Scan IncompleteOrDropped(std::string_view s, bool idle) {
  return idle ? Take(s.size(), UnknownItem()) : kIncomplete;
}

std::uint8_t ByteAt(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

constexpr bool IsFinalByte(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }
constexpr bool IsParameterOrIntermediate(std::uint8_t b) { return b >= 0x20 && b <= 0x3F; }

constexpr KeyCode Char(int byte) { return KeyCode::Character(static_cast<std::uint8_t>(byte)); }

// A control byte is CTRL with its letter (01h CTRL a), except the ones that
// are characters of their own: BS, TAB, LF, RETURN.
KeyCode CharacterKey(std::uint8_t byte) {
  switch (byte) {
    case chr::kBackspace:
    case chr::kTab:
    case chr::kLineFeed:
    case chr::kReturn: return Char(byte);
    default: break;
  }
  if (byte >= 0x01 && byte <= 0x1A) return Char(byte + 0x60).withCtrl();
  if (byte < 0x20) return Char(byte + 0x40).withCtrl();  // 00h CTRL @, 1Ch..1Fh CTRL \ ] ^ _
  return Char(byte);
}

// The keypad key a main-keyboard character stands for; the character key
// must come alone, without SHIFT or CTRL.
std::optional<KeyCode> KeypadKeyFor(KeyCode character) {
  for (const KeypadCharRow& row : kKeypadCharRows) {
    if (Char(static_cast<unsigned char>(row.character)) == character) return row.key;
  }
  return std::nullopt;
}

std::optional<KeyCode> SequenceKey(Shape shape, int selector) {
  for (const SequenceRow& row : kSequenceRows) {
    if (row.shape == shape && row.selector == selector) return row.key;
  }
  return std::nullopt;
}

// The key that ESC followed by `byte` stands for, if any.
std::optional<Item> AltItem(std::uint8_t byte) {
  // Ctrl-Alt-J: a shifted line feed, which the editor stores as a form feed.
  if (byte == chr::kLineFeed) return KeyItem(key::kLineFeed.withShift());
  // Alt-Esc: a shifted ESC, the ESC character itself (ESC alone is the key
  // that cancels).
  if (byte == kEsc) return KeyItem(key::kEscape.withShift());
  char letter;
  Modifiers held;
  if (byte >= 'a' && byte <= 'z') {
    letter = static_cast<char>(byte);
  } else if (byte >= 'A' && byte <= 'Z') {
    letter = static_cast<char>(byte | 0x20);
    held.shift = true;
  } else if (byte >= 0x01 && byte <= 0x1A) {
    letter = static_cast<char>(byte | 0x60);
    held.ctrl = true;
  } else {
    if (const auto keypad = KeypadKeyFor(Char(byte))) return KeyItem(*keypad);
    return std::nullopt;
  }
  if (letter == kKeypadPrefixLetter) return KeypadPrefixItem(held);
  for (const AltLetterRow& row : kAltLetterRows) {
    if (row.letter == letter) return KeyItem(row.key.with(held));
  }
  return std::nullopt;
}

// The keys an xterm modifier parameter says were held.
struct HeldKeys {
  Modifiers modifiers;
  bool alt;
};

std::optional<HeldKeys> DecodeModifier(std::int32_t m) {
  if (m < 1 || m > 8) return std::nullopt;  // Meta (9 and up) is no key here
  const int held = m - 1;
  return HeldKeys{Modifiers{.shift = (held & 1) != 0, .ctrl = (held & 4) != 0}, (held & 2) != 0};
}

Item RowItem(Shape shape, int selector, std::int32_t modifier) {
  const auto key = SequenceKey(shape, selector);
  const auto held = DecodeModifier(modifier);
  // Alt on a function key is ignored: the key is the same without it.
  if (!key || !held) return UnknownItem();
  return KeyItem(key->with(held->modifiers));
}

Item CodePointItem(std::int32_t codePoint, Modifiers held) {
  if (codePoint < 0x80) return KeyItem(Char(codePoint).with(held));
  if (codePoint >= kBeyondUnicode || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return UnknownItem();
  }
  const CharacterKeys keys = KeysOfCharacter(static_cast<char32_t>(codePoint), held);
  if (keys.count == 1) return KeyItem(keys.keys[0]);
  Item item = KeyItem(KeyCode());
  item.characterKeys = keys;
  return item;
}

// A character key reported with its modifiers (xterm's modifyOtherKeys, the
// CSI u form). With Alt it is the byte that ESC would precede in the Alt
// layer, so that layer works the same whichever way the terminal reports it.
Item OtherKeyItem(std::int32_t character, std::int32_t modifier) {
  const auto held = DecodeModifier(modifier);
  if (!held) return UnknownItem();
  if (!held->alt) return CodePointItem(character, held->modifiers);
  if (character >= 0x80) return UnknownItem();
  auto byte = static_cast<std::uint8_t>(character);
  if (held->modifiers.ctrl) {
    const bool hasControlByte = (byte >= '@' && byte <= '_') || (byte >= 'a' && byte <= 'z');
    if (!hasControlByte) return UnknownItem();
    byte &= 0x1F;
  } else if (held->modifiers.shift && byte >= 'a' && byte <= 'z') {
    byte = static_cast<std::uint8_t>(byte - 0x20);
  }
  return AltItem(byte).value_or(UnknownItem());
}

struct Parameters {
  bool valid = true;
  int count = 0;
  std::array<std::int32_t, 3> values{};
};

// Up to three decimal numbers separated by ';'; anything else (private
// markers, sub-parameters, intermediates, empty fields) names no key.
Parameters ParseParameters(std::string_view body) {
  Parameters p;
  if (body.empty()) return p;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = body.find(';', start);
    const std::string_view field =
        body.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (field.empty() || p.count == static_cast<int>(p.values.size())) {
      p.valid = false;
      return p;
    }
    std::int32_t value = 0;
    for (const char c : field) {
      if (c < '0' || c > '9') {
        p.valid = false;
        return p;
      }
      value = std::min(value * 10 + (c - '0'), kBeyondUnicode);
    }
    p.values[static_cast<std::size_t>(p.count++)] = value;
    if (end == std::string_view::npos) return p;
    start = end + 1;
  }
}

// The key of a complete CSI ('[') or SS3 ('O') sequence, given the bytes
// between the introducer and the final byte.
Item SequenceItem(char introducer, std::string_view body, std::uint8_t finalByte) {
  const Parameters p = ParseParameters(body);
  if (!p.valid) return UnknownItem();
  const auto& v = p.values;
  const bool csi = introducer == '[';
  if (csi && finalByte == '~') {
    if (p.count == 3 && v[0] == 27) return OtherKeyItem(v[2], v[1]);  // CSI 27 ; m ; c ~
    if (p.count == 1 && v[0] == kPasteStartNumber) return PasteMarkerItem(PasteMarker::kStart);
    if (p.count == 1 || p.count == 2) return RowItem(Shape::kTilde, v[0], p.count == 2 ? v[1] : 1);
    return UnknownItem();
  }
  if (csi && finalByte == 'u') {  // CSI c ; m u
    if (p.count == 1 || p.count == 2) return OtherKeyItem(v[0], p.count == 2 ? v[1] : 1);
    return UnknownItem();
  }
  // CSI Z (back tab): Shift-Tab, which types a real tab.
  if (csi && finalByte == 'Z' && p.count == 0) return KeyItem(key::kTab.withShift());
  const Shape shape = csi ? Shape::kCsiFinal : Shape::kSs3Final;
  switch (p.count) {
    case 0: return RowItem(shape, finalByte, 1);
    case 1:
      if (!csi) return RowItem(shape, finalByte, v[0]);
      break;
    case 2:
      if (v[0] == 1) return RowItem(shape, finalByte, v[1]);
      break;
    default: break;
  }
  return UnknownItem();
}

// s begins with ESC '[' or ESC 'O'.
Scan ScanControlSequence(std::string_view s, bool idle) {
  const char introducer = s[1];
  std::size_t first = 2;
  if (introducer == '[' && s.size() > 2 && s[2] == '[') {
    if (s.size() < 4) return IncompleteOrDropped(s, idle);
    const std::uint8_t finalByte = ByteAt(s, 3);
    if (IsFinalByte(finalByte)) return Take(4, RowItem(Shape::kLinuxConsole, finalByte, 1));
    // Not the Linux console's: a sequence with '[' among its parameters,
    // which names no key but is still dropped whole at its end.
    first = 3;
  }
  for (std::size_t i = first; i < s.size(); ++i) {
    const std::uint8_t b = ByteAt(s, i);
    if (IsFinalByte(b)) {
      const std::size_t length = i + 1;
      if (length > kMaxSequenceLength) return Take(length, UnknownItem());
      return Take(length, SequenceItem(introducer, s.substr(2, i - 2), b));
    }
    // A byte that cannot be inside a sequence breaks it and starts the next item.
    if (!IsParameterOrIntermediate(b)) return Take(i, UnknownItem());
  }
  return IncompleteOrDropped(s, idle);
}

// s begins with a byte of 80h or above.
Scan ScanUtf8(std::string_view s, bool idle) {
  const std::uint8_t lead = ByteAt(s, 0);
  const std::size_t length = Utf8SequenceLength(lead);
  if (length == 0) return Take(1, UnknownItem());
  const std::size_t count = length - 1;
  std::int32_t codePoint = lead & (0x3F >> count);
  for (std::size_t k = 1; k <= count; ++k) {
    if (k >= s.size()) return IncompleteOrDropped(s, idle);
    const std::uint8_t b = ByteAt(s, k);
    // The bad byte is not part of the bad sequence: it starts the next item.
    if (!IsUtf8Continuation(lead, k, b)) return Take(k, UnknownItem());
    codePoint = (codePoint << 6) | (b & 0x3F);
  }
  return Take(count + 1, CodePointItem(codePoint, Modifiers{}));
}

// s begins with ESC.
Scan ScanEscape(std::string_view s, bool idle) {
  if (s.size() == 1) return idle ? Take(1, KeyItem(key::kEscape)) : kIncomplete;
  const std::uint8_t next = ByteAt(s, 1);
  if (next == '[' || next == 'O') return ScanControlSequence(s, idle);
  if (next == kEsc) {
    // Alt-Esc alone, or Meta on a function key, as rxvt sends it: ESC before
    // the sequence. Like Alt in the modifier parameter, Meta is ignored.
    if (s.size() == 2) return idle ? Take(2, *AltItem(kEsc)) : kIncomplete;
    if (s[2] != '[' && s[2] != 'O') return Take(1, UnknownItem());
    const Scan inner = ScanControlSequence(s.substr(1), idle);
    if (inner.length == 0) return kIncomplete;
    return Take(inner.length + 1, inner.item);
  }
  if (next >= 0x80) {
    // Alt with a non-ASCII character: unknown, and the whole character with it.
    const Scan inner = ScanUtf8(s.substr(1), idle);
    if (inner.length == 0) return kIncomplete;
    return Take(inner.length + 1, UnknownItem());
  }
  return Take(2, AltItem(next).value_or(UnknownItem()));
}

// The first item of s: complete (length > 0) or waiting for more bytes. With
// `idle` no more bytes come, so every item is complete.
Scan ScanItem(std::string_view s, bool idle) {
  const std::uint8_t first = ByteAt(s, 0);
  if (first == kEsc) return ScanEscape(s, idle);
  if (first >= 0x80) return ScanUtf8(s, idle);
  return Take(1, KeyItem(CharacterKey(first)));
}

// s is the text of a paste: its first character, or the end marker. Every
// byte is a character as it stands (a control byte is no CTRL key, ESC no
// sequence), except the bytes of a UTF-8 character, which make one.
Scan ScanPasted(std::string_view s, bool idle) {
  const std::uint8_t first = ByteAt(s, 0);
  if (first == kEsc) {
    const std::size_t seen = std::min(s.size(), kPasteEnd.size());
    if (s.substr(0, seen) == kPasteEnd.substr(0, seen)) {
      if (seen == kPasteEnd.size()) return Take(seen, PasteMarkerItem(PasteMarker::kEnd));
      if (!idle) return kIncomplete;
    }
    return Take(1, KeyItem(Char(kEsc)));
  }
  if (first >= 0x80) return ScanUtf8(s, idle);
  return Take(1, KeyItem(Char(first)));
}

}  // namespace

HostKeyNames HostKeysFor(KeyCode key) {
  const KeyCode bare = key.bare();
  HostKeyNames names;
  const auto add = [](std::vector<std::string>& list, std::string name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(std::move(name));
  };
  for (const SequenceRow& row : kSequenceRows) {
    if (row.key == bare && row.pcKey != nullptr) add(names.pc, row.pcKey);
  }
  for (const AltLetterRow& row : kAltLetterRows) {
    if (row.key == bare) add(names.alt, std::string("Alt-") + row.letter);
  }
  for (const KeypadCharRow& row : kKeypadCharRows) {
    if (row.key != bare) continue;
    // ESC RETURN is Ctrl-Alt-m, so RETURN is a keypad key only after the prefix.
    if (row.character != chr::kReturn) add(names.alt, std::string("Alt-") + row.character);
    add(names.alt, std::string("Alt-") + kKeypadPrefixLetter + " then " +
                       (row.character == chr::kReturn ? "RETURN" : std::string(1, row.character)));
  }
  return names;
}

void KeyDecoder::Feed(std::string_view bytes) {
  if (bytes.empty()) return;
  pending_.append(bytes);
  pasteQuietPauses_ = 0;
  Decode(false);
}

void KeyDecoder::Idle() {
  if (pasting_) {
    // A slow paste keeps what it holds; one quiet for too long has lost its
    // end marker and ends here, so that the keys after it are keys again.
    if (++pasteQuietPauses_ < kPasteQuietPauses) return;
    Decode(true);
    pasting_ = false;
    return;
  }
  Decode(true);
}

KeyEvent KeyDecoder::PopEvent() {
  if (events_.empty()) return KeyEvent{KeyEvent::Kind::kUnknown, KeyCode()};
  const KeyEvent event = events_.front();
  events_.pop_front();
  return event;
}

void KeyDecoder::Decode(bool idle) {
  std::size_t done = 0;
  while (done < pending_.size()) {
    const std::string_view rest = std::string_view(pending_).substr(done);
    const Scan scan = pasting_ ? ScanPasted(rest, idle) : ScanItem(rest, idle);
    if (scan.length == 0) break;
    done += scan.length;
    const Item& item = scan.item;
    if (item.pasteMarker == PasteMarker::kStart) {
      pasting_ = true;
      pasteFirstKey_ = true;
      pasteAfterReturn_ = false;
      // A keypad prefix typed before the paste has no key to act on.
      keypadPrefix_.reset();
      continue;
    }
    if (item.pasteMarker == PasteMarker::kEnd) {
      pasting_ = false;
      continue;
    }
    if (item.keypadPrefix) {
      keypadPrefix_ = item.keypadPrefix;
      continue;
    }
    const bool several = item.characterKeys.count > 1;
    const std::size_t count = several ? item.characterKeys.count : 1;
    for (std::size_t k = 0; k < count; ++k) {
      const KeyEvent event =
          several ? KeyEvent{KeyEvent::Kind::kKey, item.characterKeys.keys[k]} : item.event;
      if (pasting_) {
        DeliverPasted(event);
      } else {
        Deliver(event);
      }
    }
  }
  pending_.erase(0, done);
  if (pending_.size() > kMaxPendingBytes) pending_.resize(kMaxPendingBytes);
}

void KeyDecoder::Deliver(KeyEvent event) {
  if (keypadPrefix_) {
    if (event.kind == KeyEvent::Kind::kKey) {
      if (const auto keypad = KeypadKeyFor(event.code)) event.code = keypad->with(*keypadPrefix_);
    }
    keypadPrefix_.reset();
  }
  events_.push_back(event);
}

void KeyDecoder::DeliverPasted(KeyEvent event) {
  const bool afterReturn = pasteAfterReturn_;
  pasteAfterReturn_ = event.kind == KeyEvent::Kind::kKey && event.code == key::kReturn;
  if (event.kind != KeyEvent::Kind::kKey) {
    events_.push_back(event);
    return;
  }
  if (event.code == key::kLineFeed) {
    if (afterReturn) return;  // the LF of a CR LF: the RETURN has gone
    event.code = key::kReturn;
  }
  std::uint8_t states = KeyCode::kPastedState;
  if (pasteFirstKey_) states |= KeyCode::kPasteBeginsState;
  pasteFirstKey_ = false;
  event.code = event.code.withStates(states);
  events_.push_back(event);
}

}  // namespace zek
