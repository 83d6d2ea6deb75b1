#include "search/wild_help.h"

#include <string>

#include "console/control_strings.h"
#include "core/editor.h"

namespace zek {
namespace {

struct HelpEntry {
  const char* sequence;
  const char* meaning;
};

// The two sequences that begin without a space are the longer ones; they
// take one tab less before them.
constexpr HelpEntry kEntries[] = {
    {" <Select> X", "Accept any character as a match."},
    {" <Select> <ESC>", "Accept any non-alphanumeric character."},
    {" <Select> A", "Accept any alphabetic character."},
    {" <Select> 1", "Accept any digit."},
    {" <Select> ~", "Accept any extended character."},
    {" <Select> N", "Accept any alphanumeric character."},
    {"<Select> <Space>", "Accept any string of spaces and/or tabs."},
    {" <Select> L", "Accept any lower-case alphabetic character."},
    {" <Select> U", "Accept any upper-case alphabetic character."},
    {"<Select> <Select> x", "Accept anything except \"x\"."},
};

}  // namespace

void ShowWildCardHelp(Editor& editor) {
  Console& c = editor.console;
  c.PutString(vt::kSaveCursor);
  c.MoveCursor(22, 80);
  c.PutString(vt::kEraseToCursor);
  c.MoveCursor(1, 5);
  std::string screen = "\x1b[1mWild Card Commands:";
  for (const HelpEntry& entry : kEntries) {
    screen += "\x85\x85";
    screen += entry.sequence[0] == ' ' ? "\t\t" : "\t";
    screen += "\x1b[1m";
    screen += entry.sequence;
    screen += "\x1b[0m\t";
    screen += entry.meaning;
  }
  c.PutBytes(screen);
  c.PutString(vt::kRestoreCursor);
}

}  // namespace zek
