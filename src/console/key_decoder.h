#pragma once
// Turns the bytes a host terminal sends for its keys into key codes: the
// VT220/LK201 sequences, the xterm and tmux forms of the same keys with their
// modifier parameter, a PC keyboard map onto the editor's function keys
// (see the README), control characters and UTF-8 text. Table-driven; an
// unknown or broken sequence is reported as such and never typed.
//
// A bracketed paste (ESC [200~ ... ESC [201~) is text: each of its
// characters comes as a character key carrying KeyCode::kPastedState, the
// first of them also kPasteBeginsState. Escape sequences and control bytes
// inside it are characters (ESC is 1Bh, 03h is 03h, not CTRL c); each line
// break, CR, LF or CR LF, is one RETURN. The bytes are decoded as they come,
// so a paste of any length holds only the few bytes of an end marker or a
// UTF-8 character that may still be coming.
//
// A character from 80h comes as its DEC Multinational byte when that set
// holds it, else as its UTF-8 bytes, one key each (key_code.h); every key of
// one character is queued at once.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_code.h"

namespace zek {

struct KeyEvent {
  enum class Kind : std::uint8_t {
    kKey,      // `code` holds the key
    kUnknown,  // a sequence or byte that names no key; dropped
    kRefused,  // a key to answer with the bell (the decoder makes none now)
  };
  Kind kind = Kind::kKey;
  KeyCode code;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// The host keys that give an editor key, as the key table of the
// documentation and the help pages name them: the PC keys ("F10", "Home",
// "keypad 5") and the Alt layer ("Alt-x", "Alt-5", "Alt-y then 5"). Each
// name once, in the order of the decoder's tables; modifiers of `key` play
// no part.
struct HostKeyNames {
  std::vector<std::string> pc;
  std::vector<std::string> alt;
};
HostKeyNames HostKeysFor(KeyCode key);

class KeyDecoder {
 public:
  // Host bytes, in any pieces; complete keys become events.
  void Feed(std::string_view bytes);

  // No byte came within the escape timeout: a lone ESC becomes the ESC key,
  // a partial sequence is dropped as unknown. Inside a paste the bytes may
  // come slowly: only kPasteQuietPauses pauses in a row end a paste whose
  // end marker never came, the bytes held then taken as pasted text.
  void Idle();
  static constexpr int kPasteQuietPauses = 20;

  // A partial sequence (or a lone ESC) waits for more bytes, and so does a
  // paste for its end; the caller waits at most the escape timeout before
  // calling Idle.
  bool awaitingMore() const { return pasting_ || !pending_.empty(); }
  // Between a paste's start marker and its end.
  bool pasting() const { return pasting_; }

  bool HasEvent() const { return !events_.empty(); }
  std::size_t eventCount() const { return events_.size(); }
  KeyEvent PopEvent();

 private:
  void Decode(bool idle);
  // Queues an event, first turning it into a keypad key if the keypad prefix
  // is waiting for one.
  void Deliver(KeyEvent event);
  // Queues a key of the paste with the paste's states; a CR LF is one RETURN.
  void DeliverPasted(KeyEvent event);

  std::string pending_;  // bytes of the item not yet complete
  std::deque<KeyEvent> events_;
  // Alt-y (or Alt-Y, Ctrl-Alt-y) was pressed: the next key, if it is a digit,
  // - , . or RETURN, becomes that keypad key with these modifiers. It
  // waits for the user, not for bytes, so Idle leaves it alone.
  std::optional<Modifiers> keypadPrefix_;
  // Between the paste's start and end markers.
  bool pasting_ = false;
  bool pasteFirstKey_ = false;     // the next pasted key begins the paste
  bool pasteAfterReturn_ = false;  // the last pasted byte was CR: an LF now is its pair
  int pasteQuietPauses_ = 0;       // Idle calls since the last byte of the paste
};

}  // namespace zek
