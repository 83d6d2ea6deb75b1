/*
 * Reads a "WxH" text by cutting it at the first cross and parsing each side as plain digits.
 */
#include "console/screen_geometry.h"

namespace zek {
namespace {

// A number of at most this many digits cannot overflow and is already past
// every limit.
constexpr std::size_t kMaxDigits = 6;

std::optional<int> ParseNumber(std::string_view digits) {
  // Leading zeros count as digits: "000080" is 80, "0000080" is refused.
  if (digits.empty() || digits.size() > kMaxDigits) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

std::optional<ScreenGeometry> ParseScreenSize(std::string_view text) {
  const std::size_t cross = text.find_first_of("xX");
  if (cross == std::string_view::npos) return std::nullopt;
  const std::optional<int> columns = ParseNumber(text.substr(0, cross));
  // A second cross stays in this part and fails the digit check, so "80x24x" gives nullopt.
  const std::optional<int> rows = ParseNumber(text.substr(cross + 1));
  if (!columns || !rows) return std::nullopt;
  // Checked before constructing, because the constructor clamps: 79x24 would otherwise come back
  // as 80x24.
  if (!InRange(*columns, ScreenGeometry::kMinColumns, ScreenGeometry::kMaxColumns) ||
      !InRange(*rows, ScreenGeometry::kMinRows, ScreenGeometry::kMaxRows)) {
    return std::nullopt;
  }
  return ScreenGeometry(*columns, *rows);
}

}  // namespace zek
