#pragma once
// Tabs while editing: a stored tab is 09h and fillers up to its stop, one
// byte a column. Typing inside a tab's columns first makes that tab spaces,
// so that the character lands where the user sees it; closing a line lays
// its tabs out again, since text typed before a tab moves its stop.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zek {

struct Document;

// The tab width in force: the one set, else 8.
int TabWidthInForce(const Document& document);

// Whether `fileName` names a make file, whose rules must begin with a tab:
// its own name (after the last "/") is Makefile, makefile or GNUmakefile,
// or ends in ".mk" or ".mak".
bool IsMakeFileName(std::string_view fileName);
// Whether TAB types a tab (as SHIFT TAB does) rather than spaces: in a text
// loaded indented with tabs, and in a make file. The name is looked at each
// time, so a new name given with MAIN SCREEN decides anew.
bool TabKeyTypesTab(const Document& document);

// With the line just opened or open and the cursor on a tab's filler (in overwrite mode on
// any column of a tab), turns that one tab into as many spaces.
void SpaceOutTabAtCursor(Document& document);

// Lays the closed current line's tabs out again, moving the positions on it
// with their bytes; true when the line changed. A line that would grow past
// the room at the top of the segment keeps its tabs as they are. `roomBehind`
// dead bytes after the record end are the line's own (what a deletion gave
// up), so it may grow into them wherever it stands.
bool LayOutCurrentLineTabs(Document& document, std::size_t roomBehind = 0);

// Where the byte at `index` of `before` stands in `after`, the same text
// with its tabs laid out again: a character keeps its place among the
// characters, a filler its place in its tab (at most the tab's last column).
std::size_t LaidOutIndex(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                         std::size_t index);

}  // namespace zek
