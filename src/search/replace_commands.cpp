// SHIFT FIND and SHIFT ADDTNL OPTIONS: find and replace, a number of
// times, asking before each replacement if the user wants to be asked.
#include "search/replace_commands.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "console/attributes.h"
#include "console/break_watch.h"
#include "console/control_strings.h"
#include "display/line_view.h"
#include "display/message_area.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/screen_image.h"
#include "display/status_line.h"
#include "edit/open_line.h"
#include "edit/tab_edits.h"
#include "search/find.h"
#include "search/replace_text.h"
#include "search/search_entry.h"
#include "search/search_state.h"
#include "text/columns.h"
#include "text/document.h"
#include "text/store_escapes.h"

namespace zek {
namespace {

constexpr char kConfirmQuestion[] = "\x1b[1mConfirm every time (default=$";
constexpr char kOkToReplace[] = "\x1b[1mO.K. to replace?\x1b[0m$";
constexpr char kCountExpired[] =
    "\x1b[1mWARNING:\x1b[0m The string was not found before the count expired.$";
constexpr char kLineTooLong[] =
    "\x1b[1mSORRY!\x1b[0m The replacement would make the line too long.$";

// The largest count a replace takes; more digits mean as many as that.
constexpr std::uint32_t kMostReplaces = 65535;

// The work of one pass besides its search, as steps of a BreakWatch: the
// line rebuilt, the screen brought up to date, a fraction of a millisecond;
// so the keyboard is looked at every few milliseconds.
constexpr std::uint64_t kStepsPerPass = BreakWatch::kStepsPerLook / 16;

// The count typed, at most 65535; 0 for none.
std::uint32_t ReplaceCount(const CountField& field) {
  std::uint32_t value = 0;
  for (const char digit : field) {
    if (digit < '0' || digit > '9') break;
    value = std::min<std::uint32_t>(value * 10 + static_cast<std::uint32_t>(digit - '0'),
                                    kMostReplaces);
  }
  return value;
}

// What the two replaces differ in.
struct ReplaceKind {
  bool wild;
  SearchText& replacement;
  bool& backward;
  bool& confirm;
  CountField& count;
};

enum class Decision { kReplace, kSkip, kCancel };

// The match at the cursor highlighted (never beyond the last column) and the
// question asked, when confirmation is on.
Decision ConfirmReplace(Document& document, Screen& screen, bool confirm, std::uint32_t length) {
  if (!confirm) return Decision::kReplace;
  Console& c = screen.console;
  // Remembered while the question waits, so that a resize shows it again.
  screen.matchEmphasized = length;
  EmphasizeMatch(document, screen, length);
  OpenMessageArea(screen);
  c.PutString(kOkToReplace);
  const Answer answer = AskYesNo(screen);
  screen.matchEmphasized = 0;
  c.ResetTextAttributes();
  // The block's cells are shown as a block again.
  HighlightBlock(document, screen);
  CloseMessageArea(document, screen);
  if (answer == Answer::kYes) return Decision::kReplace;
  if (answer == Answer::kCancelled) return Decision::kCancel;
  return Decision::kSkip;
}

void RebuildTextAreaAfterHelp(Document& document, Screen& screen, SearchState& search) {
  if (!search.helpShown) return;
  screen.console.MoveCursor(screen.textRows(), screen.textColumns());
  screen.console.PutString(vt::kEraseToCursor);
  Redisplay(document, screen);
}

void RunReplace(Document& document, Screen& screen, SearchState& search, const ReplaceKind& kind) {
  Console& c = screen.console;
  SearchState& s = search;
  ClearMessageRow(screen);
  DrawPrompt(screen, PromptKind::kSearch, kind.backward);
  SearchText& searched = kind.wild ? s.pattern : s.findText;
  searched.fill(0);
  const EntryResult entry = kind.wild ? ReadPattern(screen, search, searched)
                                      : ReadSearchString(screen, PromptKind::kSearch, searched,
                                                         kind.backward, document.form.encoding);
  if (entry.cancelled || entry.length == 0) {
    searched.fill(0);
    EndWithoutSearch(document, screen, search);
    return;
  }
  ChangePrompt(screen, PromptText(PromptKind::kReplacement, kind.backward));
  kind.replacement.fill(0);
  const EntryResult replacement = ReadSearchString(
      screen, PromptKind::kReplacement, kind.replacement, kind.backward, document.form.encoding);
  if (replacement.cancelled) {
    kind.replacement.fill(0);
    EndWithoutSearch(document, screen, search);
    return;
  }
  ChangePrompt(screen, kCountPrompt);
  if (ReadCount(screen, kind.count) == CountEntry::kCancelled) {
    EndWithoutSearch(document, screen, search);
    return;
  }
  ClearMessageRow(screen);
  const std::uint32_t count = ReplaceCount(kind.count);
  if (count == 0) {
    EndWithoutSearch(document, screen, search);
    return;
  }
  c.PutChar(vt::kCarriageReturn);
  c.PutString(kConfirmQuestion);
  c.PutString(kind.confirm ? "Yes$" : "No$");
  c.PutString(")? $");
  c.PutString(vt::kNormal);
  const Answer answer = AskYesNo(screen);
  if (answer == Answer::kCancelled) {
    EndWithoutSearch(document, screen, search);
    return;
  }
  if (answer == Answer::kYes) kind.confirm = true;
  if (answer == Answer::kNo) kind.confirm = false;

  // The replacement goes into the text in the store's form.
  const std::string stored = EscapeForStore(std::string_view(
      reinterpret_cast<const char*>(kind.replacement.data()), SearchLength(kind.replacement)));
  const std::span<const std::uint8_t> with(reinterpret_cast<const std::uint8_t*>(stored.data()),
                                           stored.size());
  // Many passes take a while: BREAK ends the replace between two of them or
  // in the middle of a search, keeping the replacements made.
  BreakWatch watch(screen.console);
  for (std::uint32_t pass = 0; pass < count; ++pass) {
    if (watch.Worked(kStepsPerPass)) break;
    ClearMessageRow(screen);
    const FindOutcome found = kind.wild ? DoWildFind(document, screen, search, watch)
                                        : DoFind(document, screen, search, watch);
    if (found == FindOutcome::kStopped) break;
    if (found == FindOutcome::kNotFound) {
      ClearMessageRow(screen);
      ShowStatus(document, screen);
      ShowMessageAndWait(document, screen, kCountExpired);
      PlaceCursor(document, screen);
      return;
    }
    const std::uint32_t length = s.matchLength;
    const Decision decision = ConfirmReplace(document, screen, kind.confirm, length);
    if (decision == Decision::kCancel) {
      ClearMessageRow(screen);
      RebuildTextAreaAfterHelp(document, screen, search);
      ShowStatus(document, screen);
      s.helpShown = false;
      PlaceCursor(document, screen);
      return;
    }
    if (decision == Decision::kSkip) continue;
    if (ReplaceAtCursor(document, length, with) == ReplaceOutcome::kTooLong) {
      ClearMessageRow(screen);
      ShowStatus(document, screen);
      ShowMessageAndWait(document, screen, kLineTooLong);
      return;
    }
    // The cursor behind a replacement may stand beyond the view: typing
    // must find it inside.
    if (FitViewToCursor(document, screen)) Redisplay(document, screen);
    PlaceCursor(document, screen);
    CheckCapacity(document);
  }
  ClearMessageRow(screen);
  ShowStatus(document, screen);
  Redisplay(document, screen);
  PlaceCursor(document, screen);
}

}  // namespace

void FindReplace(Document& document, Screen& screen, SearchState& search) {
  SearchState& s = search;
  RunReplace(document, screen, search,
             {false, s.replaceText, s.findBackward, s.confirmReplace, s.findCount});
}

void WildReplace(Document& document, Screen& screen, SearchState& search) {
  SearchState& s = search;
  RunReplace(document, screen, search,
             {true, s.wildReplaceText, s.wildBackward, s.wildConfirm, s.wildCount});
}

}  // namespace zek
