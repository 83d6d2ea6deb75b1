#pragma once
// DO PRINT SCREEN: the block's text to the printer. It closes the DO prompt
// itself.
namespace zek {

struct Document;
struct Screen;
struct MacroTable;
class Platform;

void PrintBlock(Document& document, Screen& screen, MacroTable& macros, Platform& platform);

}  // namespace zek
