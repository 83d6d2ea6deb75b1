#include "search/search_entry.h"

#include <string>
#include <string_view>

#include "console/charsets.h"
#include "console/control_strings.h"
#include "display/message_area.h"
#include "display/prompt_key.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/screen_image.h"
#include "display/status_line.h"
#include "search/pattern.h"
#include "search/search_state.h"
#include "search/wild_help.h"
#include "text/document.h"
#include "text/store_escapes.h"
#include "text/text_segment.h"

namespace zek {
namespace {

constexpr char kFindForward[] = "\x1b[1m\x1b(0qq\x1b(B>  Find what?  \x1b[0m$";
constexpr char kFindBackward[] = "\x1b[1m<\x1b(0qq\x1b(B  Find what?  \x1b[0m$";
constexpr char kReplaceForward[] = "\x1b[1m\x1b(0qq\x1b(B>  Replace with what?  \x1b[0m$";
constexpr char kReplaceBackward[] = "\x1b[1m<\x1b(0qq\x1b(B  Replace with what?  \x1b[0m$";

// The glyphs of the control characters an entry shows.
constexpr char kDiamond[] = "\x1b(0`\x1b(B$";       // ESC
constexpr char kCheckerboard[] = "\x1b(0a\x1b(B$";  // BS
constexpr char kLineFeed[] = "\x1b(0e\x1b(B$";      // LF
constexpr char kFormFeed[] = "\x1b(0c\x1b(B$";      // FF, and the other controls of a string

constexpr char kBoldOn[] = "\x1b[1m$";
constexpr char kReverseOn[] = "\x1b[7m$";
constexpr char kRenditionOff[] = "\x1b[m$";

// The SELECT classes: the character typed after SELECT, the element, and
// the letter shown for it.
struct ClassKey {
  std::uint8_t typed;
  std::uint8_t code;
  char shown;
};
constexpr ClassKey kClassKeys[] = {
    {'X', element::kAny, 'X'},   {'-', element::kNonAlnum, '-'},
    {'A', element::kAlpha, 'A'}, {'~', element::kExtended, '~'},
    {'1', element::kDigit, '1'}, {chr::kReturn, element::kLineEnd, '<'},
    {'N', element::kAlnum, 'N'}, {' ', element::kSpaceRun, '_'},
    {'L', element::kLower, 'L'}, {'U', element::kUpper, 'U'},
};

bool IsDirectionBack(KeyCode key) { return key == key::kUp || key == key::kLeft; }
bool IsDirectionOn(KeyCode key) { return key == key::kDown || key == key::kRight; }

// The typing position stays where it is.
void RedrawPrompt(Screen& screen, PromptKind kind, bool backward) {
  Console& c = screen.console;
  c.PutString(vt::kSaveCursor);
  c.PutChar(vt::kCarriageReturn);
  c.PutString(PromptText(kind, backward));
  c.PutString(vt::kRestoreCursor);
}

void RemoveLastCell(Screen& screen) {
  screen.console.PutChar(vt::kBackspace);
  screen.console.PutString(vt::kDeleteChar);
}

std::uint8_t Folded(std::uint8_t c) { return c >= 'a' && c <= 'z' ? c - 0x20 : c; }

// Bytes that never stand in the text: the terminator, the record end, the
// line end mark, the deletion mark, and C1h and FEh, which the store keeps
// only in its escapes (a C1h there is 85h, an FEh begins an escape).
bool NeverText(std::uint8_t c) {
  return c == 0 || c == kRecordEnd || c == kLineEndMark || c == kDeletionMark ||
         c == kLineEndMarkStandIn || c == kStoreEscape;
}

// The echo of a character of a plain string below 80h; false when it is
// refused. A string holds the text's own bytes, which the search puts into
// the store's form, so a byte the store keeps in an escape (01h, 02h, 03h,
// 1Ah) is found as any other control is; only the terminator cannot be held.
bool EchoStringChar(Screen& screen, std::uint8_t c) {
  Console& console = screen.console;
  if (c == chr::kTab || c == 0 || c >= 0x80) return false;
  if (c == chr::kEscape) {
    console.PutString(kDiamond);
  } else if (c == chr::kBackspace) {
    console.PutString(kCheckerboard);
  } else if (c == chr::kLineFeed) {
    console.PutString(kLineFeed);
  } else if (c < chr::kEscape) {
    console.PutString(kFormFeed);
  } else {
    EchoTextByte(screen, c);
  }
  return true;
}

std::size_t Length(const SearchText& buffer) { return SearchLength(buffer); }

// The bytes a character from 80h adds to a plain string: its UTF-8 bytes
// for a UTF-8 text, its DEC Multinational byte for an 8-bit one; none when
// the text could not hold it.
std::string EnteredBytes(const TypedCharacter& typed, bool utf8) {
  if (!typed.valid) return {};
  if (utf8) return typed.utf8;
  if (const auto byte = MultinationalByte(typed.codePoint))
    return std::string(1, static_cast<char>(*byte));
  return {};
}

// A pattern takes BS, LF, FF (as SHIFT LF) and ESC among the controls.
bool RefusedInPattern(std::uint8_t c) {
  const bool shownControl = c == chr::kEscape || c == chr::kBackspace || c == chr::kLineFeed;
  return (c < 0x1C && !shownControl) || NeverText(c);
}

}  // namespace

std::size_t SearchLength(const SearchText& text) {
  std::size_t n = 0;
  while (n < kSearchCapacity && text[n] != 0) ++n;
  return n;
}

const char* PromptText(PromptKind kind, bool backward) {
  if (kind == PromptKind::kSearch) return backward ? kFindBackward : kFindForward;
  return backward ? kReplaceBackward : kReplaceForward;
}

void DrawPrompt(Screen& screen, PromptKind kind, bool backward) {
  OpenMessageArea(screen);
  screen.console.PutString(PromptText(kind, backward));
}

void ChangePrompt(Screen& screen, const char* text) {
  screen.console.PutString(vt::kEraseLineLeft);
  screen.console.PutChar(vt::kCarriageReturn);
  screen.console.PutString(text);
}

KeyCode EntryKey(KeyCode key) { return key.withoutStates(KeyCode::kFirstState); }

bool IsCommandKey(KeyCode key) {
  constexpr std::uint8_t kCommandStates = 0x04 | 0x08;  // 2000h, 4000h
  // Bit 13 on a character key marks a byte of a character (key_code.h).
  const KeyCode states = key.isUtf8Byte() ? key.withoutStates(KeyCode::kUtf8ByteState) : key;
  return key.isFunction() || key.ctrl() || (states.states() & kCommandStates) != 0;
}

EntryResult ReadSearchString(Screen& screen, PromptKind kind, SearchText& buffer, bool& backward,
                             TextEncoding encoding) {
  Console& c = screen.console;
  const bool utf8 = encoding == TextEncoding::kUtf8;
  std::size_t length = Length(buffer);
  for (;;) {
    const KeyCode key = EntryKey(ReadPromptKey(screen));
    if (IsCommandKey(key)) {
      if (key == key::kBreak) return {true, length};
      if (IsDirectionBack(key) || IsDirectionOn(key)) {
        backward = IsDirectionBack(key);
        RedrawPrompt(screen, kind, backward);
      } else {
        c.Beep();
      }
      continue;
    }
    const std::uint8_t ch = key.low();
    if (key.isUtf8Byte() || ch >= 0x80) {
      const TypedCharacter typed = ReadCharacter(screen, key);
      const std::string bytes = EnteredBytes(typed, utf8);
      if (bytes.empty() || length + bytes.size() > kSearchCapacity) {
        c.Beep();
        continue;
      }
      for (const char b : bytes) buffer[length++] = static_cast<std::uint8_t>(b);
      EchoEnteredCharacter(screen, typed);
      continue;
    }
    if (ch == chr::kReturn) return {false, length};
    if (ch == chr::kDelete) {
      if (length > 0) {
        const std::string_view held(reinterpret_cast<const char*>(buffer.data()), length);
        for (std::size_t n = utf8 ? LastCharacterLength(held) : 1; n > 0; --n) buffer[--length] = 0;
        RemoveLastCell(screen);
      }
      continue;
    }
    if (length == kSearchCapacity || !EchoStringChar(screen, ch)) {
      c.Beep();
      continue;
    }
    buffer[length++] = ch;
  }
}

bool EchoPatternChar(Screen& screen, KeyCode key, std::uint8_t& stored) {
  Console& c = screen.console;
  const std::uint8_t ch = key.low();
  stored = ch;
  if (ch == chr::kEscape) {
    c.PutString(kDiamond);
  } else if (ch == chr::kBackspace) {
    c.PutString(kCheckerboard);
  } else if (ch == chr::kLineFeed) {
    // SHIFT with the line-feed key types a form feed into the text.
    if (key.shift()) {
      c.PutString(kFormFeed);
      stored = chr::kFormFeed;
    } else {
      c.PutString(kLineFeed);
    }
  } else if (RefusedInPattern(ch)) {
    c.Beep();
    return false;
  } else {
    EchoTextByte(screen, ch);
  }
  return true;
}

EntryResult ReadPattern(Screen& screen, SearchState& search, SearchText& buffer) {
  Console& c = screen.console;
  SearchState& s = search;
  std::size_t length = Length(buffer);
  bool selectPending = false;
  bool exceptPending = false;
  for (;;) {
    const KeyCode key = EntryKey(ReadPromptKey(screen));
    std::uint8_t ch = key.low();
    if (IsCommandKey(key)) {
      if (key == key::kHelp) {
        ShowWildCardHelp(screen);
        s.helpShown = true;
      } else if (key == key::kBreak) {
        return {true, length};
      } else if (IsDirectionBack(key) || IsDirectionOn(key)) {
        s.wildBackward = IsDirectionBack(key);
        RedrawPrompt(screen, PromptKind::kSearch, s.wildBackward);
      } else if (key == key::kSelect) {
        if (selectPending) {
          exceptPending = true;
        } else {
          selectPending = true;
        }
      } else {
        c.Beep();
      }
      continue;
    }
    // A pattern's bytes from 80h are its element codes: a character that
    // travels as UTF-8 has no place in it, as a literal or an operand.
    if (key.isUtf8Byte()) {
      selectPending = exceptPending = false;
      c.Beep();
      continue;
    }
    const bool anyPending = selectPending || exceptPending;
    if (ch == chr::kReturn && !anyPending) return {false, length};
    if (ch == chr::kDelete) {
      // The last element goes whole, an exception with its operand, and
      // takes one cell.
      if (length > 0) {
        const std::size_t last =
            LastElementStart(std::span<const std::uint8_t>(buffer.data(), length));
        while (length > last) buffer[--length] = 0;
        RemoveLastCell(screen);
      }
      continue;
    }
    const std::size_t room = exceptPending ? 2 : 1;
    if (length + room > kSearchCapacity) {
      // The prefixes are spent too: otherwise every key would beep on.
      selectPending = exceptPending = false;
      c.Beep();
      continue;
    }
    ch = Folded(ch);
    if (!anyPending) {
      std::uint8_t stored = 0;
      // Bytes from 80h are the element codes.
      if (ch >= 0x80) {
        c.Beep();
        continue;
      }
      if (!EchoPatternChar(screen, key, stored)) continue;
      buffer[length++] = Folded(stored);
      continue;
    }
    if (!exceptPending) {
      selectPending = false;
      const ClassKey* chosen = nullptr;
      for (const ClassKey& k : kClassKeys) {
        if (k.typed == ch) chosen = &k;
      }
      if (chosen == nullptr) {
        c.Beep();
        continue;
      }
      buffer[length++] = chosen->code;
      c.PutString(kBoldOn);
      c.PutChar(static_cast<std::uint8_t>(chosen->shown));
      c.PutString(kRenditionOff);
      continue;
    }
    // SELECT SELECT: anything but the character that follows.
    std::uint8_t operand = 0;
    if (ch == chr::kReturn) {
      c.PutString(kReverseOn);
      c.PutChar('<');
      c.PutString(kRenditionOff);
      operand = kExceptLineEnd;
    } else {
      if (RefusedInPattern(ch)) {
        c.Beep();
        // After a refused TAB the two SELECTs still wait.
        if (ch != chr::kTab) selectPending = exceptPending = false;
        continue;
      }
      c.PutString(kReverseOn);
      EchoPatternChar(screen, key, operand);
      c.PutString(kRenditionOff);
      operand = Folded(operand);
    }
    selectPending = exceptPending = false;
    buffer[length++] = element::kExcept;
    buffer[length++] = operand;
  }
}

void EndWithoutSearch(Document& document, Screen& screen, SearchState& search) {
  Console& c = screen.console;
  CloseMessageArea(document, screen);
  if (search.helpShown) {
    c.MoveCursor(screen.textRows(), screen.textColumns());
    c.PutString(vt::kEraseToCursor);
    Redisplay(document, screen);
  }
  ShowStatus(document, screen);
  PlaceCursor(document, screen);
  search.helpShown = false;
}

}  // namespace zek
