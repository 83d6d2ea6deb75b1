#pragma once
// Screens kept in files under tests/help/golden/: each of the 24 rows as
// "NN|text" (trailing blanks dropped), and for a row whose cells are not all
// in normal rendition a line "NN:" with one letter a cell (b bold, r reverse,
// R reverse bold, u bold underlined, ? anything else; a blank for normal).
// ZEK_UPDATE_GOLDEN=1 writes the files anew from what the editor shows.
#include <string>

#include "harness/harness.h"

namespace zek::testing {

std::string ScreenDump(const Harness& h);

// Empty when the screen equals the golden file `name`; otherwise what
// differs, for the failure message.
std::string CompareWithGolden(const Harness& h, const std::string& name);

}  // namespace zek::testing
