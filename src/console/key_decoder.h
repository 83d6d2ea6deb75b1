#pragma once
// Turns the bytes a host terminal sends for its keys into key codes: the
// VT220/LK201 sequences, the xterm and tmux forms of the same keys with their
// modifier parameter, a PC keyboard map onto the editor's function keys
// (see the README), control characters and UTF-8 text. Table-driven; an
// unknown or broken sequence is reported as such and never typed.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "core/key_code.h"

namespace zek {

struct KeyEvent {
  enum class Kind : std::uint8_t {
    kKey,      // `code` holds the key
    kUnknown,  // a sequence or byte that names no key; dropped
    kRefused,  // a character the editor cannot store (UTF-8 without a DEC equivalent): beep
  };
  Kind kind = Kind::kKey;
  KeyCode code = 0;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

class KeyDecoder {
 public:
  // Host bytes, in any pieces; complete keys become events.
  void Feed(std::string_view bytes);

  // No byte came within the escape timeout: a lone ESC becomes the ESC key,
  // a partial sequence is dropped as unknown.
  void Idle();

  // A partial sequence (or a lone ESC) waits for more bytes; the caller waits
  // at most the escape timeout before calling Idle.
  bool awaitingMore() const { return !pending_.empty(); }

  bool HasEvent() const { return !events_.empty(); }
  KeyEvent PopEvent();

 private:
  void Decode(bool idle);
  // Queues an event, first turning it into a keypad key if the keypad prefix
  // is waiting for one.
  void Deliver(KeyEvent event);

  std::string pending_;  // bytes of the item not yet complete
  std::deque<KeyEvent> events_;
  // Alt-y (or Alt-Y, Ctrl-Alt-y) was pressed: the next key, if it is a digit,
  // - , . or RETURN, becomes that keypad key with this SHIFT/CTRL bit. It
  // waits for the user, not for bytes, so Idle leaves it alone.
  bool keypad_prefix_ = false;
  KeyCode keypad_prefix_modifier_ = 0;
};

}  // namespace zek
