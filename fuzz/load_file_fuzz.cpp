// Any file, loaded by a fresh editor in a temporary directory and saved
// again. The chain of records is sound after loading and after saving. A
// file that raised no warning saves back byte for byte; one that did warns,
// its save asks (answered Yes), and the saved file is what the converters
// alone make of it: the file in one piece through the load converter, the
// stream in one piece through the save converter.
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

#include "files/form_support.h"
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

// Sizes a file is repeated up to; 0 leaves it as it is. The window holds
// about E000h bytes; beyond, the rest goes to the after file, and walking the
// text spills and pages it. Large files cost much more than small ones, so
// few inputs ask for them.
constexpr std::size_t kRepeatSizes[] = {0, 0, 0, 0, 0, 0,      0,       0,
                                        0, 0, 0, 0, 0, 0xE000, 0x10000, 0x14000};

struct Reference {
  std::string saved;
  bool warned;
};

Reference ConvertersAlone(const std::string& file, std::size_t tabWidth) {
  CharTable table;
  const testing::Loaded loaded = testing::LoadBytes(file, tabWidth, table);
  return {testing::SaveStream(loaded.stream, loaded.form, table), loaded.warnings.any()};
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

  const Reference expected = ConvertersAlone(file, static_cast<std::size_t>(choice.tab_width));
  if (!expected.warned && expected.saved != file) Fail("a file without warning converts otherwise");
  if (h.editor().lossOnLoad != expected.warned) Fail("the warning differs from the converter's");

  if ((setup & 4) != 0) h.Keys({"SHIFT NEXT SCREEN", "SHIFT PREV SCREEN"});
  h.Key("EXIT");
  if (expected.warned) h.Key("y");
  h.Run();
  if (h.ended()) Fail("saving ended the program: " + h.exitMessage());
  CheckChainOf(h, "after saving");

  if (!h.keys().empty()) Fail("the save asked otherwise than the warning says");
  const std::string saved = h.ReadFile(choice.name);
  if (saved != expected.saved) {
    std::size_t at = 0;
    while (at < saved.size() && at < expected.saved.size() && saved[at] == expected.saved[at]) ++at;
    Fail("a file of " + std::to_string(file.size()) + " bytes saved as " +
         std::to_string(saved.size()) + " bytes, " + std::to_string(expected.saved.size()) +
         " expected; first difference at byte " + std::to_string(at));
  }
}

}  // namespace
}  // namespace zek

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zek::Run(std::span<const std::uint8_t>(data, size));
  return 0;
}
