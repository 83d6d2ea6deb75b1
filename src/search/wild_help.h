#pragma once
// The wild-card help screen: the SELECT sequences a pattern may hold and
// what each accepts, drawn over the text area while a pattern is typed.
#include <span>

namespace zek {

struct Screen;

// One line of the list: the keys, as the user presses them, and what the
// element they make accepts.
struct WildHelpEntry {
  const char* sequence;
  const char* meaning;
};

// The lines in the order shown; each names keys the pattern entry takes.
std::span<const WildHelpEntry> WildCardHelpEntries();

// Draws the list on rows 1 to 22 and puts the cursor back where it stood;
// it does not wait. The text area is repainted when the command ends.
void ShowWildCardHelp(Screen& screen);

}  // namespace zek
