#pragma once
// What the search tests share: an editor showing a text with the cursor
// placed, keys pressed, and where the cursor ended.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "harness/harness.h"
#include "harness/records.h"
#include "harness/screen_check.h"
#include "harness/text_builder.h"
#include "text/line_store.h"

namespace zek::testing {

// Line, column (from 1), screen row and view of the cursor.
struct Where {
  int line;
  int col;
  int row = 0;      // 0: not checked
  int hOffset = 1;  // checked with the row
};

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override { h.Start(); }

  void Show(const std::vector<std::string>& lines, Where at) {
    ShowText(h.editor(), lines, {at.line, at.col, at.row == 0 ? 1 : at.row, at.hOffset});
    h.TakeTranscript();
  }
  void Press(const std::vector<std::string_view>& keys) { h.Keys(keys).Run(); }
  // Keys for the next run, which a checkpoint may come between.
  void Queue(const std::vector<std::string_view>& keys) { h.Keys(keys); }

  void ExpectAt(Where at, const std::string& what) {
    const EditState& e = h.editor().edit;
    EXPECT_EQ(e.lineNumber, static_cast<LineNumber>(at.line)) << what;
    EXPECT_EQ(e.curLine, RecordOfLine(h.editor(), at.line)) << what;
    EXPECT_EQ(e.curCol - 3, at.col) << what;
    if (at.row != 0) {
      EXPECT_EQ(e.cursorRow, at.row) << what;
      EXPECT_EQ(e.hOffset, at.hOffset) << what;
      EXPECT_EQ(h.CursorRow(), at.row) << what;
      EXPECT_EQ(h.CursorCol(), at.col - at.hOffset + 1) << what;
    }
    EXPECT_EQ(CheckChain(h.editor()), std::nullopt) << what;
    EXPECT_EQ(TextAreaMismatch(h.editor()), std::nullopt) << what;
  }

  Harness h;
};

// The keys that type `text`, one character each.
inline std::vector<std::string_view> Typed(std::string_view text) {
  std::vector<std::string_view> keys;
  for (std::size_t i = 0; i < text.size(); ++i) keys.push_back(text.substr(i, 1));
  return keys;
}

inline std::vector<std::string_view> operator+(std::vector<std::string_view> a,
                                               const std::vector<std::string_view>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace zek::testing
