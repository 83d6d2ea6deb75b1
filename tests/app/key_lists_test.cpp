// The key index's rows and the keys `zek --help` lists come from the command
// table and the key decoder: every name they give, typed, is the key they
// give it for.
#include "app/key_lists.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/key_decoder.h"

namespace zek {
namespace {

KeyCode WithModifier(KeyCode key, Modifier m) {
  return m == Modifier::kShift ? key.withShift() : m == Modifier::kCtrl ? key.withCtrl() : key;
}

// What a PC key sends under xterm: the tilde keys with their number, the
// others with their final byte (F1 to F4 as SS3 alone, CSI 1 ; m with a
// modifier). Modifier parameter: 2 SHIFT, 5 CTRL.
struct PcSequence {
  const char* name;
  const char* plain;
  const char* modified;  // with "%" for the modifier parameter
};

const PcSequence kPcSequences[] = {
    {"F1", "\x1bOP", "\x1b[1;%P"},          {"F2", "\x1bOQ", "\x1b[1;%Q"},
    {"F3", "\x1bOR", "\x1b[1;%R"},          {"F4", "\x1bOS", "\x1b[1;%S"},
    {"F5", "\x1b[15~", "\x1b[15;%~"},       {"F6", "\x1b[17~", "\x1b[17;%~"},
    {"F7", "\x1b[18~", "\x1b[18;%~"},       {"F8", "\x1b[19~", "\x1b[19;%~"},
    {"F9", "\x1b[20~", "\x1b[20;%~"},       {"F10", "\x1b[21~", "\x1b[21;%~"},
    {"F11", "\x1b[23~", "\x1b[23;%~"},      {"F12", "\x1b[24~", "\x1b[24;%~"},
    {"Home", "\x1b[H", "\x1b[1;%H"},        {"End", "\x1b[F", "\x1b[1;%F"},
    {"Insert", "\x1b[2~", "\x1b[2;%~"},     {"Delete", "\x1b[3~", "\x1b[3;%~"},
    {"Page Up", "\x1b[5~", "\x1b[5;%~"},    {"Page Down", "\x1b[6~", "\x1b[6;%~"},
    {"Up arrow", "\x1b[A", "\x1b[1;%A"},    {"Down arrow", "\x1b[B", "\x1b[1;%B"},
    {"Right arrow", "\x1b[C", "\x1b[1;%C"}, {"Left arrow", "\x1b[D", "\x1b[1;%D"},
    {"keypad 0", "\x1bOp", nullptr},        {"keypad 1", "\x1bOq", nullptr},
    {"keypad 2", "\x1bOr", nullptr},        {"keypad 3", "\x1bOs", nullptr},
    {"keypad 4", "\x1bOt", nullptr},        {"keypad 5", "\x1bOu", nullptr},
    {"keypad 6", "\x1bOv", nullptr},        {"keypad 7", "\x1bOw", nullptr},
    {"keypad 8", "\x1bOx", nullptr},        {"keypad 9", "\x1bOy", nullptr},
    {"keypad -", "\x1bOm", nullptr},        {"keypad .", "\x1bOn", nullptr},
    {"keypad Enter", "\x1bOM", nullptr},
};

// The bytes of a PC key name as the lists write it ("Shift-F10"); empty
// when the name is not one of the table's.
std::string PcBytes(std::string_view name) {
  char parameter = 0;
  for (const auto& [prefix, m] : {std::pair{"Shift-", '2'}, std::pair{"Ctrl-", '5'}}) {
    if (name.starts_with(prefix)) {
      parameter = m;
      name.remove_prefix(std::string_view(prefix).size());
    }
  }
  for (const PcSequence& s : kPcSequences) {
    if (s.name != name) continue;
    if (parameter == 0) return s.plain;
    if (s.modified == nullptr) return {};
    std::string bytes = s.modified;
    bytes[bytes.find('%')] = parameter;
    return bytes;
  }
  return {};
}

// The bytes of an Alt layer name: "Alt-x" is ESC x, "Ctrl-Alt-x" ESC and
// Ctrl-x, "then RETURN" a carriage return.
std::string AltBytes(std::string_view name) {
  std::string bytes;
  const bool ctrl = name.starts_with("Ctrl-");
  if (ctrl) name.remove_prefix(5);
  if (!name.starts_with("Alt-") || name.size() < 5) return {};
  const char letter = name[4];
  bytes = {'\x1b', ctrl ? static_cast<char>(letter & 0x1F) : letter};
  name.remove_prefix(5);
  if (name.starts_with(" then ")) {
    name.remove_prefix(6);
    bytes += name == "RETURN" ? std::string("\r") : std::string(name);
  } else if (!name.empty()) {
    return {};
  }
  return bytes;
}

// The one key the bytes give, or a character code 0 when they give none or
// more.
KeyCode Decoded(const std::string& bytes) {
  KeyDecoder decoder;
  decoder.Feed(bytes);
  decoder.Idle();
  std::vector<KeyEvent> events;
  while (decoder.HasEvent()) events.push_back(decoder.PopEvent());
  if (events.size() != 1 || events[0].kind != KeyEvent::Kind::kKey) return KeyCode();
  return events[0].code.withoutStates();
}

TEST(KeyIndexRows, OneRowForEachBoundPairWithItsNameAndHelp) {
  const std::vector<KeyIndexRow> rows = KeyIndexRows(CommandRows());
  ASSERT_EQ(rows.size(), CommandRows().size());
  std::set<std::string> names;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const CommandRow& command = CommandRows()[i];
    SCOPED_TRACE(rows[i].key);
    EXPECT_TRUE(names.insert(rows[i].key).second) << "listed twice";
    const std::string_view prefix = command.modifier == Modifier::kShift  ? "SHIFT "
                                    : command.modifier == Modifier::kCtrl ? "CTRL "
                                                                          : "";
    EXPECT_EQ(rows[i].key, std::string(prefix) + std::string(KeyName(command.key)));
    EXPECT_EQ(rows[i].help, command.help);
  }
}

// Every PC and Alt key the index names, typed, gives the key and modifier
// of its row; a key that has a PC or an Alt key has it named.
TEST(KeyIndexRows, EveryNamedKeyTypesItsCommand) {
  const std::vector<KeyIndexRow> rows = KeyIndexRows(CommandRows());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const CommandRow& command = CommandRows()[i];
    const KeyCode wanted = WithModifier(command.key, command.modifier);
    SCOPED_TRACE(rows[i].key + " / " + rows[i].pcKey + " / " + rows[i].altKey);
    const HostKeyNames names = HostKeysFor(command.key);
    EXPECT_EQ(rows[i].pcKey.empty(), names.pc.empty());
    if (!rows[i].pcKey.empty()) {
      const std::string bytes = PcBytes(rows[i].pcKey);
      ASSERT_FALSE(bytes.empty()) << "no sequence known for " << rows[i].pcKey;
      EXPECT_EQ(Decoded(bytes), wanted);
      EXPECT_TRUE(rows[i].pcKey.ends_with(names.pc.front()));
    }
    if (command.modifier == Modifier::kPlain) {
      EXPECT_EQ(rows[i].altKey.empty(), names.alt.empty());
    }
    if (!rows[i].altKey.empty()) {
      const std::string bytes = AltBytes(rows[i].altKey);
      ASSERT_FALSE(bytes.empty()) << "not an Alt key: " << rows[i].altKey;
      EXPECT_EQ(Decoded(bytes), wanted);
    }
  }
}

TEST(KeyNames, ModifiersAsThePcAndTheAltLayerTakeThem) {
  struct Case {
    KeyCode key;
    Modifier modifier;
    const char* pc;
    const char* alt;
  } const cases[] = {
      {key::kExit, Modifier::kPlain, "F10", "Alt-x"},
      {key::kExit, Modifier::kShift, "Shift-F10", "Alt-X"},
      {key::kHelp, Modifier::kCtrl, "Ctrl-F11", "Ctrl-Alt-h"},
      {key::kF17, Modifier::kShift, "", "Alt-G"},
      {key::kPF1, Modifier::kCtrl, "Ctrl-F1", ""},
      {key::Keypad(5), Modifier::kPlain, "keypad 5", "Alt-5"},
      // No Alt-Shift-5: the keypad prefix takes the modifier.
      {key::Keypad(5), Modifier::kShift, "Shift-keypad 5", "Alt-Y then 5"},
      {key::kKeypadComma, Modifier::kCtrl, "", "Ctrl-Alt-y then ,"},
      {key::kKeypadEnter, Modifier::kPlain, "keypad Enter", "Alt-y then RETURN"},
      {key::kUp, Modifier::kShift, "Shift-Up arrow", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EditorKeyName(c.key, c.modifier));
    EXPECT_EQ(PcKeyName(c.key, c.modifier), c.pc);
    EXPECT_EQ(AltKeyName(c.key, c.modifier), c.alt);
  }
}

// The lines of the key list in `zek --help`, by their editor key: the PC and
// Alt cells.
std::map<std::string, std::pair<std::string, std::string>> UsageKeys(const std::string& text) {
  std::map<std::string, std::pair<std::string, std::string>> keys;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 37 || !line.starts_with("  ") || line[2] == '-') continue;
    const auto cell = [&](std::size_t from, std::size_t width) {
      std::string s = line.substr(from, width);
      s.erase(s.find_last_not_of(' ') + 1);
      return s;
    };
    keys[cell(36, 12)] = {cell(2, 16), cell(19, 16)};
  }
  return keys;
}

TEST(UsageText, ListsTheFirstKeysWithTheDecodersNames) {
  const std::string text = UsageText();
  EXPECT_TRUE(text.starts_with("Usage: zek [FILE]\n"));
  EXPECT_NE(text.find("README.md"), std::string::npos);
  EXPECT_NE(text.find("man zek"), std::string::npos);
  EXPECT_NE(text.find("-h, --help"), std::string::npos);
  const auto keys = UsageKeys(text);
  struct Case {
    const char* editorKey;
    KeyCode key;
    Modifier modifier;
  } const cases[] = {
      {"EXIT", key::kExit, Modifier::kPlain},            // save
      {"SHIFT EXIT", key::kExit, Modifier::kShift},      // save and quit
      {"CANCEL", key::kCancel, Modifier::kPlain},        // quit without saving
      {"SHIFT CANCEL", key::kCancel, Modifier::kShift},  // undo
      {"CTRL CANCEL", key::kCancel, Modifier::kCtrl},    // redo
      {"FIND", key::kFind, Modifier::kPlain},            // find
      {"SHIFT FIND", key::kFind, Modifier::kShift},      // replace
      {"RESUME", key::kResume, Modifier::kPlain},        // go to a line
      {"SELECT", key::kSelect, Modifier::kPlain},        // block start
      {"CTRL SELECT", key::kSelect, Modifier::kCtrl},    // block end
      {"SHIFT REMOVE", key::kRemove, Modifier::kShift}, {"HELP", key::kHelp, Modifier::kPlain},
      {"CTRL HELP", key::kHelp, Modifier::kCtrl},  // the key index
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.editorKey);
    const auto found = keys.find(c.editorKey);
    ASSERT_NE(found, keys.end()) << text;
    const KeyCode wanted = WithModifier(c.key, c.modifier);
    EXPECT_EQ(Decoded(PcBytes(found->second.first)), wanted) << found->second.first;
    EXPECT_EQ(Decoded(AltBytes(found->second.second)), wanted) << found->second.second;
    EXPECT_TRUE(found->second.first.ends_with(HostKeysFor(c.key).pc.front()));
    // Every listed key does what the command table says it does.
    EXPECT_NE(FindCommandRow(c.key, c.modifier), nullptr);
  }
  // Copying the block is DO, then INSERT.
  const auto copy = keys.find("DO INSERT");
  ASSERT_NE(copy, keys.end()) << text;
  EXPECT_EQ(copy->second.first,
            HostKeysFor(key::kDo).pc.front() + " then " + HostKeysFor(key::kInsert).pc.front());
  EXPECT_EQ(keys.size(), std::size(cases) + 2) << "the header, the keys and nothing else";
}

// The README's table of the everyday keys names the keys `zek --help`
// lists, with the same PC and Alt keys.
TEST(UsageText, TheReadmeListsTheSameKeys) {
  std::ifstream in(ZEK_SOURCE_DIR "/README.md");
  std::map<std::string, std::pair<std::string, std::string>> readme;
  bool inTable = false;
  for (std::string line; std::getline(in, line);) {
    if (!inTable) {
      inTable = line.starts_with("| PC key | Alt key | Editor key |");
      continue;
    }
    if (line.starts_with("|---")) continue;
    if (!line.starts_with("| ")) break;
    std::vector<std::string> cells;
    std::istringstream row(line.substr(2));
    for (std::string cell; std::getline(row, cell, '|');) {
      cell.erase(cell.find_last_not_of(' ') + 1);
      cell.erase(0, cell.find_first_not_of(' '));
      cells.push_back(cell);
    }
    ASSERT_GE(cells.size(), 3u) << line;
    readme[cells[2]] = {cells[0], cells[1]};
  }
  auto listed = UsageKeys(UsageText());
  listed.erase("Editor key");
  EXPECT_EQ(readme, listed);
}

// So does the manual page's: ".BR PC ", " ALT" and then "EDITOR KEY: ...".
TEST(UsageText, TheManualPageListsTheSameKeys) {
  std::ifstream in(ZEK_SOURCE_DIR "/docs/zek.1");
  std::map<std::string, std::pair<std::string, std::string>> page;
  const auto unquoted = [](std::string s) {
    std::erase(s, '"');
    return s;
  };
  bool inSection = false;
  std::pair<std::string, std::string> keys;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(".SH")) inSection = line == ".SH \"EVERYDAY KEYS\"";
    if (!inSection) continue;
    if (line.starts_with(".BR ")) {
      const std::size_t comma = line.find(" \", \" ");
      ASSERT_NE(comma, std::string::npos) << line;
      keys = {unquoted(line.substr(4, comma - 4)), unquoted(line.substr(comma + 6))};
    } else if (!keys.first.empty() && line.find(':') != std::string::npos) {
      page[line.substr(0, line.find(':'))] = keys;
      keys = {};
    }
  }
  auto listed = UsageKeys(UsageText());
  listed.erase("Editor key");
  EXPECT_EQ(page, listed);
}

TEST(UsageText, FitsEightyColumns) {
  std::istringstream in(UsageText());
  for (std::string line; std::getline(in, line);) EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
}  // namespace zek
