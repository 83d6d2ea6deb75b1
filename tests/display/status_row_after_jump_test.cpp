// Row 24 after a jump far through a large text that takes a defined block
// out of memory: the busy message shows, the block warning comes between
// and waits for its key, and when the jump is over row 24 is the status row
// alone, cell for cell as a fresh drawing of it, with nothing of the busy
// message left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/status_line.h"
#include "harness/harness.h"
#include "text/bulk_move.h"

namespace zek::testing {
namespace {

std::string NumberedCrLfFile(int lines) {
  std::string file;
  for (int n = 1; n <= lines; ++n) file += "line " + std::to_string(n) + "\r\n";
  return file;
}

struct FarJump {
  const char* name;
  std::vector<std::string> toStart;  // where the block is defined
  std::vector<std::string> jump;     // the far move, then the key for the warning
  LineNumber landsOn;
};

const FarJump kFarJumps[] = {
    {"SHIFT NEXT SCREEN", {}, {"SHIFT NEXT SCREEN", "SPACE"}, 20001},
    {"SHIFT PREV SCREEN", {"SHIFT NEXT SCREEN"}, {"SHIFT PREV SCREEN", "SPACE"}, 1},
    {"RESUME", {}, {"RESUME", "1", "9", "0", "0", "0", "RETURN", "SPACE"}, 19000},
};

TEST(StatusRowAfterFarJump, IsTheStatusRowAloneAfterTheBlockWarning) {
  for (const FarJump& c : kFarJumps) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.WriteFile("big.txt", NumberedCrLfFile(20000));
    h.Start("big.txt");
    for (const std::string& key : c.toStart) h.Key(key);
    h.Keys({"SELECT", "DOWN", "CTRL SELECT"}).Run();
    ASSERT_TRUE(h.editor().block.blockBegun && h.editor().block.blockEnded);
    ASSERT_TRUE(LineIsFar(h.editor(), c.landsOn)) << "the jump moves text in bulk";
    bool warned = false;
    for (const std::string& key : c.jump) {
      if (key == "SPACE") {
        h.Checkpoint([&warned](Harness& at) {
          warned = at.RowTrimmed(10).find("The block has been un-defined.") != std::string::npos;
        });
      }
      h.Key(key);
    }
    h.Run();
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    EXPECT_TRUE(warned) << "the warning waited for its key";
    EXPECT_EQ(h.editor().edit.lineNumber, c.landsOn);

    struct Cell {
      std::uint8_t glyph, attr;
      bool operator==(const Cell&) const = default;
    };
    std::vector<Cell> shown;
    for (int col = 1; col <= 80; ++col) shown.push_back({h.Glyph(24, col), h.Attr(24, col)});
    const std::string shownText = h.Row(24);
    // The status row drawn afresh on a cleared row.
    ClearMessageRow(h.editor());
    ShowStatus(h.editor(), h.editor());
    ShowLineColumn(h.editor(), h.editor());
    for (int col = 1; col <= 80; ++col) {
      EXPECT_EQ(shown[col - 1], (Cell{h.Glyph(24, col), h.Attr(24, col)}))
          << "column " << col << "\nshown: [" << shownText << "]\nfresh: [" << h.Row(24) << "]";
    }
  }
}

}  // namespace
}  // namespace zek::testing
