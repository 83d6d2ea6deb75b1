// The key decoder knows nothing of the screen's size. The editor asks the
// host for no report (no cursor position, no mouse), but should a host send
// one with the positions of a large screen, it names no key and is dropped
// whole, and what is typed after it still arrives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/key_decoder.h"

namespace zek {
namespace {

std::vector<KeyEvent> Decode(const std::string& bytes) {
  KeyDecoder decoder;
  decoder.Feed(bytes);
  decoder.Idle();
  std::vector<KeyEvent> events;
  while (decoder.HasEvent()) events.push_back(decoder.PopEvent());
  return events;
}

TEST(KeyDecoderSizesTest, ReportsOfLargePositionsAreDroppedNotTyped) {
  const KeyEvent unknown{KeyEvent::Kind::kUnknown, KeyCode()};
  const KeyEvent typed{KeyEvent::Kind::kKey, KeyCode::Character('a')};
  const char* const kReports[] = {
      "\x1b[24;80R",       // a cursor position report, classic screen
      "\x1b[60;200R",      // the same at 200 x 60
      "\x1b[200;500R",     // and at 500 x 200
      "\x1b[999;999R",     // the largest screen
      "\x1b[1;200R",       // row 1: no modifier that large
      "\x1b[8;60;200t",    // a window size report
      "\x1b[<0;300;100M",  // an SGR mouse report
      "\x1b[<0;300;100m",
      "\x1b[99999999999;9999R",  // numbers past any screen
  };
  for (const char* report : kReports) {
    SCOPED_TRACE(std::string(report + 1));
    EXPECT_EQ(Decode(std::string(report) + "a"), (std::vector<KeyEvent>{unknown, typed}));
  }
}

}  // namespace
}  // namespace zek
