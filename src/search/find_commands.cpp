// FIND and ADDTNL OPTIONS alone and with CTRL: ask for a string or a
// pattern and find it, or find the last one again.
#include "search/find_commands.h"

#include "console/break_watch.h"
#include "console/control_strings.h"
#include "display/status_line.h"
#include "editor/editor.h"
#include "search/find.h"
#include "search/search_entry.h"

namespace zek {
namespace {

// A search through a large text takes a while: BREAK stops it, the cursor
// staying where it was.
void Search(Editor& editor, bool wild) {
  BreakWatch watch(editor.console);
  if (wild) {
    DoWildFind(editor, watch);
  } else {
    DoFind(editor, watch);
  }
}

}  // namespace

void FindString(Editor& editor) {
  Console& c = editor.console;
  SearchState& s = editor.search;
  ClearMessageRow(editor);
  // A long string wraps while it is typed.
  c.PutString(vt::kWrapOn);
  DrawPrompt(editor, PromptKind::kSearch, s.findBackward);
  s.findText.fill(0);
  const EntryResult entry =
      ReadSearchString(editor, PromptKind::kSearch, s.findText, s.findBackward);
  c.PutString(vt::kWrapOff);
  if (entry.cancelled || entry.length == 0) {
    // A cancelled string is no string to find again.
    s.findText.fill(0);
    EndWithoutSearch(editor);
    return;
  }
  ClearMessageRow(editor);
  ShowStatus(editor, editor);
  Search(editor, false);
}

void FindAgain(Editor& editor) {
  if (SearchLength(editor.search.findText) == 0) return;
  Search(editor, false);
}

void WildFind(Editor& editor) {
  Console& c = editor.console;
  SearchState& s = editor.search;
  ClearMessageRow(editor);
  c.PutString(vt::kWrapOn);
  DrawPrompt(editor, PromptKind::kSearch, s.wildBackward);
  s.pattern.fill(0);
  const EntryResult entry = ReadPattern(editor, s.pattern);
  c.PutString(vt::kWrapOff);
  if (entry.cancelled || entry.length == 0) {
    s.pattern.fill(0);
    EndWithoutSearch(editor);
    return;
  }
  ClearMessageRow(editor);
  ShowStatus(editor, editor);
  Search(editor, true);
}

void WildFindAgain(Editor& editor) {
  if (SearchLength(editor.search.pattern) == 0) return;
  Search(editor, true);
}

}  // namespace zek
