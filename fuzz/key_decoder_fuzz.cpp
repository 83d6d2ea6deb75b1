// Host bytes into the key decoder, in pieces chosen by the input, with
// pauses (the escape timeout) between some of them. Whatever arrives, every
// event names a key the editor knows, there are never more events than bytes
// fed, a pause leaves nothing waiting (but a paste, which waits for more
// pauses), and the pieces decode exactly as the same bytes arriving in one
// read.
//
// Input: a count byte c, then n = c % 17 piece bytes, then the host bytes. A piece
// byte gives the piece's length (1 + its low five bits); bit 7 asks for a
// pause after the piece, bit 6 for one before it. The pieces repeat until the
// host bytes are used up.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/charsets.h"
#include "console/key_code.h"
#include "console/key_decoder.h"
#include "console/utf8.h"

namespace zek {
namespace {

constexpr std::size_t kMaxPieceCount = 16;

[[noreturn]] void Fail(const char* what, KeyCode code = KeyCode()) {
  std::fprintf(stderr, "key decoder: %s (code %04Xh)\n", what, static_cast<unsigned>(code.word()));
  std::abort();
}

// A character key is ASCII, a DEC Multinational character, or a byte of the
// UTF-8 form of any other character, marked as such; a function key is one
// the keyboard has. Either may carry SHIFT and CTRL; the further keyboard
// states are a pasted character's (the first of a paste with a second one)
// and a UTF-8 byte's mark. The bytes of one character come together: a lead,
// then as many continuing bytes as it says, valid UTF-8 of a character DEC
// Multinational lacks. `owed` counts the continuing bytes still to come.
void CheckEvent(const KeyEvent& event, std::array<std::uint8_t, kMaxUtf8Length>& utf8,
                std::size_t& owed) {
  switch (event.kind) {
    case KeyEvent::Kind::kUnknown:
    case KeyEvent::Kind::kRefused:
      if (event.code != KeyCode()) Fail("a dropped key carries a code", event.code);
      return;
    case KeyEvent::Kind::kKey: break;
    default: Fail("an event of no kind", event.code);
  }
  const KeyCode code = event.code;
  constexpr std::uint8_t kPasteStates = KeyCode::kPastedState | KeyCode::kPasteBeginsState;
  const KeyCode unmarked = code.isUtf8Byte() ? code.withoutStates(KeyCode::kUtf8ByteState) : code;
  if (unmarked.states() != 0 && (!unmarked.pasted() || (unmarked.states() & ~kPasteStates) != 0)) {
    Fail("a keyboard state from the decoder", code);
  }
  if (owed > 0 && !code.continuesCharacter()) Fail("a character cut short", code);
  if (code.isFunction()) {
    if (KeyName(code).empty()) Fail("a function key that the keyboard lacks", code);
    return;
  }
  const std::uint8_t character = code.low();
  if (code.beginsCharacter()) {
    const std::size_t length = Utf8SequenceLength(character);
    if (length < 2) Fail("a lead that begins no character", code);
    utf8 = {character};
    owed = length - 1;
    return;
  }
  if (code.continuesCharacter()) {
    if (owed == 0) Fail("a continuing byte without its lead", code);
    if (code.shift() || code.ctrl()) Fail("modifiers on a continuing byte", code);
    const std::size_t length = Utf8SequenceLength(utf8[0]);
    utf8[length - owed] = character;
    if (--owed == 0) {
      const auto codePoint = DecodeUtf8(std::span<const std::uint8_t>(utf8.data(), length));
      if (!codePoint) Fail("bytes that are no UTF-8 character", code);
      if (MultinationalByte(*codePoint)) Fail("a DEC Multinational letter in UTF-8 form", code);
    }
    return;
  }
  if (character >= 0x80 && !(character >= 0xA1 && GlyphCodePoint(character).has_value())) {
    Fail("a character key outside ASCII and DEC Multinational", code);
  }
}

std::vector<KeyEvent> Drain(KeyDecoder& decoder) {
  std::vector<KeyEvent> events;
  std::array<std::uint8_t, kMaxUtf8Length> utf8{};
  std::size_t owed = 0;
  while (decoder.HasEvent()) {
    events.push_back(decoder.PopEvent());
    CheckEvent(events.back(), utf8, owed);
  }
  // The keys of a character are queued at once.
  if (owed > 0) Fail("a character whose bytes did not all come at once");
  return events;
}

void Pause(KeyDecoder& decoder, std::vector<KeyEvent>& events, std::size_t& unanswered_bytes) {
  decoder.Idle();
  std::vector<KeyEvent> more = Drain(decoder);
  // Every byte waiting becomes at most one event.
  if (more.size() > unanswered_bytes) Fail("a pause made more events than bytes waited");
  if (decoder.awaitingMore() && !decoder.pasting()) Fail("bytes still wait after a pause");
  events.insert(events.end(), more.begin(), more.end());
  // A paste keeps the bytes of an end marker it may be receiving.
  if (!decoder.pasting()) unanswered_bytes = 0;
}

void Run(std::span<const std::uint8_t> input) {
  if (input.empty()) return;
  const std::size_t piece_count =
      std::min<std::size_t>(input[0] % (kMaxPieceCount + 1), input.size() - 1);
  const std::span<const std::uint8_t> pieces = input.subspan(1, piece_count);
  const std::span<const std::uint8_t> bytes = input.subspan(1 + piece_count);
  const std::string_view host(reinterpret_cast<const char*>(bytes.data()), bytes.size());

  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  // The same bytes, each stretch between two pauses arriving in one read.
  KeyDecoder whole;
  std::vector<KeyEvent> whole_events;
  std::size_t stretch_begin = 0;
  auto pause_both = [&](std::size_t at, std::size_t& unanswered) {
    Pause(decoder, events, unanswered);
    whole.Feed(host.substr(stretch_begin, at - stretch_begin));
    whole.Idle();
    std::vector<KeyEvent> more = Drain(whole);
    whole_events.insert(whole_events.end(), more.begin(), more.end());
    stretch_begin = at;
  };

  std::size_t at = 0;
  std::size_t unanswered = 0;  // bytes fed and not yet answered by an event
  for (std::size_t n = 0; at < host.size(); ++n) {
    const std::uint8_t piece = piece_count == 0 ? 0x1F : pieces[n % piece_count];
    if ((piece & 0x40) != 0) pause_both(at, unanswered);
    const std::size_t length = std::min<std::size_t>(1 + (piece & 0x1F), host.size() - at);
    decoder.Feed(host.substr(at, length));
    at += length;
    unanswered += length;
    std::vector<KeyEvent> more = Drain(decoder);
    // No byte is answered twice: the events so far never outnumber the bytes.
    if (more.size() > unanswered) Fail("more events than bytes fed");
    unanswered -= more.size();
    events.insert(events.end(), more.begin(), more.end());
    if ((piece & 0x80) != 0) pause_both(at, unanswered);
  }
  pause_both(host.size(), unanswered);

  if (events != whole_events) Fail("the pieces decode otherwise than the same bytes at once");
}

}  // namespace
}  // namespace zek

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zek::Run(std::span<const std::uint8_t>(data, size));
  return 0;
}
