/*
 * Feeds terminal byte strings to a KeyDecoder and compares the events it queues with hand-written
 * lists. Small builders make the expected events and the marker-wrapped input, and two tables pair
 * bytes with events; the table tests run a row once in a single Feed and once a byte at a time. A
 * run goes Feed, then Idle where a pause is meant, then PopEvent until HasEvent is false. Other
 * tests step one decoder by hand to pin down when it holds bytes, when it releases them and when a
 * paste ends. The last one joins random rows and cuts the stream at random places, so a row must
 * leave no state that changes the next.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>


namespace zek {
namespace {

using Kind = KeyEvent::Kind;

// The kind is set to kKey here, and the modifier and character helpers below end in this overload,
// so they differ only in the code they pass.
KeyEvent K(KeyCode code) { return {Kind::kKey, code}; }
// The modifier is a bit added to the code, not a separate event: EXIT is 0x10F, so Shift gives
// 0x30F, Ctrl 0x50F and ShiftCtrl 0x70F.
KeyEvent Shift(KeyCode code) { return K(code.withShift()); }
KeyEvent Ctrl(KeyCode code) { return K(code.withCtrl()); }
KeyEvent ShiftCtrl(KeyCode code) { return K(code.withShift().withCtrl()); }
// Character keys, by byte or by character; a plain int is ambiguous, so that
// no wider number is cut to a byte unseen.
KeyEvent K(std::uint8_t ch) { return K(KeyCode::Character(ch)); }
// The byte is a DEC Multinational code, not a code point. E-acute is 0xE9 in both, but the rows
// expect y-diaeresis (U+00FF) as 0xFD and the OE ligature (U+0152) as 0xD7.
KeyEvent Shift(std::uint8_t ch) { return Shift(KeyCode::Character(ch)); }
KeyEvent Ctrl(std::uint8_t ch) { return Ctrl(KeyCode::Character(ch)); }
KeyEvent ShiftCtrl(std::uint8_t ch) { return ShiftCtrl(KeyCode::Character(ch)); }
// An exact match for character literals. The cast goes through an unsigned byte, so a char above
// 0x7F stays in 0x80 to 0xFF even where plain char is signed.
KeyEvent K(char ch) { return K(static_cast<std::uint8_t>(ch)); }
// A helper in an unnamed namespace that nothing calls draws a compiler warning; the attribute
// silences it for this overload.
[[maybe_unused]] KeyEvent Shift(char ch) { return Shift(static_cast<std::uint8_t>(ch)); }
KeyEvent Ctrl(char ch) { return Ctrl(static_cast<std::uint8_t>(ch)); }
KeyEvent ShiftCtrl(char ch) { return ShiftCtrl(static_cast<std::uint8_t>(ch)); }
// The event says nothing of the bytes behind it: a stray byte, a bad modifier and a whole
// over-long sequence are all expected as this same value with a default code.
const KeyEvent kUnknown{Kind::kUnknown, KeyCode()};
const KeyEvent kRefused{Kind::kRefused, KeyCode()};

// ESC is a literal of its own because a hex escape takes in every hex digit that follows: "\x1b"
// written directly before "a" would be read as one number. Nesting gives ESC ESC, and an empty
// rest gives a lone ESC. A literal passed as `rest` ends at its first NUL, so the Ctrl-@ row
// passes a std::string instead.
std::string Esc(std::string_view rest) { return "\x1b" + std::string(rest); }
// Bytes as a terminal sends them pasted, between the markers.
std::string Pasted(std::string_view text) {
  // The text goes in as it is, so a row can put escape sequences, or even a start marker, inside a
  // paste and expect them back as characters.
  return Esc("[200~") + std::string(text) + Esc("[201~");
}

// Keys of a paste: each byte a character carrying the pasted state, the
// first of a paste (PB) also the state that begins one.
KeyEvent P(std::uint8_t ch) { return K(KeyCode::Character(ch).withStates(KeyCode::kPastedState)); }
KeyEvent P(char ch) { return P(static_cast<std::uint8_t>(ch)); }
// The begin state belongs to the first key, not the first event: where broken UTF-8 opens a paste,
// the rows expect kUnknown first and then 'a' still carrying it.
KeyEvent PB(std::uint8_t ch) {
  return K(KeyCode::Character(ch).withStates(KeyCode::kPastedState | KeyCode::kPasteBeginsState));
}
KeyEvent PB(char ch) { return PB(static_cast<std::uint8_t>(ch)); }
// The pasted keys of each character of `text`, the first beginning the paste.
std::vector<KeyEvent> PastedKeys(std::string_view text) {
  // Works byte by byte and converts nothing. Line breaks must be given already folded to "\r", and
  // a character of several UTF-8 bytes must be spelled with PB and P or with Utf8Keys.
  std::vector<KeyEvent> keys;
  // The list is empty only before the first push, so "ab" gives PB('a'), P('b'). Empty text gives
  // no keys, which is what an empty paste is expected to produce.
  for (const char ch : text) keys.push_back(keys.empty() ? PB(ch) : P(ch));
  return keys;
}

// Names for failure messages.
std::string Describe(const KeyEvent& e) {
  // Unknown and refused events return early with their raw word in decimal, since they have no key
  // to name.
  if (e.kind == Kind::kUnknown) return "unknown(" + std::to_string(e.code.word()) + ")";
  if (e.kind == Kind::kRefused) return "refused(" + std::to_string(e.code.word()) + ")";
  std::string text;
  if (e.code.shift()) text += "SHIFT ";
  if (e.code.ctrl()) text += "CTRL ";
  // Modifiers are already spelled out and states follow at the end, so the number printed below
  // must leave them out: SHIFT with e is the word 0x265 and prints as "SHIFT char 65h".
  const KeyCode plain = e.code.bare();
  // A bare word is at most 0x1FF, so the longest text is "char FFh", eight characters and the
  // terminator.
  char buffer[16];
  // KeyName gives an empty name for a character such as e and for a function number without a key.
  // Function number 0x04 therefore falls through to the hex form, "fn 104h".
  if (!KeyName(plain).empty()) {
    text += KeyName(plain);
  } else {
    std::snprintf(buffer, sizeof buffer, plain.isFunction() ? "fn %03Xh" : "char %02Xh",
                  plain.word());
    text += buffer;
  }
  // Without the states a pasted key and a typed one would read the same in a failure message, as
  // would the first key of a paste and a later one.
  if (e.code.states() != 0) text += " +states " + std::to_string(e.code.states());
  return text;
}

std::string Describe(const std::vector<KeyEvent>& events) {
  std::string text = "[";
  // The text is longer than one character once something follows the bracket, so the comma goes
  // between events and not before the first. An empty list prints as "[]".
  for (const KeyEvent& e : events) text += (text.size() > 1 ? ", " : "") + Describe(e);
  return text + "]";
}

// Takes the events out of the decoder in queue order. A second call on the same decoder returns
// only what was queued since, which the step-by-step tests rely on.
std::vector<KeyEvent> Drain(KeyDecoder& decoder) {
  std::vector<KeyEvent> events;
  while (decoder.HasEvent()) events.push_back(decoder.PopEvent());
  return events;
}

// A row must stand on its own, because the tests feed more bytes straight after it. If its bytes
// stop in the middle of a sequence it needs idle_after, or the next bytes would be taken as the
// rest of that sequence. It must not end with a keypad prefix pending either, since a pause does
// not clear one.
struct Case {
  const char* name;
  // A std::string keeps its length, so a row can hold a NUL byte; the Ctrl-@ row depends on it.
  std::string bytes;
  std::vector<KeyEvent> expected;
  // Without the pause a row such as a lone ESC would produce no event, because the decoder would
  // still be holding the byte.
  bool idle_after = false;  // the escape timeout passes after the bytes
};

// The modifier parameter is one more than a sum of SHIFT 1, Alt 2 and CTRL 4: 6 is 1 + 5, so
// SHIFT+CTRL, and 7 is 1 + 6, so Alt+CTRL. Only 1 to 8 are valid, hence the unknowns for 0 and 9.
// The length rows mark the cap: ESC, "[", 27 zeros and "17~" make 32 bytes and still decode,
// leading zeros ignored, while one more zero makes 33 and the sequence is dropped whole.
const Case kCases[] = {
    // LK201 keys as a VT220 sends them.
    {"FIND", Esc("[1~"), {K(key::kFind)}},
    {"INSERT HERE", Esc("[2~"), {K(key::kInsert)}},
    {"REMOVE", Esc("[3~"), {K(key::kRemove)}},
    {"SELECT", Esc("[4~"), {K(key::kSelect)}},
    {"PREV SCREEN", Esc("[5~"), {K(key::kPrevScreen)}},
    {"NEXT SCREEN", Esc("[6~"), {K(key::kNextScreen)}},
    {"INTERRUPT", Esc("[17~"), {K(key::kInterrupt)}},
    {"RESUME", Esc("[18~"), {K(key::kResume)}},
    {"CANCEL", Esc("[19~"), {K(key::kCancel)}},
    {"MAIN SCREEN", Esc("[20~"), {K(key::kMainScreen)}},
    {"EXIT", Esc("[21~"), {K(key::kExit)}},
    {"ADDTNL OPTIONS", Esc("[26~"), {K(key::kAddtnlOptions)}},
    {"HELP", Esc("[28~"), {K(key::kHelp)}},
    {"DO", Esc("[29~"), {K(key::kDo)}},
    {"F17", Esc("[31~"), {K(key::kF17)}},
    {"F18", Esc("[32~"), {K(key::kF18)}},
    {"F19", Esc("[33~"), {K(key::kF19)}},
    {"F20", Esc("[34~"), {K(key::kF20)}},
    {"PF1", Esc("OP"), {K(key::kPF1)}},
    {"PF2", Esc("OQ"), {K(key::kPF2)}},
    {"PF3", Esc("OR"), {K(key::kPF3)}},
    {"PF4", Esc("OS"), {K(key::kPF4)}},
    {"UP in CSI form", Esc("[A"), {K(key::kUp)}},
    {"DOWN in CSI form", Esc("[B"), {K(key::kDown)}},
    {"RIGHT in CSI form", Esc("[C"), {K(key::kRight)}},
    {"LEFT in CSI form", Esc("[D"), {K(key::kLeft)}},
    {"UP in SS3 form", Esc("OA"), {K(key::kUp)}},
    {"DOWN in SS3 form", Esc("OB"), {K(key::kDown)}},
    {"RIGHT in SS3 form", Esc("OC"), {K(key::kRight)}},
    {"LEFT in SS3 form", Esc("OD"), {K(key::kLeft)}},
    {"KEYPAD 0", Esc("Op"), {K(key::Keypad(0))}},
    {"KEYPAD 1", Esc("Oq"), {K(key::Keypad(1))}},
    {"KEYPAD 2", Esc("Or"), {K(key::Keypad(2))}},
    {"KEYPAD 3", Esc("Os"), {K(key::Keypad(3))}},
    {"KEYPAD 4", Esc("Ot"), {K(key::Keypad(4))}},
    {"KEYPAD 5", Esc("Ou"), {K(key::Keypad(5))}},
    {"KEYPAD 6", Esc("Ov"), {K(key::Keypad(6))}},
    {"KEYPAD 7", Esc("Ow"), {K(key::Keypad(7))}},
    {"KEYPAD 8", Esc("Ox"), {K(key::Keypad(8))}},
    {"KEYPAD 9", Esc("Oy"), {K(key::Keypad(9))}},
    {"KEYPAD DASH", Esc("Om"), {K(key::kKeypadDash)}},
    {"KEYPAD COMMA", Esc("Ol"), {K(key::kKeypadComma)}},
    {"KEYPAD PERIOD", Esc("On"), {K(key::kKeypadPeriod)}},
    {"KEYPAD ENTER", Esc("OM"), {K(key::kKeypadEnter)}},

    // The PC keyboard.
    {"F1 as ESC[11~", Esc("[11~"), {K(key::kPF1)}},
    {"F2 as ESC[12~", Esc("[12~"), {K(key::kPF2)}},
    {"F3 as ESC[13~", Esc("[13~"), {K(key::kPF3)}},
    {"F4 as ESC[14~", Esc("[14~"), {K(key::kPF4)}},
    {"F5 is BREAK", Esc("[15~"), {K(key::kBreak)}},
    {"F11 is HELP", Esc("[23~"), {K(key::kHelp)}},
    {"F12 is DO", Esc("[24~"), {K(key::kDo)}},
    {"Home in CSI form", Esc("[H"), {K(key::kFind)}},
    {"Home in SS3 form", Esc("OH"), {K(key::kFind)}},
    {"Home as rxvt sends it", Esc("[7~"), {K(key::kFind)}},
    {"End in CSI form", Esc("[F"), {K(key::kSelect)}},
    {"End in SS3 form", Esc("OF"), {K(key::kSelect)}},
    {"End as rxvt sends it", Esc("[8~"), {K(key::kSelect)}},
    {"Linux console F1", Esc("[[A"), {K(key::kPF1)}},
    {"Linux console F2", Esc("[[B"), {K(key::kPF2)}},
    {"Linux console F3", Esc("[[C"), {K(key::kPF3)}},
    {"Linux console F4", Esc("[[D"), {K(key::kPF4)}},
    {"Linux console F5", Esc("[[E"), {K(key::kBreak)}},

    // The modifier parameter in every form; Alt (3, 4, 7, 8) is ignored.
    {"tilde SHIFT", Esc("[3;2~"), {Shift(key::kRemove)}},
    {"tilde Alt", Esc("[2;3~"), {K(key::kInsert)}},
    {"tilde Alt+SHIFT", Esc("[2;4~"), {Shift(key::kInsert)}},
    {"tilde CTRL", Esc("[5;5~"), {Ctrl(key::kPrevScreen)}},
    {"tilde CTRL on FIND", Esc("[1;5~"), {Ctrl(key::kFind)}},
    {"tilde SHIFT+CTRL", Esc("[6;6~"), {ShiftCtrl(key::kNextScreen)}},
    {"tilde Alt+CTRL", Esc("[21;7~"), {Ctrl(key::kExit)}},
    {"tilde all", Esc("[15;8~"), {ShiftCtrl(key::kBreak)}},
    {"tilde SHIFT F20", Esc("[34;2~"), {Shift(key::kF20)}},
    {"tilde explicit none", Esc("[24;1~"), {K(key::kDo)}},
    {"arrow SHIFT", Esc("[1;2A"), {Shift(key::kUp)}},
    {"arrow CTRL", Esc("[1;5B"), {Ctrl(key::kDown)}},
    {"arrow SHIFT+CTRL", Esc("[1;6C"), {ShiftCtrl(key::kRight)}},
    {"arrow Alt", Esc("[1;3D"), {K(key::kLeft)}},
    {"Home CTRL", Esc("[1;5H"), {Ctrl(key::kFind)}},
    {"End SHIFT", Esc("[1;2F"), {Shift(key::kSelect)}},
    {"F1 SHIFT in CSI form", Esc("[1;2P"), {Shift(key::kPF1)}},
    {"F2 CTRL in CSI form", Esc("[1;5Q"), {Ctrl(key::kPF2)}},
    {"F3 SHIFT+CTRL in CSI form", Esc("[1;6R"), {ShiftCtrl(key::kPF3)}},
    {"F4 Alt+SHIFT in CSI form", Esc("[1;4S"), {Shift(key::kPF4)}},
    {"old xterm F1 SHIFT", Esc("O2P"), {Shift(key::kPF1)}},
    {"old xterm F2 Alt", Esc("O3Q"), {K(key::kPF2)}},
    {"old xterm F4 SHIFT+CTRL", Esc("O6S"), {ShiftCtrl(key::kPF4)}},
    {"old xterm arrow CTRL", Esc("O5A"), {Ctrl(key::kUp)}},
    {"SS3 1;m F1 SHIFT", Esc("O1;2P"), {Shift(key::kPF1)}},
    {"SS3 1;m F3 CTRL", Esc("O1;5R"), {Ctrl(key::kPF3)}},
    {"SS3 1;m keypad CTRL", Esc("O1;5p"), {Ctrl(key::Keypad(0))}},
    {"SS3 1;m Home Alt+CTRL", Esc("O1;7H"), {Ctrl(key::kFind)}},
    {"modifier 0", Esc("[3;0~"), {kUnknown}},
    {"modifier 9 (Meta)", Esc("[1;9A"), {kUnknown}},
    {"modifier out of range", Esc("[1;99999999999A"), {kUnknown}},
    {"first parameter not 1", Esc("[2;5A"), {kUnknown}},
    {"bare modifier in CSI form", Esc("[5A"), {kUnknown}},
    {"empty field", Esc("[;5A"), {kUnknown}},
    {"too many parameters", Esc("[1;2;3;4A"), {kUnknown}},
    {"Linux console takes no modifier", Esc("[[1;2A"), {kUnknown}},

    // Character keys with modifiers (modifyOtherKeys, CSI u).
    {"CTRL RETURN", Esc("[27;5;13~"), {Ctrl(chr::kReturn)}},
    {"SHIFT TAB", Esc("[27;2;9~"), {Shift(chr::kTab)}},
    {"back tab (Shift-Tab) is SHIFT TAB", Esc("[Z"), {Shift(chr::kTab)}},
    {"back tab with parameters", Esc("[1;2Z"), {kUnknown}},
    {"SHIFT+CTRL a", Esc("[27;6;97~"), {ShiftCtrl('a')}},
    {"CTRL e-acute", Esc("[27;5;233~"), {Ctrl(std::uint8_t{0xE9})}},
    {"character past Unicode", Esc("[27;5;1114112~"), {kUnknown}},
    {"Alt h is HELP", Esc("[27;3;104~"), {K(key::kHelp)}},
    {"Alt+SHIFT H is SHIFT HELP", Esc("[27;4;72~"), {Shift(key::kHelp)}},
    {"Alt+SHIFT h is SHIFT HELP", Esc("[27;4;104~"), {Shift(key::kHelp)}},
    {"Ctrl+Alt h is CTRL HELP", Esc("[27;7;104~"), {Ctrl(key::kHelp)}},
    {"Alt 5 is KEYPAD 5", Esc("[27;3;53~"), {K(key::Keypad(5))}},
    {"Alt o is no key", Esc("[27;3;111~"), {kUnknown}},
    {"Ctrl+Alt 5 is no key", Esc("[27;7;53~"), {kUnknown}},
    {"modifyOtherKeys bad modifier", Esc("[27;9;97~"), {kUnknown}},
    {"CSI u CTRL RETURN", Esc("[13;5u"), {Ctrl(chr::kReturn)}},
    {"CSI u plain", Esc("[97u"), {K('a')}},
    {"CSI u ESC", Esc("[27u"), {K(chr::kEscape)}},
    {"CSI u Alt h", Esc("[104;3u"), {K(key::kHelp)}},
    {"CSI u sub-parameters", Esc("[97:65;2u"), {kUnknown}},

    // Characters and control bytes.
    {"printable ASCII", " aZ~", {K(' '), K('a'), K('Z'), K('~')}},
    {"Ctrl-A", "\x01", {Ctrl('a')}},
    {"Ctrl-Z", "\x1a", {Ctrl('z')}},
    {"Ctrl-@", std::string(1, '\0'), {Ctrl('@')}},
    {"Ctrl-\\ ] ^ _", "\x1c\x1d\x1e\x1f", {Ctrl('\\'), Ctrl(']'), Ctrl('^'), Ctrl('_')}},
    {"Ctrl-C", "\x03", {Ctrl('c')}},
    {"Ctrl-L", "\x0c", {Ctrl('l')}},
    {"Ctrl-H is BS", "\x08", {K(chr::kBackspace)}},
    {"TAB", "\t", {K(chr::kTab)}},
    {"Ctrl-J is LF", "\n", {K(chr::kLineFeed)}},
    {"RETURN", "\r", {K(chr::kReturn)}},
    {"Backspace is the rubout", "\x7f", {K(chr::kDelete)}},
    {"lone ESC after the pause", Esc(""), {K(chr::kEscape)}, true},
    {"ESC after a key", Esc("[A") + Esc(""), {K(key::kUp), K(chr::kEscape)}, true},

    // UTF-8.
    {"e-acute", "\xc3\xa9", {K(std::uint8_t{0xE9})}},
    {"y-diaeresis", "\xc3\xbf", {K(std::uint8_t{0xFD})}},
    {"OE ligature", "\xc5\x92", {K(std::uint8_t{0xD7})}},
    {"stray continuation byte",
     "\x80"
     "a",
     {kUnknown, K('a')}},
    {"lead byte without continuation",
     "\xc3"
     "A",
     {kUnknown, K('A')}},
    {"over-long form", "\xc0\xaf", {kUnknown, kUnknown}},
    {"over-long three-byte form", "\xe0\x80\x80", {kUnknown, kUnknown, kUnknown}},
    {"surrogate", "\xed\xa0\x80", {kUnknown, kUnknown, kUnknown}},
    {"past U+10FFFF", "\xf4\x90\x80\x80", {kUnknown, kUnknown, kUnknown, kUnknown}},
    {"invalid lead byte", "\xf5", {kUnknown}},
    {"truncated sequence then ASCII",
     "\xe2\x82"
     "A",
     {kUnknown, K('A')}},
    {"truncated sequence at the pause", "\xe2\x82", {kUnknown}, true},
    {"truncated four-byte at the pause", "\xf0\x9f\x98", {kUnknown}, true},

    // Unknown and broken sequences: one unknown each, nothing typed.
    {"unknown CSI final", Esc("[Y"), {kUnknown}},
    {"bracketed paste end without a start", Esc("[201~"), {kUnknown}},
    {"paste start with a modifier", Esc("[200;5~"), {kUnknown}},
    {"device attributes reply", Esc("[?1;2c"), {kUnknown}},
    {"intermediate byte", Esc("[1 A"), {kUnknown}},
    {"unknown tilde number", Esc("[25~"), {kUnknown}},
    {"SS3 tilde", Esc("O~"), {kUnknown}},
    {"Linux console unknown", Esc("[[Z"), {kUnknown}},
    {"Linux console broken", Esc("[[\x01"), {kUnknown, Ctrl('a')}},
    {"CSI broken by ESC", Esc("[1") + Esc("[A"), {kUnknown, K(key::kUp)}},
    {"CSI broken by control byte", Esc("[1;\x01"), {kUnknown, Ctrl('a')}},
    {"CSI broken by UTF-8", Esc("[1\xc3\xa9"), {kUnknown, K(std::uint8_t{0xE9})}},
    {"SS3 broken by RETURN", Esc("O\r"), {kUnknown, K(chr::kReturn)}},
    {"partial CSI at the pause", Esc("[1;5"), {kUnknown}, true},
    {"partial SS3 at the pause", Esc("O"), {kUnknown}, true},
    {"partial CSI introducer at the pause", Esc("["), {kUnknown}, true},
    {"partial Linux console at the pause", Esc("[["), {kUnknown}, true},
    {"over-long sequence", Esc("[" + std::string(40, '1') + "~") + "a", {kUnknown, K('a')}},
    {"longest sequence kept", Esc("[" + std::string(27, '0') + "17~"), {K(key::kInterrupt)}},
    {"just over the cap", Esc("[" + std::string(28, '0') + "17~"), {kUnknown}},
    {"over-long sequence at the pause", Esc("[" + std::string(100, ';')), {kUnknown}, true},
    {"ESC with a non-Alt byte", Esc(")") + "a", {kUnknown, K('a')}},
    {"ESC j", Esc("j"), {kUnknown}},
    {"ESC J", Esc("J"), {kUnknown}},
    {"ESC l", Esc("l"), {kUnknown}},
    {"ESC o", Esc("o"), {kUnknown}},
    {"ESC Ctrl-O", Esc("\x0f"), {kUnknown}},
    {"ESC Ctrl-L", Esc("\x0c"), {kUnknown}},
    {"ESC space", Esc(" "), {kUnknown}},
    {"ESC rubout", Esc("\x7f"), {kUnknown}},
    {"ESC Ctrl-@", Esc(std::string(1, '\0')), {kUnknown}},
    {"ESC with e-acute", Esc("\xc3\xa9") + "a", {kUnknown, K('a')}},
    {"ESC with partial UTF-8 at the pause", Esc("\xe2\x82"), {kUnknown}, true},
    {"ESC with broken UTF-8", Esc("\xe2") + "a", {kUnknown, K('a')}},

    // Meta on a function key as an ESC before the sequence.
    {"ESC ESC CSI", Esc(Esc("[A")), {K(key::kUp)}},
    {"ESC ESC SS3", Esc(Esc("OP")), {K(key::kPF1)}},
    {"ESC ESC modified", Esc(Esc("[1;5A")), {Ctrl(key::kUp)}},
    {"ESC ESC unknown sequence", Esc(Esc("[Y")), {kUnknown}},
    {"ESC ESC back tab", Esc(Esc("[Z")), {Shift(chr::kTab)}},
    // Past the cap only the head is kept; what is kept must still be over it.
    {"ESC ESC over-long", Esc(Esc("[" + std::string(27, '0') + "170000~")), {kUnknown}},
    // Alt-Esc: the ESC character, which ESC alone no longer types.
    {"Alt-Esc at the pause", Esc(Esc("")), {Shift(chr::kEscape)}, true},
    {"Alt-Esc as CSI u", Esc("[27;3u"), {Shift(chr::kEscape)}},
    {"ESC ESC letter", Esc(Esc("h")), {kUnknown, K(key::kHelp)}},
    {"three ESCs before a sequence", Esc(Esc(Esc("[B"))), {kUnknown, K(key::kDown)}},

    // The Alt layer: every letter plain, samples with SHIFT and CTRL.
    {"Alt h", Esc("h"), {K(key::kHelp)}},
    {"Alt d", Esc("d"), {K(key::kDo)}},
    {"Alt c", Esc("c"), {K(key::kCompose)}},
    {"Alt p", Esc("p"), {K(key::kPrintScreen)}},
    {"Alt e", Esc("e"), {K(key::kF4)}},
    {"Alt i", Esc("i"), {K(key::kInterrupt)}},
    {"Alt r", Esc("r"), {K(key::kResume)}},
    {"Alt q", Esc("q"), {K(key::kCancel)}},
    {"Alt m", Esc("m"), {K(key::kMainScreen)}},
    {"Alt x", Esc("x"), {K(key::kExit)}},
    {"Alt a", Esc("a"), {K(key::kAddtnlOptions)}},
    {"Alt g", Esc("g"), {K(key::kF17)}},
    {"Alt t", Esc("t"), {K(key::kF18)}},
    {"Alt w", Esc("w"), {K(key::kF19)}},
    {"Alt z", Esc("z"), {K(key::kF20)}},
    {"Alt f", Esc("f"), {K(key::kFind)}},
    {"Alt n", Esc("n"), {K(key::kInsert)}},
    {"Alt k", Esc("k"), {K(key::kRemove)}},
    {"Alt s", Esc("s"), {K(key::kSelect)}},
    {"Alt u", Esc("u"), {K(key::kPrevScreen)}},
    {"Alt v", Esc("v"), {K(key::kNextScreen)}},
    {"Alt b", Esc("b"), {K(key::kBreak)}},
    {"Alt H", Esc("H"), {Shift(key::kHelp)}},
    {"Alt X", Esc("X"), {Shift(key::kExit)}},
    {"Alt G", Esc("G"), {Shift(key::kF17)}},
    {"Alt U", Esc("U"), {Shift(key::kPrevScreen)}},
    {"Alt C", Esc("C"), {Shift(key::kCompose)}},
    {"Ctrl-Alt h is ESC BS", Esc("\x08"), {Ctrl(key::kHelp)}},
    {"Ctrl-Alt i is ESC TAB", Esc("\t"), {Ctrl(key::kInterrupt)}},
    {"Ctrl-Alt m is ESC RETURN", Esc("\r"), {Ctrl(key::kMainScreen)}},
    {"Ctrl-Alt f", Esc("\x06"), {Ctrl(key::kFind)}},
    {"Ctrl-Alt b", Esc("\x02"), {Ctrl(key::kBreak)}},
    {"Ctrl-Alt z", Esc("\x1a"), {Ctrl(key::kF20)}},
    {"Ctrl-Alt c", Esc("\x03"), {Ctrl(key::kCompose)}},
    {"Ctrl-Alt j is shifted LF", Esc("\n"), {Shift(chr::kLineFeed)}},
    {"Alt 0", Esc("0"), {K(key::Keypad(0))}},
    {"Alt 5", Esc("5"), {K(key::Keypad(5))}},
    {"Alt 9", Esc("9"), {K(key::Keypad(9))}},
    {"Alt -", Esc("-"), {K(key::kKeypadDash)}},
    {"Alt ,", Esc(","), {K(key::kKeypadComma)}},
    {"Alt .", Esc("."), {K(key::kKeypadPeriod)}},
    {"Alt letter then letter", Esc("f") + "f", {K(key::kFind), K('f')}},

    // The keypad prefix.
    {"prefix digit", Esc("y5"), {K(key::Keypad(5))}},
    {"prefix RETURN", Esc("y\r"), {K(key::kKeypadEnter)}},
    {"prefix comma", Esc("y,"), {K(key::kKeypadComma)}},
    {"SHIFT prefix dash", Esc("Y-"), {Shift(key::kKeypadDash)}},
    {"SHIFT prefix RETURN", Esc("Y\r"), {Shift(key::kKeypadEnter)}},
    {"CTRL prefix period", Esc("\x19."), {Ctrl(key::kKeypadPeriod)}},
    {"CTRL prefix zero",
     Esc("\x19"
         "0"),
     {Ctrl(key::Keypad(0))}},
    {"prefix then letter", Esc("ya"), {K('a')}},
    {"prefix then LF", Esc("y\n"), {K(chr::kLineFeed)}},
    {"prefix then arrow", Esc("y") + Esc("[A"), {K(key::kUp)}},
    {"prefix then Alt digit", Esc("y") + Esc("7"), {K(key::Keypad(7))}},
    {"prefix then unknown", Esc("y") + Esc("[Y") + "1", {kUnknown, K('1')}},
    {"prefix then lone ESC", Esc("y") + Esc(""), {K(chr::kEscape)}, true},
    {"prefix applies once", Esc("Y55"), {Shift(key::Keypad(5)), K('5')}},
    {"second prefix replaces the first", Esc("Y") + Esc("y7"), {K(key::Keypad(7))}},
    {"prefix then SHIFT-less keypad key", Esc("Y") + Esc("Ou"), {K(key::Keypad(5))}},

    // Bracketed paste: text, whatever it holds; each line break one RETURN.
    {"paste of letters", Pasted("ab"), PastedKeys("ab")},
    {"empty paste", Pasted(""), {}},
    {"paste with tabs", Pasted("\tx\t"), PastedKeys("\tx\t")},
    {"paste with CR, LF and CR LF", Pasted("a\rb\nc\r\nd"), PastedKeys("a\rb\rc\rd")},
    {"paste of CR CR LF and LF CR", Pasted("\r\r\n\n\r"), PastedKeys("\r\r\r\r")},
    {"paste beginning with LF", Pasted("\nz"), PastedKeys("\rz")},
    {"paste with escape sequences", Pasted(Esc("[15~") + Esc("[1;5C") + Esc("OP") + Esc("x")),
     PastedKeys(Esc("[15~") + Esc("[1;5C") + Esc("OP") + Esc("x"))},
    {"paste with control bytes", Pasted("\x03\x08\x7f\x01"), PastedKeys("\x03\x08\x7f\x01")},
    {"paste with UTF-8", Pasted("\xc3\xa9!"), {PB(std::uint8_t{0xE9}), P('!')}},
    {"paste with broken UTF-8",
     Pasted("\xe2"
            "a"),
     {kUnknown, PB('a')}},
    {"paste holding a start marker", Pasted(Esc("[200~")), PastedKeys(Esc("[200~"))},
    {"paste holding most of an end marker", Pasted(Esc("[201") + Esc("[20x")),
     PastedKeys(Esc("[201") + Esc("[20x"))},
    {"paste then keys", Pasted("q") + Esc("[A") + "\x03", {PB('q'), K(key::kUp), Ctrl('c')}},
    {"keypad prefix then paste", Esc("y") + Pasted("5"), {PB('5')}},
    {"two pastes", Pasted("a") + Pasted("b"), {PB('a'), PB('b')}},

    // Several keys together.
    {"mixed run",
     "a" + Esc("[1;5C") + "\xc3\xa9" + Esc("k") + "\r",
     {K('a'), Ctrl(key::kRight), K(std::uint8_t{0xE9}), K(key::kRemove), K(chr::kReturn)}},
};

// The decoder gets the row in one call, so it must find the borders between keys itself. The pause
// comes after the bytes, as it would from a terminal.
void FeedWhole(KeyDecoder& decoder, const Case& c) {
  decoder.Feed(c.bytes);
  if (c.idle_after) decoder.Idle();
}

void FeedByteByByte(KeyDecoder& decoder, const Case& c) {
  // Cuts the row at each possible place. The explicit length of 1 lets a NUL byte through, and the
  // view points at the loop variable, so it is valid only during that call.
  for (const char byte : c.bytes) decoder.Feed(std::string_view(&byte, 1));
  if (c.idle_after) decoder.Idle();
}

TEST(KeyDecoderTest, DecodesEveryCaseWholeAndByteByByte) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const auto feed : {FeedWhole, FeedByteByByte}) {
      // A new decoder for each run keeps one row's leftovers from helping or spoiling another.
      KeyDecoder decoder;
      feed(decoder, c);
      const std::vector<KeyEvent> events = Drain(decoder);
      // Compared inside EXPECT_TRUE so that a failure shows the key names from Describe.
      EXPECT_TRUE(events == c.expected)
          << "got " << Describe(events) << ", want " << Describe(c.expected);
      // Nothing is left behind: no partial bytes, no keypad prefix.
      EXPECT_FALSE(decoder.awaitingMore());
      // awaitingMore() is false while a keypad prefix is pending, so a probe is needed too. The
      // digit 5 shows several leftovers: after a prefix or a held ESC it would come out as KEYPAD
      // 5, inside an open sequence it would be swallowed as a parameter, and in an open paste it
      // would carry the pasted state.
      decoder.Feed("5");
      EXPECT_TRUE(Drain(decoder) == std::vector<KeyEvent>{K('5')});
    }
  }
}

// The keys of a character DEC Multinational lacks: its UTF-8 bytes, each
// marked, the modifiers on the first; pasted, every key carries the paste's
// state and the first also the one that begins it.
std::vector<KeyEvent> Utf8Keys(std::string_view bytes, Modifiers held = {},
                               std::uint8_t states = 0) {
  // For the euro sign with CTRL this gives E2 with CTRL, then 82 and AC without it: three keys for
  // one character.
  std::vector<KeyEvent> keys;
  for (const char b : bytes) {
    KeyCode key = KeyCode::Utf8Byte(static_cast<std::uint8_t>(b)).withStates(states);
    // Tested before the push, so that only the lead byte takes the modifiers.
    if (keys.empty()) key = key.with(held);
    keys.push_back(K(key));
    // Runs after the key is built, so the first key keeps the begin state and later ones lose it
    // while keeping the pasted state. The complement is computed as an int, and the cast brings it
    // back to a byte. With states of 0 nothing changes.
    states &= static_cast<std::uint8_t>(~KeyCode::kPasteBeginsState);
  }
  return keys;
}

// `first` is taken by value so that it can be extended and returned; nested calls chain more than
// two parts.
std::vector<KeyEvent> Then(std::vector<KeyEvent> first, const std::vector<KeyEvent>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Rows of this type are outside the random mix and the trailing "5" check, which use kCases only.
struct Utf8Case {
  const char* name;
  std::string bytes;
  std::vector<KeyEvent> expected;
  bool idle = false;  // the bytes are followed by a pause
};

// The states a pasted character starts with when it opens the paste. In the "pasted" row the first
// byte of zhe has both states, its second byte only the pasted one, and so has the CJK character
// after it.
constexpr std::uint8_t kPasteBegins = KeyCode::kPastedState | KeyCode::kPasteBeginsState;

// The number of unknowns depends on how far the bytes were valid. E2 82 is a proper beginning of a
// character, so cutting it short costs one unknown. C0 can begin nothing and A0 may not follow ED,
// so there each byte is dropped by itself, giving two and three. In the escape forms the number is
// the code point: 8364 is U+20AC, sent on as E2 82 AC, and 1114112 is 0x110000, one past the last.
const Utf8Case kUtf8Cases[] = {
    {"two bytes: Cyrillic zhe", "\xd0\xb6", Utf8Keys("\xd0\xb6")},
    {"two bytes: no-break space, which DEC lacks", "\xc2\xa0", Utf8Keys("\xc2\xa0")},
    {"a combining acute", "e\xcc\x81", Then({K('e')}, Utf8Keys("\xcc\x81"))},
    {"three bytes: euro", "\xe2\x82\xac", Utf8Keys("\xe2\x82\xac")},
    {"three bytes: a wide CJK character", "\xe4\xb8\xad", Utf8Keys("\xe4\xb8\xad")},
    {"four bytes: an emoji", "\xf0\x9f\x98\x80", Utf8Keys("\xf0\x9f\x98\x80")},
    {"DEC Multinational stays one key", "\xc3\xa9\xd0\xb6",
     Then({K(std::uint8_t{0xE9})}, Utf8Keys("\xd0\xb6"))},
    {"a sequence cut by the pause is dropped whole", "\xe2\x82", {kUnknown}, true},
    {"a sequence cut by a letter: the letter stays",
     "\xe2\x82"
     "a",
     {kUnknown, K('a')}},
    {"a sequence cut by another lead", "\xf0\x9f\xd0\xb6", Then({kUnknown}, Utf8Keys("\xd0\xb6"))},
    {"a stray continuation byte", "\xb6", {kUnknown}},
    {"an over-long form", "\xc0\xaf", {kUnknown, kUnknown}},
    {"a surrogate", "\xed\xa0\x80", {kUnknown, kUnknown, kUnknown}},
    {"past U+10FFFF", "\xf4\x90\x80\x80", {kUnknown, kUnknown, kUnknown, kUnknown}},
    {"bytes that begin nothing", "\xff\xfe", {kUnknown, kUnknown}},
    {"CTRL euro: CTRL on the lead", Esc("[27;5;8364~"),
     Utf8Keys("\xe2\x82\xac", Modifiers{.ctrl = true})},
    {"CSI u SHIFT snowman", Esc("[9731;2u"), Utf8Keys("\xe2\x98\x83", Modifiers{.shift = true})},
    {"a code point past Unicode in CSI u", Esc("[1114112u"), {kUnknown}},
    {"Alt with a character is still no key", Esc("\xe2\x82\xac"), {kUnknown}},
    {"pasted", Pasted("\xd0\xb6\xe4\xb8\xad!"),
     Then(Then(Utf8Keys("\xd0\xb6", {}, kPasteBegins),
               Utf8Keys("\xe4\xb8\xad", {}, KeyCode::kPastedState)),
          {P('!')})},
    {"pasted after ASCII", Pasted("a\xf0\x9f\x98\x80"),
     Then({PB('a')}, Utf8Keys("\xf0\x9f\x98\x80", {}, KeyCode::kPastedState))},
};

TEST(KeyDecoderTest, CharactersOutsideDecMultinationalComeAsTheirUtf8Bytes) {
  for (const Utf8Case& c : kUtf8Cases) {
    SCOPED_TRACE(c.name);
    // Splitting matters here because the bytes of one character then arrive in separate calls, and
    // the decoder has to hold them until the character is whole or broken.
    for (const bool byteByByte : {false, true}) {
      KeyDecoder decoder;
      if (byteByByte) {
        for (const char byte : c.bytes) decoder.Feed(std::string_view(&byte, 1));
      } else {
        decoder.Feed(c.bytes);
      }
      // Only the pause tells a character that was cut short from one still arriving.
      if (c.idle) decoder.Idle();
      const std::vector<KeyEvent> events = Drain(decoder);
      EXPECT_TRUE(events == c.expected)
          << "got " << Describe(events) << ", want " << Describe(c.expected);
      // False also after the broken rows: bytes that were dropped must not stay behind as the
      // start of a character.
      EXPECT_FALSE(decoder.awaitingMore());
    }
  }
}

// Every key of a character is queued at once: no reader ever waits for the
// rest of one.
TEST(KeyDecoderTest, TheKeysOfACharacterComeTogether) {
  KeyDecoder decoder;
  decoder.Feed("\xf0\x9f");
  EXPECT_FALSE(decoder.HasEvent());
  decoder.Feed("\x98");
  EXPECT_FALSE(decoder.HasEvent());
  // The last byte of the four-byte character F0 9F 98 80. The queue goes from empty to four keys
  // within this one call.
  decoder.Feed("\x80");
  EXPECT_EQ(decoder.eventCount(), 4u);
}

TEST(KeyDecoderTest, PartialSequenceWaitsForItsEnd) {
  KeyDecoder decoder;
  // Parameter 5 means CTRL, but the final byte that names the key has not come yet, so no event
  // can be made.
  decoder.Feed(Esc("[1;5"));
  EXPECT_TRUE(decoder.awaitingMore());
  EXPECT_FALSE(decoder.HasEvent());
  decoder.Feed("A");
  // The final byte alone completes the sequence; no pause is needed.
  EXPECT_FALSE(decoder.awaitingMore());
  EXPECT_TRUE(Drain(decoder) == std::vector<KeyEvent>{Ctrl(key::kUp)});
}

TEST(KeyDecoderTest, LoneEscapeWaitsForThePause) {
  KeyDecoder decoder;
  // One ESC may be the key itself, the start of a sequence or Alt with the next character. More
  // bytes or a pause decide which, so until then it is held and reported by awaitingMore().
  decoder.Feed(Esc(""));
  EXPECT_TRUE(decoder.awaitingMore());
  EXPECT_FALSE(decoder.HasEvent());
  decoder.Idle();
  EXPECT_FALSE(decoder.awaitingMore());
  EXPECT_TRUE(Drain(decoder) == std::vector<KeyEvent>{K(chr::kEscape)});
  // After the pause a letter is a letter, not Alt with it.
  decoder.Feed("h");
  EXPECT_TRUE(Drain(decoder) == std::vector<KeyEvent>{K('h')});
}

TEST(KeyDecoderTest, KeypadPrefixWaitsForTheUserAcrossPauses) {
  KeyDecoder decoder;
  decoder.Feed(Esc("y"));
  // The prefix ESC y is itself complete: what it waits for is the next key from the user, not the
  // rest of a sequence. That is why a pending prefix does not count as awaiting more.
  EXPECT_FALSE(decoder.awaitingMore());
  EXPECT_FALSE(decoder.HasEvent());
  // Two pauses in a row, so that a prefix that survives only the first would fail.
  decoder.Idle();
  decoder.Idle();
  decoder.Feed("3");
  EXPECT_TRUE(Drain(decoder) == std::vector<KeyEvent>{K(key::Keypad(3))});
}

TEST(KeyDecoderTest, APasteWithoutItsEndMarkerEndsAfterAQuietSpell) {
  KeyDecoder decoder;
  decoder.Feed(Esc("[200~") + "a");
  // Starts at 1 and so makes one pause fewer than the limit: the paste must still be open
  // afterwards.
  for (int i = 1; i < KeyDecoder::kPasteQuietPauses; ++i) decoder.Idle();
  // Bytes that come slowly are still the paste's; each one starts the spell
  // anew.
  decoder.Feed("b" + Esc("[20"));
  // Again one pause short. Together the two loops reach the limit or pass it when it is 2 or more,
  // so the paste is still open only if the bytes in between restarted the count.
  for (int i = 1; i < KeyDecoder::kPasteQuietPauses; ++i) decoder.Idle();
  // ESC [ 2 0 could still become the end marker and is held, while "a" and "b" have already come
  // out as keys.
  EXPECT_TRUE(decoder.awaitingMore());
  // Draining here empties the queue, so the check after the last pause sees only the bytes of the
  // unfinished marker.
  EXPECT_TRUE(Drain(decoder) == PastedKeys("ab"));
  // The last pause ends it; the bytes of a marker that never came are text.
  decoder.Idle();
  EXPECT_FALSE(decoder.awaitingMore());
  // P and not PB for the ESC: the paste began with "a", and the text released at its end continues
  // the same paste.
  EXPECT_TRUE(Drain(decoder) == (std::vector<KeyEvent>{P(chr::kEscape), P('['), P('2'), P('0')}));
  // Keys are keys again.
  decoder.Feed(Esc("[15~") + "\x03");
  // Inside the paste these bytes would have been characters; BREAK and CTRL c show that the
  // decoder has left it.
  EXPECT_TRUE(Drain(decoder) == (std::vector<KeyEvent>{K(key::kBreak), Ctrl('c')}));
}

TEST(KeyDecoderTest, APasteIsDecodedAsItComes) {
  // Nothing but an end marker or a UTF-8 character in the making is held:
  // every other byte is a key at once, however long the paste.
  KeyDecoder decoder;
  decoder.Feed(Esc("[200~"));
  for (int i = 0; i < 100000; ++i) {
    // Even turns send "x", odd ones ESC. An ESC may begin the end marker and has to be held; the
    // "x" of the next turn shows that it did not.
    decoder.Feed(i % 2 == 0 ? "x" : "\x1b");
    // Only the even turns must produce an event at once, since a held ESC on an odd turn is
    // allowed.
    ASSERT_TRUE(decoder.HasEvent() || i % 2 == 1) << i;
    while (decoder.HasEvent()) decoder.PopEvent();
  }
  // The last turn, 99999, is odd, so the byte before this is an ESC, and together they form the
  // end marker.
  decoder.Feed("[201~");
  EXPECT_FALSE(decoder.HasEvent()) << "the ESC before it began the end marker";
  EXPECT_FALSE(decoder.awaitingMore());
}

TEST(KeyDecoderTest, VeryLongSequenceByteByByteIsOneUnknown) {
  KeyDecoder decoder;
  decoder.Feed(Esc("["));
  // Far past the 32-byte limit that the table rows mark. The digits must go on being swallowed: if
  // the decoder gave up at the limit, the rest would be typed as text.
  for (int i = 0; i < 100000; ++i) decoder.Feed("9");
  // Being too long does not end the sequence; only its final byte or a pause does.
  EXPECT_TRUE(decoder.awaitingMore());
  // The "~" ends the sequence and turns it into one unknown, and the "x" after it must arrive as
  // an ordinary key.
  decoder.Feed("~x");
  EXPECT_TRUE(Drain(decoder) == (std::vector<KeyEvent>{kUnknown, K('x')}));
}

// Any mix of the cases decodes to the cases' events one after another,
// whatever pieces the bytes arrive in.
TEST(KeyDecoderPiecesProperty, RandomMixDecodesAlikeInAnyPieces) {
  // Fixed seeds make a failure repeatable with the same standard library. The distributions may
  // draw differently in another one, so the mix can vary between platforms.
  for (const unsigned seed : {1u, 2u, 3u, 17u, 2024u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // The distribution includes both ends, hence the minus one.
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kCases) - 1);
    std::vector<const Case*> mix;
    std::vector<KeyEvent> expected;
    for (int i = 0; i < 400; ++i) {
      const Case& c = kCases[pick(rng)];
      mix.push_back(&c);
      // Joining the expected lists is right only because a row leaves nothing behind for the next.
      expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    }

    // The stream between pauses, fed with pieces of at most max_piece bytes.
    const auto decode = [&](std::size_t max_piece) {
      KeyDecoder decoder;
      // A max_piece of 0 means the whole run at once, and then piece is not drawn from. It is
      // still constructed, and a range from 1 to 0 is not allowed, so the upper end is raised to
      // 1.
      std::uniform_int_distribution<std::size_t> piece(1, std::max<std::size_t>(max_piece, 1));
      // Gathers the bytes of neighbouring rows up to the next pause, so a piece can cover the end
      // of one row and the start of another.
      std::string run;
      const auto flush = [&] {
        for (std::size_t at = 0; at < run.size();) {
          // The draw is limited to what is left: with 5 bytes and draws of 3 and 3, the pieces are
          // 3 and 2. It is at least 1, so the loop ends.
          const std::size_t n =
              max_piece == 0 ? run.size() - at : std::min(run.size() - at, piece(rng));
          decoder.Feed(std::string_view(run).substr(at, n));
          at += n;
        }
        // Cleared only after the loop, because the views passed to Feed point into it.
        run.clear();
      };
      for (const Case* c : mix) {
        run += c->bytes;
        if (c->idle_after) {
          // The bytes must go in before the pause; otherwise Idle would act on the state before
          // this row and a held ESC would run into the next row.
          flush();
          decoder.Idle();
        }
      }
      // Rows after the last pause are still gathered and not yet fed.
      flush();
      return Drain(decoder);
    };

    // The same mix is decoded four times: uncut between pauses, byte by byte, and in random pieces
    // of up to 3 and up to 16 bytes.
    for (const std::size_t max_piece :
         {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{16}}) {
      SCOPED_TRACE(max_piece == 0 ? std::string("one piece")
                                  : "pieces up to " + std::to_string(max_piece));
      const std::vector<KeyEvent> events = decode(max_piece);
      // An ASSERT, because the loop below indexes both lists with the same i.
      ASSERT_EQ(events.size(), expected.size());
      for (std::size_t i = 0; i < events.size(); ++i) {
        // Stops at the first event that differs, since one wrong event can put many after it out
        // of place.
        ASSERT_TRUE(events[i] == expected[i]) << "event " << i << ": got " << Describe(events[i])
                                              << ", want " << Describe(expected[i]);
      }
    }
  }
}

}  // namespace
}  // namespace zek
