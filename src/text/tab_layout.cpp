/*
 * Keeps the stored form of tabs. LayOutTabs rebuilds the fillers from the tabs alone, so it can be
 * run again on its own output or with another width, while TabToSpaces overwrites the run that
 * TabRunAt finds and so leaves the line's length unchanged.
 */
#include "text/tab_layout.h"

#include <algorithm>

#include "text/file_form.h"

namespace zek {
namespace {

constexpr std::uint8_t kTab = 0x09;

}  // namespace

std::vector<std::uint8_t> LayOutTabs(std::span<const std::uint8_t> text, std::size_t tabWidth,
                                     std::size_t firstColumn) {
  // A width of 0 would divide by zero below, so it is taken as 1.
  const std::size_t width = std::max<std::size_t>(tabWidth, 1);
  std::vector<std::uint8_t> out;
  out.reserve(text.size());
  std::size_t column = std::max<std::size_t>(firstColumn, 1);
  for (const std::uint8_t b : text) {
    // Old fillers say where the tab's stop was; the stop is worked out anew.
    if (b == kTabFiller) continue;
    if (b == kTab) {
      // With width 8, a tab at column 3 takes 8 - 2 = 6 columns, itself and 5 fillers, and the
      // next byte stands at column 9.
      const std::size_t columns = width - (column - 1) % width;
      out.push_back(kTab);
      out.insert(out.end(), columns - 1, kTabFiller);
      column += columns;
      continue;
    }
    out.push_back(b);
    ++column;
  }
  return out;
}

std::optional<TabRun> TabRunAt(std::span<const std::uint8_t> text, std::size_t position) {
  if (position >= text.size()) return std::nullopt;
  // Back over the fillers to the tab they follow (a stray run has none).
  std::size_t begin = position;
  while (begin > 0 && text[begin] == kTabFiller) --begin;
  // The walk back can also stop at index 0 on a filler, which belongs to no tab.
  if (text[begin] != kTab) return std::nullopt;
  std::size_t end = begin + 1;
  while (end < text.size() && text[end] == kTabFiller) ++end;
  if (position >= end) return std::nullopt;
  return TabRun{begin, end - begin};
}

std::vector<std::uint8_t> TabToSpaces(std::span<const std::uint8_t> text, std::size_t position) {
  std::vector<std::uint8_t> out(text.begin(), text.end());
  if (const auto run = TabRunAt(text, position)) {
    std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(run->begin), run->length, ' ');
  }
  return out;
}

}  // namespace zek
