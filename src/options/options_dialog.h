#pragma once
// SHIFT MAIN SCREEN: a dialog over the text area that shows auto-indent, the
// keeping of the buffer files, the page pause and the tab width, and asks
// for each in turn. Only this run's settings change; nothing is written.
namespace zek {

struct Document;
struct Screen;

void OptionsDialog(Document& document, Screen& screen);

}  // namespace zek
