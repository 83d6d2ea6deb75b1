#pragma once
// The size of the screen the editor draws: columns and rows, and the places
// derived from them. The text area is rows 1 to rows - 2, the rule the row
// below it, the status row the last; at 80 x 24 that is rows 1 to 22, 23 and
// 24 as the editor has always had them. Rows and columns here are 1-based,
// as the control strings count them.
//
// Every value is a screen the console can hold: the constructor keeps the
// size between the smallest screen the editor can be used on and the
// largest it keeps cells for, so that no caller has to check again.
#include <algorithm>
#include <optional>
#include <string_view>

namespace zek {

class ScreenGeometry {
 public:
  static constexpr int kMinColumns = 80;
  static constexpr int kMinRows = 24;
  // Three decimal digits for any row or column in a control string; far
  // beyond the hosts in use, small enough for every cell to be kept.
  static constexpr int kMaxColumns = 999;
  static constexpr int kMaxRows = 999;

  // Sizes outside the range are brought to its nearest edge.
  constexpr ScreenGeometry(int columns, int rows)
      : columns_(std::clamp(columns, kMinColumns, kMaxColumns)),
        rows_(std::clamp(rows, kMinRows, kMaxRows)) {}

  // The screen of 80 columns and 24 rows.
  static constexpr ScreenGeometry Classic() { return ScreenGeometry(kMinColumns, kMinRows); }

  // The screen for a host of that size: nullopt when the host is too small
  // to show the editor at all, the host's size up to the largest screen kept.
  static constexpr std::optional<ScreenGeometry> ForHost(int columns, int rows) {
    if (columns < kMinColumns || rows < kMinRows) return std::nullopt;
    return ScreenGeometry(columns, rows);
  }

  constexpr int columns() const { return columns_; }
  constexpr int rows() const { return rows_; }
  constexpr int lastColumn() const { return columns_; }
  constexpr int textRows() const { return rows_ - 2; }
  constexpr int ruleRow() const { return rows_ - 1; }
  constexpr int statusRow() const { return rows_; }
  // The row a found line is shown on: the middle of the text area, the
  // lower of the two middle rows when their number is even (12 of 22).
  constexpr int middleRow() const { return textRows() / 2 + 1; }
  constexpr int cells() const { return columns_ * rows_; }

  friend constexpr bool operator==(ScreenGeometry, ScreenGeometry) = default;

 private:
  int columns_;
  int rows_;
};

// A size as the environment gives it, "WxH" (columns, then rows; "x" or
// "X"), in decimal: nullopt for anything else and for a size outside the
// range a screen can have.
std::optional<ScreenGeometry> ParseScreenSize(std::string_view text);

}  // namespace zek
