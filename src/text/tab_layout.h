#pragma once
// Tabs in the line store: a tab (09h) is followed by fillers (02h) up to its
// tab stop, so that every stored byte is one column. Once editing has moved a
// tab, or the tab width changes, the line's tabs are laid out again; typing
// inside a tab's columns first turns it into spaces.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zek {

// The stored bytes of one line's text with every tab given the fillers up to
// its next stop at `tabWidth` (N - ((col - 1) mod N) columns in all, col the
// tab's column); fillers not after a tab are dropped. `firstColumn` is the
// column of the first byte (1, unless the bytes continue a line).
std::vector<std::uint8_t> LayOutTabs(std::span<const std::uint8_t> text, std::size_t tabWidth,
                                     std::size_t firstColumn = 1);

// The run of a tab and its fillers that covers `position`.
struct TabRun {
  std::size_t begin;   // index of the 09h
  std::size_t length;  // the 09h and its fillers
};
std::optional<TabRun> TabRunAt(std::span<const std::uint8_t> text, std::size_t position);

// The text with the tab that covers `position` turned into as many spaces as
// it took columns; unchanged when no tab covers it.
std::vector<std::uint8_t> TabToSpaces(std::span<const std::uint8_t> text, std::size_t position);

}  // namespace zek
