#include "app/undo_steps.h"

#include <algorithm>
#include <string_view>

#include "app/command_table.h"

namespace zek {
namespace {

struct ReachRow {
  std::string_view function;
  ChangeReach reach;
};

// The commands of the command table that change the text, by the name of
// the function they run, with the lines they may change; every other
// command leaves the text alone. A command whose lines are more than a
// change keeps runs unfollowed: if it changes the text, the history goes;
// but the erases and the insertions are kept as bulk changes then.
constexpr ReachRow kReachRows[] = {
    {"RemoveChar", ChangeReach::kLocal},
    {"RemoveLine", ChangeReach::kLocal},
    {"RemoveWord", ChangeReach::kLocal},
    {"TransposeChars", ChangeReach::kLocal},
    {"TransposeLines", ChangeReach::kLocal},
    {"ComposeCharacter", ChangeReach::kLocal},
    {"TypeKeypad<chr::kReturn>", ChangeReach::kLocal},
    {"EraseToEnd", ChangeReach::kToEnd},
    {"EraseFromTop", ChangeReach::kFromTop},
    {"EraseAll", ChangeReach::kEraseAll},
    {"FindReplace", ChangeReach::kReported},
    {"WildReplace", ChangeReach::kReported},
    {"DoCommand", ChangeReach::kBlock},
    {"InsertFileCommand", ChangeReach::kInsert},
    {"InsertBufferCommand", ChangeReach::kInsert},
    {"UndoChange", ChangeReach::kUndo},
    {"RedoChange", ChangeReach::kRedo},
};

}  // namespace

bool CommandMayWait(KeyCode key) {
  constexpr std::string_view kWaiting[] = {"PrintScreen", "PrintFile", "ShellEscape", "DoCommand"};
  if (!key.isFunction()) return false;
  const CommandRow* row = FindCommandRow(key.bare(), ModifierOf(key.withoutStates()));
  return row != nullptr &&
         std::find(std::begin(kWaiting), std::end(kWaiting), row->function) != std::end(kWaiting);
}

ChangeReach ReachOf(KeyCode key) {
  if (!key.isFunction()) {
    // RETURN is a step of its own; the other characters join the run.
    return key.low() == chr::kReturn ? ChangeReach::kLocal : ChangeReach::kTyping;
  }
  const CommandRow* row = FindCommandRow(key.bare(), ModifierOf(key.withoutStates()));
  if (row == nullptr) return ChangeReach::kNone;
  if (row->function.starts_with("TypeKeypad<") && row->function != "TypeKeypad<chr::kReturn>") {
    return ChangeReach::kTyping;
  }
  const auto found = std::find_if(std::begin(kReachRows), std::end(kReachRows),
                                  [&](const ReachRow& r) { return r.function == row->function; });
  return found == std::end(kReachRows) ? ChangeReach::kNone : found->reach;
}

}  // namespace zek
