#pragma once
// Where keys come from: the host terminal through the key decoder, or a test
// script.
#include "console/key_code.h"

namespace zek {

class KeyInput {
 public:
  struct Event {
    enum class Kind { kKey, kNothing, kOther, kRefused };
    Kind kind = Kind::kNothing;
    KeyCode code;
  };

  virtual ~KeyInput() = default;
  // One look, no wait.
  virtual Event Poll() = 0;
  // Waits for input. May return kNothing when a signal woke it, so that the
  // console can look at what the signal asked for.
  virtual Event Wait() = 0;
  // Waits as Wait does, but no longer than about `milliseconds`: kNothing
  // when nothing came. A source that cannot time its wait just waits.
  virtual Event WaitUpTo(int /*milliseconds*/) { return Wait(); }
};

}  // namespace zek
