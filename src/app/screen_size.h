#pragma once
// The screen's size: chosen at start-up from the host's and ZEKSIZE, and
// changed when the host's changes, the screen then drawn again at once.
#include <optional>

#include "console/screen_geometry.h"

namespace zek {

struct Editor;
class Platform;
struct Screen;

// ZEKSIZE=WxH as the environment gives it; nothing for a missing or
// unusable value, which is ignored like those of the other settings.
std::optional<ScreenGeometry> SizeAsked(const Platform& platform);

// The screen for a host of `rows` and `columns` (at least 80 x 24): the
// host's size, or no more than ZEKSIZE asks for in either direction; the
// text area takes every column of it.
ScreenGeometry ScreenForHost(const Screen& screen, int rows, int columns);

// The screen at another size, drawn again before the next key: the text
// area's rows from the records with the cursor's line kept on them (or, while
// a fixed screen stands over the text area, that screen as it stands), the
// rule, and the status row as it stood, a prompt with the cursor in it.
void ShowAtSize(Editor& editor, ScreenGeometry geometry);

}  // namespace zek
