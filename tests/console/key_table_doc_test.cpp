// The key table of the documentation (docs/keys.md, and its copy in the
// README) says what the decoder does: for every editor key, the PC keys and
// the Alt keys that give it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/key_code.h"
#include "console/key_decoder.h"

namespace zek {
namespace {

using Row = std::vector<std::string>;

std::string Join(const std::vector<std::string>& names) {
  if (names.empty()) return "—";
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : " or ") + name;
  return text;
}

std::vector<Row> DecoderTable() {
  std::vector<Row> rows;
  for (const FunctionKey& k : kFunctionKeys) {
    const HostKeyNames names = HostKeysFor(k.key);
    rows.push_back({std::string(k.name), Join(names.pc), Join(names.alt)});
  }
  return rows;
}

std::string Markdown(const std::vector<Row>& rows) {
  std::string text;
  for (const Row& row : rows) {
    text += "|";
    for (const std::string& cell : row) text += " " + cell + " |";
    text += "\n";
  }
  return text;
}

// The rows of the table whose header begins "| Editor key |", split into
// cells; empty when the file or the table is missing.
std::vector<Row> TableIn(const std::string& path) {
  std::ifstream in(path);
  std::vector<Row> rows;
  std::string line;
  bool inTable = false;
  while (std::getline(in, line)) {
    if (!inTable) {
      inTable = line.starts_with("| Editor key |");
      continue;
    }
    if (line.starts_with("|---")) continue;
    if (!line.starts_with("| ") || !line.ends_with(" |")) break;
    Row row;
    std::string_view rest = std::string_view(line).substr(2, line.size() - 4);
    for (;;) {
      const std::size_t bar = rest.find(" | ");
      row.emplace_back(rest.substr(0, bar));
      if (bar == std::string_view::npos) break;
      rest.remove_prefix(bar + 3);
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(KeyTableDoc, DocsKeysAgreesWithTheDecoder) {
  const std::vector<Row> expected = DecoderTable();
  const std::vector<Row> documented = TableIn(ZEK_SOURCE_DIR "/docs/keys.md");
  EXPECT_EQ(Markdown(documented), Markdown(expected)) << "docs/keys.md should hold these rows:\n"
                                                      << Markdown(expected);
}

TEST(KeyTableDoc, ReadmeHoldsTheSameTable) {
  const std::vector<Row> documented = TableIn(ZEK_SOURCE_DIR "/docs/keys.md");
  ASSERT_FALSE(documented.empty());
  EXPECT_EQ(Markdown(TableIn(ZEK_SOURCE_DIR "/README.md")), Markdown(documented));
}

// The names the help pages will show.
TEST(HostKeysFor, NamesThePcAndAltKeysOfAnEditorKey) {
  struct Case {
    KeyCode key;
    std::vector<std::string> pc;
    std::vector<std::string> alt;
  } const cases[] = {
      {key::kExit, {"F10"}, {"Alt-x"}},
      {key::kFind.withShift(), {"Home"}, {"Alt-f"}},  // the modifier plays no part
      {key::kF17, {}, {"Alt-g"}},
      {key::kPF1, {"F1"}, {}},
      {key::Keypad(5), {"keypad 5"}, {"Alt-5", "Alt-y then 5"}},
      {key::kKeypadComma, {}, {"Alt-,", "Alt-y then ,"}},
      {key::kKeypadEnter, {"keypad Enter"}, {"Alt-y then RETURN"}},
      {key::kReturn, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(KeyName(c.key));
    const HostKeyNames names = HostKeysFor(c.key);
    EXPECT_EQ(names.pc, c.pc);
    EXPECT_EQ(names.alt, c.alt);
  }
}

}  // namespace
}  // namespace zek
