#pragma once
// What the search and replace commands keep between commands: the strings
// last entered, the directions, the confirmation settings, and the state of
// the search at work.
#include <array>
#include <cstddef>
#include <cstdint>

#include "display/count_entry.h"
#include "text/edit_state.h"

namespace zek {

// Every string holds up to 200 bytes and a terminating zero.
inline constexpr std::size_t kSearchCapacity = 200;
using SearchText = std::array<std::uint8_t, kSearchCapacity + 1>;

// The length of a string up to its terminating zero.
std::size_t SearchLength(const SearchText& text);

struct SearchState {
  SearchText findText{};         // the plain search string
  SearchText replaceText{};      // the plain replacement; may be empty
  bool findBackward = false;     // direction of FIND, CTRL FIND and SHIFT FIND
  SearchText pattern{};          // the wild-card pattern, encoded (search/pattern.h)
  SearchText wildReplaceText{};  // the wild-card replacement; may be empty
  bool wildBackward = false;     // direction of the three wild-card commands
  bool wildConfirm = true;       // the wild-card replace asks before each replacement
  bool confirmReplace = true;    // the plain replace asks before each replacement
  // 0 while a plain search runs, 1 while a wild-card one does.
  std::uint8_t searchMode = 0;
  // What the match at the cursor covers: stored bytes, a line end one.
  std::uint32_t matchLength = 0;
  // The wild-card help screen stands over the text area in this command.
  bool helpShown = false;
  // The line a search has reached.
  LineNumber searchLine = 1;
  // The replace counts, each entered into its own field.
  CountField findCount{};
  CountField wildCount{};
};

}  // namespace zek
