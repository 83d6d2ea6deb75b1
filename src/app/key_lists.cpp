/*
 * Turns a key and its modifier into three printable names: the editor's own, the PC keyboard's and
 * the Alt layer's. The decoder's host names feed the last two, and an empty string stands for a
 * key that has no such name. KeyIndexRows applies all three to each command row for the key index,
 * while UsageText applies them to a short fixed table and lays the results out in columns. Nothing
 * is cached, so both texts are built afresh on each call.
 */
#include "app/key_lists.h"

#include <cctype>
#include <optional>
#include <string_view>

#include "app/editor.h"
#include "console/key_decoder.h"

namespace zek {
namespace {

constexpr Modifier kPlain = Modifier::kPlain;
constexpr Modifier kShift = Modifier::kShift;
constexpr Modifier kCtrl = Modifier::kCtrl;

// The Alt layer with a modifier: Alt with the capital letter is the key with
// SHIFT, Ctrl-Alt with the letter the key with CTRL; the keypad prefix
// Alt-y takes the modifier the same way. A name without a letter ("Alt-5")
// has no modified form.
std::optional<std::string> ModifiedAltName(std::string_view name, Modifier modifier) {
  constexpr std::string_view kAlt = "Alt-";
  if (modifier == kPlain) return std::string(name);
  if (!name.starts_with(kAlt)) return std::nullopt;
  const std::string_view rest = name.substr(kAlt.size());
  // The letter must stand alone or be followed by a space: "Alt-x" and "Alt-y then 5" pass, but a
  // longer word after "Alt-" does not. The cast matters because std::islower is undefined for
  // negative char values.
  const bool letter = !rest.empty() && std::islower(static_cast<unsigned char>(rest[0])) &&
                      (rest.size() == 1 || rest[1] == ' ');
  if (!letter) return std::nullopt;
  if (modifier == kCtrl) return "Ctrl-" + std::string(name);
  std::string shifted(name);
  shifted[kAlt.size()] = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
  return shifted;
}

constexpr std::string_view ModifierPrefix(Modifier modifier, std::string_view shift,
                                          std::string_view ctrl) {
  return modifier == kShift ? shift : modifier == kCtrl ? ctrl : std::string_view();
}

// The keys `zek --help` names, in the order a newcomer meets them. A DO
// command is its two keys; `does` stands in for the help page's text where
// that would read oddly out of the editor.
struct FirstKey {
  KeyCode key;
  Modifier modifier;
  // UsageText takes a row as a two-key command only when this is a function key, which the default
  // must not be.
  KeyCode then = KeyCode();  // the second key after DO, or none
  std::string_view does = {};
};

// Rows print in this order. A row that needs its own text but no second key passes KeyCode() to
// get past `then`.
constexpr FirstKey kFirstKeys[] = {
    {key::kExit, kPlain},
    {key::kExit, kShift},
    {key::kCancel, kPlain},
    {key::kCancel, kShift},
    {key::kCancel, kCtrl},
    {key::kFind, kPlain},
    {key::kFind, kShift},
    {key::kResume, kPlain},
    {key::kSelect, kPlain},
    {key::kSelect, kCtrl},
    {key::kDo, kPlain, key::kInsert, "Copy the block to the cursor."},
    {key::kRemove, kShift},
    {key::kHelp, kPlain, KeyCode(), "Say what the next key does."},
    {key::kHelp, kCtrl},
};

// Two keys pressed one after the other.
std::string Then(std::string first, const std::string& second) {
  // Half a sequence would mislead, so one missing name blanks the whole cell.
  if (first.empty() || second.empty()) return {};
  return first + " then " + second;
}

std::string PadTo(std::string text, std::size_t width) {
  // Pads but never cuts: a text of 20 in a width of 16 keeps its length, still gets its one space,
  // and pushes the later columns right.
  if (text.size() < width) text.resize(width, ' ');
  return text + ' ';
}

std::string UsageLine(std::string_view pc, std::string_view alt, std::string_view key,
                      std::string_view does) {
  std::string line = "  " + PadTo(std::string(pc), 16) + PadTo(std::string(alt), 16) +
                     PadTo(std::string(key), 12) + std::string(does);
  // Removes the padding left by empty last columns. On an all-blank line the search gives npos,
  // and npos + 1 wraps to 0, so everything is erased.
  line.erase(line.find_last_not_of(' ') + 1);
  return line + "\n";
}

}  // namespace

std::string EditorKeyName(KeyCode key, Modifier modifier) {
  return std::string(ModifierPrefix(modifier, "SHIFT ", "CTRL ")) + std::string(KeyName(key));
}

std::string PcKeyName(KeyCode key, Modifier modifier) {
  const HostKeyNames names = HostKeysFor(key);
  // front() on an empty list is undefined, so this test has to come first.
  if (names.pc.empty()) return {};
  return std::string(ModifierPrefix(modifier, "Shift-", "Ctrl-")) + names.pc.front();
}

std::string AltKeyName(KeyCode key, Modifier modifier) {
  for (const std::string& name : HostKeysFor(key).alt) {
    // The first name that can take the modifier wins. With "Alt-5" before "Alt-y then 5", plain
    // gives "Alt-5", while SHIFT passes over it and gives "Alt-Y then 5".
    if (auto modified = ModifiedAltName(name, modifier)) return *modified;
  }
  return {};
}

std::vector<KeyIndexRow> KeyIndexRows(std::span<const CommandRow> rows) {
  std::vector<KeyIndexRow> index;
  index.reserve(rows.size());
  for (const CommandRow& row : rows) {
    index.push_back(KeyIndexRow{
        .key = EditorKeyName(row.key, row.modifier),
        .pcKey = PcKeyName(row.key, row.modifier),
        .altKey = AltKeyName(row.key, row.modifier),
        .help = std::string(row.help),
    });
  }
  return index;
}

void KeyIndexCommand(Editor& editor) { ShowKeyIndex(editor, editor, KeyIndexRows(CommandRows())); }

std::string UsageText() {
  std::string text =
      "Usage: zek [FILE]\n"
      "       zek --help | -h | --version\n"
      "A full-screen text editor for terminals; every command is on a function key.\n"
      "\n"
      "The keys to begin with (hold Shift or Ctrl as shown):\n";
  // The headings go through UsageLine too, so they stay aligned if the widths change.
  text += UsageLine("PC key", "Alt key", "Editor key", "What it does");
  for (const FirstKey& k : kFirstKeys) {
    const bool two = k.then.isFunction();
    const std::string_view does =
        k.does.empty() ? IndexHelpText(HelpText(k.key, k.modifier)) : k.does;
    text += UsageLine(two ? Then(PcKeyName(k.key, k.modifier), PcKeyName(k.then, kPlain))
                          : PcKeyName(k.key, k.modifier),
                      two ? Then(AltKeyName(k.key, k.modifier), AltKeyName(k.then, kPlain))
                          : AltKeyName(k.key, k.modifier),
                      two ? EditorKeyName(k.key, k.modifier) + " " + EditorKeyName(k.then, kPlain)
                          : EditorKeyName(k.key, k.modifier),
                      does);
  }
  text +=
      "CTRL HELP lists every key on a few screens, with its PC and Alt keys.\n"
      "Unsaved changes are kept for recovery: after a crash, zek FILE offers them back.\n"
      "\n"
      "Options:\n"
      "  -h, --help     show this text and exit\n"
      "  --version      show the version and exit\n"
      "  --             end the options: a FILE after it may begin with '-'\n"
      "Any other argument beginning with '-' is refused as an unknown option;\n"
      "a file whose name begins with '-' is reached as ./-name or after '--'.\n"
      "\n"
      "Read more in README.md and in `man zek`.\n";
  return text;
}

}  // namespace zek
