/*
 * Draws a fixed notice over the text area, waits for one key, drops it and has the text painted
 * again.
 */
#include "help/notice_screen.h"

#include "console/control_strings.h"
#include "display/screen.h"
#include "help/info_screen.h"
#include "text/document.h"

namespace zek {

const std::string_view kNoticeBody =
    "    Thank you for using ZEK.\x85"
    "\x85"
    "    If it saves you time, please think of giving $20 to the project that\x85"
    "    keeps it going. Nothing is required: the editor works just the same\x85"
    "    without it.\x85"
    "\x85"
    "    Comments, faults found and wishes are welcome too: write to the\x85"
    "    project itself, where you found this editor.";

void NoticeScreen(Document& document, Screen& screen) {
  Console& c = screen.console;
  // The notice has its own renditions, whatever the block's is.
  c.PutString(vt::kNormal);
  ClearTextArea(screen);
  PutTextAt(screen, 3, 5, "\x1b[1m*** Please Read This ***\x1b[0m$");
  // From the title on row 3 the two controls lead to row 5, column 1; the body's seven breaks then
  // end it on row 12.
  c.PutChar(vt::kNextLine);
  c.PutChar(vt::kNextLine);
  PutTextShowingDollars(c, kNoticeBody);
  // Drawn last, so that the cursor stands below the notice when RepaintTextArea erases up to it.
  ShowPressAnyKey(screen);
  ReadKey(screen);
  RepaintTextArea(document, screen);
  if (document.block.reverseOn) c.PutString(vt::kReverse);
}

}  // namespace zek
