#pragma once
// Finding: where the next match lies (in memory or in the temporary files),
// bringing its line in, and showing it.
#include <cstdint>
#include <optional>

#include "search/pattern.h"
#include "text/edit_state.h"
#include "text/text_segment.h"

namespace zek {

struct Document;
struct Screen;
struct SearchState;
class BreakWatch;

// The plain string of the search state in the store's form, and the
// wild-card pattern, for a text whose bytes from 80h are read in `mode`.
SearchQuery PlainQuery(const SearchState& search, ByteMode mode);
SearchQuery WildQuery(const SearchState& search, ByteMode mode);

struct FoundText {
  LineNumber line = 1;
  std::uint64_t column = 1;  // of the match's first character, from 1
  std::uint32_t chars = 0;   // characters the match covers
  // The positions it covers: stored bytes, a line end one (what a replace
  // takes away).
  std::uint32_t length = 0;
};

// The next match from the cursor in the direction given, in the whole text,
// found without bringing anything in: the records in memory, then the
// temporary files. A forward search begins after the cursor (a plain one
// on the last line of the text at the cursor itself, when it stands on the
// last character); a backward one before it. With a watch, the work is
// counted on it and BREAK stops the search (nothing found, watch.broken()).
std::optional<FoundText> LocateMatch(Document& document, const SearchQuery& query, bool backward,
                                     BreakWatch* watch = nullptr);

// Makes `line` the cursor's line, brought into memory whole, with the
// cursor on `column`; lineNumber follows. False when the line could not be
// reached (the cursor stands where the walk stopped).
bool BringMatchLineIn(Document& document, LineNumber line, std::uint64_t column);

// The cursor's line shown as a found line: on the middle row of the text
// area (row 12 of 22), or higher when fewer lines of the text lie above it; the view the one that
// shows the cursor's column; the text area redrawn.
void ShowMatch(Document& document, Screen& screen);

// The searches of the commands: the busy message, the match brought in and
// shown, or the cursor left where it was, as it is when BREAK stopped the
// search (the work counted on `watch`).
enum class FindOutcome { kFound, kNotFound, kStopped };
FindOutcome DoFind(Document& document, Screen& screen, SearchState& search, BreakWatch& watch);
FindOutcome DoWildFind(Document& document, Screen& screen, SearchState& search, BreakWatch& watch);

}  // namespace zek
