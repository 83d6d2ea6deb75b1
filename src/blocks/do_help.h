#pragma once
// DO HELP: the page of DO keys, until a key is pressed. It closes the DO
// prompt itself.
namespace zek {

struct Document;
struct Screen;

void ShowDoHelp(Document& document, Screen& screen);

}  // namespace zek
