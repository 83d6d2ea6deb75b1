#pragma once
// SHIFT HELP: the notice screen, a few words about the program and how to
// support it, over the text area until a key is pressed.
#include <string_view>

namespace zek {

struct Document;
struct Screen;

// The notice's body: lines broken by 85h (NEL), each from column 1, so
// they begin with the indent that puts them under the title. It shows a
// dollar sign, which goes out on its own.
extern const std::string_view kNoticeBody;

void NoticeScreen(Document& document, Screen& screen);

}  // namespace zek
