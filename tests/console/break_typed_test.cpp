// The console's look for BREAK during long work: BREAK with any modifier
// is taken; the keys before it are held and read afterwards, in order; a
// wish to end (which shows on every look) ends a look; at most kHeldKeys
// are held, the rest left with the keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/key_code.h"

namespace zek {
namespace {

// Events handed out one per poll; nothing once they are used up.
class QueuedKeys : public KeyInput {
 public:
  std::deque<Event> events;
  int polls = 0;
  Event Poll() override {
    ++polls;
    if (events.empty()) return {};
    Event e = events.front();
    events.pop_front();
    return e;
  }
  Event Wait() override { return Poll(); }
};

KeyInput::Event Key(KeyCode code) { return {KeyInput::Event::Kind::kKey, code}; }

struct Fixture {
  QueuedKeys keys;
  HostScreen host{[](std::string_view) {}, true};
  Console console{keys, host};
  Fixture() {
    host.SetSize(24, 80);
    console.KeepTranscript(true);
  }
};

struct LookCase {
  const char* what;
  std::vector<KeyInput::Event> typed;
  std::vector<bool> looks;     // what each look answers
  std::vector<KeyCode> after;  // the keys read afterwards
  int bells = 0;
};

const KeyInput::Event kOther{KeyInput::Event::Kind::kOther, KeyCode()};
const KeyInput::Event kRefused{KeyInput::Event::Kind::kRefused, KeyCode()};
const KeyCode kA = KeyCode::Character('a');
const KeyCode kB = KeyCode::Character('b');

const LookCase kLooks[] = {
    {"nothing typed", {}, {false, false}, {}},
    {"BREAK is taken", {Key(key::kBreak), Key(kA)}, {true}, {kA}},
    {"so is SHIFT BREAK", {Key(key::kBreak.withShift())}, {true}, {}},
    {"keys before BREAK are held in order",
     {Key(kA), Key(key::kDown), Key(kB), Key(key::kBreak)},
     {true},
     {kA, key::kDown, kB}},
    {"a wish to end ends the look", {Key(kA), kOther, Key(key::kBreak)}, {false, true}, {kA}},
    {"a refused key beeps and the look goes on", {kRefused, Key(key::kBreak)}, {true}, {}, 1},
};

TEST(BreakTyped, LooksAndHolds) {
  for (const LookCase& c : kLooks) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.keys.events.assign(c.typed.begin(), c.typed.end());
    for (std::size_t i = 0; i < c.looks.size(); ++i) {
      EXPECT_EQ(f.console.BreakTyped(), c.looks[i]) << "look " << i + 1;
    }
    for (const KeyCode expected : c.after) EXPECT_EQ(f.console.ReadKeyboard(), expected);
    const std::string sent = f.console.TakeTranscript();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), '\x07'), c.bells);
  }
}

TEST(BreakTyped, HeldKeysComeFirstToEveryRead) {
  Fixture f;
  f.keys.events = {Key(kA), Key(kB), Key(key::kUp)};
  EXPECT_FALSE(f.console.BreakTyped());
  f.keys.events = {Key(key::kDown)};
  EXPECT_EQ(f.console.PollKey().code, kA);
  EXPECT_EQ(f.console.WaitForInput().code, kB);
  EXPECT_EQ(f.console.ReadKeyboard(), key::kUp);
  EXPECT_EQ(f.console.ReadKeyboard(), key::kDown) << "then the keyboard";
  f.keys.events = {Key(kA), Key(kB)};
  EXPECT_FALSE(f.console.BreakTyped());
  f.console.DrainKeyboard();
  EXPECT_EQ(f.console.PollKey().kind, KeyInput::Event::Kind::kNothing) << "drained with the rest";
}

TEST(BreakTyped, HoldsAtMostSoManyAndLeavesTheRest) {
  Fixture f;
  for (std::size_t i = 0; i < Console::kHeldKeys + 1; ++i) f.keys.events.push_back(Key(kA));
  f.keys.events.push_back(Key(key::kBreak));
  EXPECT_FALSE(f.console.BreakTyped()) << "BREAK is not reached";
  EXPECT_EQ(f.keys.events.size(), 2u) << "the key after the last held and BREAK wait";
  const int polls = f.keys.polls;
  EXPECT_FALSE(f.console.BreakTyped());
  EXPECT_EQ(f.keys.polls, polls) << "a full hold does not look";
}

}  // namespace
}  // namespace zek
