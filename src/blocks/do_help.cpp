// DO HELP: the page that lists the keys after DO.
#include "blocks/do_help.h"

#include "console/control_strings.h"
#include "display/message_area.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/screen_image.h"
#include "display/status_line.h"
#include "text/document.h"

namespace zek {
namespace {

// 85h breaks the lines, each key's name and text stand at tab stops.
constexpr char kDoHelpText[] =
    "After \x1b[1mDO\x1b[0m Press any of the following:\x85\x85"
    "\x09\x1b[1mHELP\x09\x09\x1b[0mPrint this screen.\x85\x85"
    "\x09\x1b[1mFIND\x09\x09\x1b[0mGo to start of block.\x85\x85"
    "\x09\x1b[1mINSERT HERE\x09\x1b[0mCopy block to cursor location.\x85\x85"
    "\x09\x1b[1mREMOVE\x09\x09\x1b[0mDelete entire block.\x85\x85"
    "\x09\x1b[1mPRINT SCREEN\x09\x1b[0mPrint the block.\x85\x85"
    "\x09\x1b[1mPF1,PF2,PF3,PF4\x09\x1b[0mSave the block in disk buffer 1, 2, 3 or 4.\x85\x85"
    "\x09\x1b[1mAnything else\x09\x1b[0mCancel the DO command.$";

constexpr char kPressAnyKey[] = "\x1b[1mPress any key to continue.\x1b[0m$";

}  // namespace

// Paints the help page over the text, waits for one key, then repaints from the document, since
// nothing of the covered rows is kept here.
void ShowDoHelp(Document& document, Screen& screen) {
  Console& c = screen.console;
  CloseMessageArea(document, screen);
  c.PutString(vt::kNormal);
  // The erase runs from the top left to the cursor, so the cursor goes to the last text cell
  // first.
  c.MoveCursor(screen.textRows(), screen.textColumns());
  c.PutString(vt::kEraseToCursor);
  screen.textAreaCovered = true;
  c.MoveCursor(3, 5);
  c.PutString(kDoHelpText);
  c.MoveCursor(kPressAnyKeyRow, kPressAnyKeyColumn);
  c.PutString(kPressAnyKey);
  // The key only ends the wait; its value is dropped and runs no command.
  ReadKey(screen);
  c.PutString(vt::kEraseToCursor);
  Redisplay(document, screen);
  PlaceCursor(document, screen);
  // kNormal and the page's own resets switched reverse off; it comes back on for a block marked in
  // reverse.
  if (document.block.reverseOn) c.PutString(vt::kReverse);
}

}  // namespace zek
