// FIND and ADDTNL OPTIONS alone and with CTRL: ask for a string or a
// pattern and find it, or find the last one again.
#include "search/find_commands.h"

#include "console/break_watch.h"
#include "console/control_strings.h"
#include "display/screen.h"
#include "display/status_line.h"
#include "search/find.h"
#include "search/search_entry.h"
#include "search/search_state.h"
#include "text/document.h"

namespace zek {
namespace {

// A search through a large text takes a while: BREAK stops it, the cursor
// staying where it was.
void Search(Document& document, Screen& screen, SearchState& search, bool wild) {
  BreakWatch watch(screen.console);
  if (wild) {
    DoWildFind(document, screen, search, watch);
  } else {
    DoFind(document, screen, search, watch);
  }
}

}  // namespace

void FindString(Document& document, Screen& screen, SearchState& search) {
  Console& c = screen.console;
  SearchState& s = search;
  ClearMessageRow(screen);
  // A long string wraps while it is typed.
  c.PutString(vt::kWrapOn);
  DrawPrompt(screen, PromptKind::kSearch, s.findBackward);
  s.findText.fill(0);
  const EntryResult entry = ReadSearchString(screen, PromptKind::kSearch, s.findText,
                                             s.findBackward, document.form.encoding);
  c.PutString(vt::kWrapOff);
  if (entry.cancelled || entry.length == 0) {
    // A cancelled string is no string to find again.
    s.findText.fill(0);
    EndWithoutSearch(document, screen, search);
    return;
  }
  ClearMessageRow(screen);
  ShowStatus(document, screen);
  Search(document, screen, search, false);
}

void FindAgain(Document& document, Screen& screen, SearchState& search) {
  if (SearchLength(search.findText) == 0) return;
  Search(document, screen, search, false);
}

void WildFind(Document& document, Screen& screen, SearchState& search) {
  Console& c = screen.console;
  SearchState& s = search;
  ClearMessageRow(screen);
  c.PutString(vt::kWrapOn);
  DrawPrompt(screen, PromptKind::kSearch, s.wildBackward);
  s.pattern.fill(0);
  const EntryResult entry = ReadPattern(screen, search, s.pattern);
  c.PutString(vt::kWrapOff);
  if (entry.cancelled || entry.length == 0) {
    s.pattern.fill(0);
    EndWithoutSearch(document, screen, search);
    return;
  }
  ClearMessageRow(screen);
  ShowStatus(document, screen);
  Search(document, screen, search, true);
}

void WildFindAgain(Document& document, Screen& screen, SearchState& search) {
  if (SearchLength(search.pattern) == 0) return;
  Search(document, screen, search, true);
}

}  // namespace zek
