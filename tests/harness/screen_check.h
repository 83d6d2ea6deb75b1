#pragma once
// What the text area should show, worked out from the records alone (the
// open line's text taken from the record and the line tail), to compare with
// what the editor drew step by step.
#include <optional>
#include <string>
#include <vector>

#include "app/editor.h"
#include "harness/records.h"

namespace zek::testing {

// The text rows as the records say they should look (UTF-8, trailing blanks
// trimmed).
std::vector<std::string> ExpectedTextRows(const Editor& editor);

// The first difference between the drawn text area and the expected one.
//
// When the screen's top line is the window's first record and the seam with
// the before file cuts it, the records hold only the part after the cut, and
// the row may rightly show more: it was drawn whole before a spill cut it,
// and a spill does not redraw, while a redisplay since shows the part. So
// that row may show its line from any cut at or before the records' own
// (the beginning read from the before file), never from a later one: that
// would be a part since joined to its beginning and not drawn again.
std::optional<std::string> TextAreaMismatch(Editor& editor);

// Whether every line the text area shows is in memory, the top one perhaps
// only as the part the seam leaves (the screen's top line is reached from
// the cursor's without leaving the window, and the rows below end at the
// file's end or are all filled), so that the check above applies.
bool ScreenLinesInMemory(const Editor& editor);

// Whether the text area, drawn key by key, looks as a fresh redisplay of
// the same state draws it (a blank and a space alike): the first cell that
// differs. Only while every line shown is in memory and no line is open (a
// redisplay then shows just what the records say); the redisplay changes
// nothing else then. With `kGlyphsAndRenditions` each cell's rendition (the
// block's reverse cells) is compared too.
enum class FreshCompare { kGlyphs, kGlyphsAndRenditions };
std::optional<std::string> FreshRedisplayMismatch(
    Editor& editor, FreshCompare compare = FreshCompare::kGlyphsAndRenditions);

}  // namespace zek::testing
