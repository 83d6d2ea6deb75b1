// In the build that checks the chain after every key, a fault ends the
// program at the key that made it.
#include <gtest/gtest.h>

#include "harness/harness.h"

namespace zek::testing {
namespace {

#ifdef ZEK_CHECK_CHAIN
TEST(ChainCheckDeathTest, AFaultAbortsWithItsMessageAfterTheKey) {
  EXPECT_DEATH(
      {
        Harness h;
        h.Start();
        // A stray byte in the free part of the segment: no command minds it.
        h.editor().text.setByte(static_cast<Offset>(h.editor().edit.bufTop + 10), 'x');
        h.Key("INSERT").Run();
      },
      "chain of line records is broken");
}
#endif

}  // namespace
}  // namespace zek::testing
