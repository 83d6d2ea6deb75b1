// Any file, loaded by a fresh editor in a temporary directory and saved
// again. The chain of records is sound after loading and after saving, and
// the saved file is what the loading rules make of the file, compared byte
// for byte with a plain conversion written from those rules.
//
// Input: a set-up byte, then the file's bytes. Bits 0-1 of the set-up byte
// choose the name and the environment, and so the tab width; bit 2 walks to
// the end of the text and back before saving, so that every seam of the
// window is crossed; bits 4-7 choose a size that the file is repeated up to,
// which takes some files past the window and its temporary files.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "harness/harness.h"
#include "text/line_store.h"

namespace zek {
namespace {

struct NameChoice {
  const char* name;
  const char* zektab;  // nullptr: not set
  int tab_width;
};
constexpr NameChoice kNameChoices[] = {
    {"NOTES.TXT", nullptr, 8},
    {"PROG.C", nullptr, 4},
    {"NOTES.TXT", "4", 4},
    {"unit.pas", "8", 8},
};

// Sizes a file is repeated up to; 0 leaves it as it is.
// Sizes a file is repeated up to; 0 leaves it as it is. The window holds
// about E000h bytes; beyond, the rest goes to the after file, and walking the
// text spills and pages it. Large files cost much more than small ones, so
// few inputs ask for them.
constexpr std::size_t kRepeatSizes[] = {0, 0, 0, 0, 0, 0,      0,       0,
                                        0, 0, 0, 0, 0, 0xE000, 0x10000, 0x14000};

// The positions of the extended set that read as spaces, besides DEL and the
// C1 controls.
constexpr std::uint8_t kEmptyPositions[] = {0xA4, 0xA6, 0xAC, 0xAD, 0xAE, 0xAF, 0xB4,
                                            0xB8, 0xBE, 0xD0, 0xDE, 0xF0, 0xFE, 0xFF};

bool ReadsAsSpace(std::uint8_t b) {
  if (b >= 0x7F && b <= 0x9F) return true;
  for (std::uint8_t empty : kEmptyPositions) {
    if (b == empty) return true;
  }
  // The control bytes the line store keeps, the line end and the tab aside.
  return b < 0x20 && b != 0x08 && b != 0x0A && b != 0x0C && b != 0x1B && b != 0x09 && b != 0x0D &&
         b != 0x1A;
}

// The file as saving writes it: CR LF for each CR (whose next byte is
// dropped, whatever it is), spaces to the next tab stop for a tab, a space
// for each byte that reads as one, nothing from a Ctrl-Z on, and one Ctrl-Z
// at the end.
std::string SavedForm(std::string_view file, int tab_width) {
  std::string out;
  int column = 1;
  for (std::size_t i = 0; i < file.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(file[i]);
    if (b == 0x1A) break;
    if (b == 0x0D) {
      out += "\r\n";
      column = 1;
      ++i;
    } else if (b == 0x09) {
      const int spaces = tab_width - (column - 1) % tab_width;
      out.append(static_cast<std::size_t>(spaces), ' ');
      column += spaces;
    } else {
      out += ReadsAsSpace(b) ? ' ' : static_cast<char>(b);
      ++column;
    }
  }
  return out + '\x1a';
}

std::string Repeated(std::string_view body, std::size_t size) {
  std::string file(body);
  while (!body.empty() && file.size() < size) file += body;
  return file;
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "loading and saving: %s\n", what.c_str());
  std::abort();
}

void CheckChainOf(testing::Harness& h, const char* when) {
  if (auto fault = CheckChain(h.editor())) Fail(std::string("chain ") + when + ": " + *fault);
}

void Run(std::span<const std::uint8_t> input) {
  if (input.empty()) return;
  const std::uint8_t setup = input[0];
  const NameChoice& choice = kNameChoices[setup & 3];
  const std::string file =
      Repeated(std::string_view(reinterpret_cast<const char*>(input.data() + 1), input.size() - 1),
               kRepeatSizes[setup >> 4]);

  std::map<std::string, std::string> env;
  if (choice.zektab != nullptr) env["ZEKTAB"] = choice.zektab;
  testing::Harness h(env);
  h.WriteFile(choice.name, file);
  h.Start(choice.name);
  if (h.ended()) Fail("loading ended the program: " + h.exitMessage());
  CheckChainOf(h, "after loading");

  if ((setup & 4) != 0) h.Keys({"SHIFT NEXT SCREEN", "SHIFT PREV SCREEN"});
  h.Key("EXIT").Run();
  if (h.ended()) Fail("saving ended the program: " + h.exitMessage());
  CheckChainOf(h, "after saving");

  const std::string saved = h.ReadFile(choice.name);
  const std::string expected = SavedForm(file, choice.tab_width);
  if (saved != expected) {
    std::size_t at = 0;
    while (at < saved.size() && at < expected.size() && saved[at] == expected[at]) ++at;
    Fail("a file of " + std::to_string(file.size()) + " bytes saved as " +
         std::to_string(saved.size()) + " bytes, " + std::to_string(expected.size()) +
         " expected; first difference at byte " + std::to_string(at));
  }
}

}  // namespace
}  // namespace zek

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zek::Run(std::span<const std::uint8_t>(data, size));
  return 0;
}
