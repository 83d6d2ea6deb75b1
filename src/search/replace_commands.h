#pragma once
// The replace commands: SHIFT FIND and SHIFT ADDTNL OPTIONS.
namespace zek {

struct Document;
struct Screen;
struct SearchState;

void FindReplace(Document& document, Screen& screen, SearchState& search);
void WildReplace(Document& document, Screen& screen, SearchState& search);

}  // namespace zek
