#include "search/wild_help.h"

#include <iterator>
#include <string>

#include "console/control_strings.h"
#include "display/screen.h"
#include "display/screen_image.h"

namespace zek {
namespace {

// Title on row 1, then a line every second row, 3 to 21: the sequences
// from column 17 (those that begin without a space, the longer ones, from
// column 9), the meanings from column 33. The line end, the one class that
// finds no room in that rhythm, takes row 22, directly below the last.
constexpr WildHelpEntry kEntries[] = {
    {" <Select> X", "Accept any character as a match."},
    {" <Select> -", "Accept any non-alphanumeric character."},
    {" <Select> A", "Accept any alphabetic character."},
    {" <Select> 1", "Accept any digit."},
    {" <Select> ~", "Accept any extended character."},
    {" <Select> N", "Accept any alphanumeric character."},
    {"<Select> <Space>", "Accept any string of spaces and/or tabs."},
    {" <Select> L", "Accept any lower-case alphabetic character."},
    {" <Select> U", "Accept any upper-case alphabetic character."},
    {"<Select> <Select> x", "Accept anything except \"x\"."},
    {"<Select> <Return>", "Accept any line end."},
};
constexpr std::size_t kEntriesInRhythm = 10;

}  // namespace

std::span<const WildHelpEntry> WildCardHelpEntries() { return kEntries; }

void ShowWildCardHelp(Screen& screen) {
  Console& c = screen.console;
  c.PutString(vt::kSaveCursor);
  c.MoveCursor(screen.textRows(), screen.textColumns());
  c.PutString(vt::kEraseToCursor);
  screen.textAreaCovered = true;
  c.MoveCursor(1, 5);
  std::string page = "\x1b[1mWild Card Commands:";
  for (std::size_t i = 0; i < std::size(kEntries); ++i) {
    const WildHelpEntry& entry = kEntries[i];
    page += i < kEntriesInRhythm ? "\x85\x85" : "\x85";
    page += entry.sequence[0] == ' ' ? "\t\t" : "\t";
    page += "\x1b[1m";
    page += entry.sequence;
    page += "\x1b[0m\t";
    page += entry.meaning;
  }
  c.PutBytes(page);
  c.PutString(vt::kRestoreCursor);
}

}  // namespace zek
