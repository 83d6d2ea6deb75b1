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
//
// With bit 3 of the set-up byte the input is a recipe instead (RecipeRun):
// a few bytes build a text of up to 160 KB from pieces of chosen kinds (line
// lengths, LF or CR LF, tabs, UTF-8, 8-bit bytes, lines longer than the
// window, a Ctrl-Z), and the bytes after them are keys pressed on it:
// typing, deleting, moves, jumps, going to a line, erasing, saving. Mutations
// then reach texts past the window without writing them out byte by byte.
// The chain stays sound, the line counts agree with the temporary files, and
// where a plain model can follow the keys (one line end, valid UTF-8 the
// editor keeps, no overlong line, no Ctrl-Z) every save writes the model's
// text; a text only moved through saves as the converters make it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "files/form_support.h"
#include "harness/harness.h"
#include "harness/temp_file_bytes.h"
#include "harness/text_model.h"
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

// The tab width no longer shapes what is stored: a tab is one byte.
Reference ConvertersAlone(const std::string& file) {
  const testing::Loaded loaded = testing::LoadBytes(file);
  return {testing::SaveStream(loaded.stream, loaded.form), loaded.warnings.any()};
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

// --- Recipes -------------------------------------------------------------
//
// After the set-up byte: the number of pieces (1 to 16, from the low four
// bits of the next byte), each piece three bytes (kind, length, count), then
// one byte per key. A piece is 1 + 2 * count lines of one kind, each of up to
// `length` bytes; bit 3 of the kind gives them CR LF line ends instead of
// LF. The text stops growing at kRecipeLimit, which keeps a run short.
constexpr std::size_t kPieceBytes = 3;
constexpr std::size_t kRecipeLimit = 160'000;
constexpr std::size_t kMostKeys = 48;
// The chain is checked after every few keys (its walk over the window costs
// more than most keys), after every save and after the last key.
constexpr std::size_t kChainCheckEvery = 4;

enum class PieceKind : std::uint8_t {
  kPlain,      // letters and spaces, words for the word keys
  kTabs,       // tabs at the start and among the words
  kUtf8,       // characters of two to four bytes among the letters
  kEightBit,   // bytes 80h to FFh that are no UTF-8
  kEmpty,      // empty lines
  kLongLine,   // one line longer than the window
  kCtrlZ,      // the end of the text: what follows is not read
  kStaggered,  // lengths growing by `length` bytes a line
};

const char* const kUtf8Characters[] = {"\xC3\xA9", "\xC3\x9F", "\xE2\x80\x94", "\xE2\x82\xAC",
                                       "\xF0\x9F\x98\x80"};

// A cheap stream of numbers, so that a piece's text follows from its bytes.
struct Lcg {
  std::uint32_t state;
  std::uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

struct Recipe {
  std::string file;
  std::string lineEnd;   // the one line end of every piece; empty when mixed
  bool modelled = true;  // a plain model can follow the keys on this text
};

void AppendWords(std::string& file, Lcg& lcg, std::size_t length, PieceKind kind) {
  for (std::size_t c = 0; c < length; ++c) {
    const std::uint32_t r = lcg.Next();
    if (kind == PieceKind::kTabs && r % 11 == 0) {
      file += '\t';
    } else if (kind == PieceKind::kUtf8 && r % 7 == 0) {
      file += kUtf8Characters[(r >> 4) % std::size(kUtf8Characters)];
    } else if (kind == PieceKind::kEightBit && r % 5 == 0) {
      file += static_cast<char>(0x80 + (r >> 4) % 0x80);
    } else {
      file += r % 5 == 0 ? ' ' : static_cast<char>('a' + (r >> 4) % 26);
    }
  }
}

Recipe BuildRecipe(std::span<const std::uint8_t> pieces) {
  Recipe recipe;
  std::optional<std::string> lineEnd;
  for (std::size_t at = 0; at + kPieceBytes <= pieces.size(); at += kPieceBytes) {
    if (recipe.file.size() >= kRecipeLimit) break;
    const auto kind = static_cast<PieceKind>(pieces[at] & 7);
    const std::string end = (pieces[at] & 8) != 0 ? "\r\n" : "\n";
    const std::size_t length = pieces[at + 1];
    const std::size_t lines = 1 + std::size_t{pieces[at + 2]} * 2;
    Lcg lcg{static_cast<std::uint32_t>(pieces[at] | pieces[at + 1] << 8 | pieces[at + 2] << 16)};
    if (!lineEnd) lineEnd = end;
    if (*lineEnd != end) recipe.modelled = false;
    switch (kind) {
      case PieceKind::kLongLine:
        // Past the window (64 KB): a line that cannot be in memory whole.
        AppendWords(recipe.file, lcg, 0x10000 + length * 64 + pieces[at + 2], kind);
        recipe.file += end;
        recipe.modelled = false;
        continue;
      case PieceKind::kCtrlZ:
        recipe.file += '\x1a';
        AppendWords(recipe.file, lcg, length, PieceKind::kPlain);
        recipe.modelled = false;
        continue;
      // The model counts a character a cursor step by the byte: the text
      // must be one byte a character for it.
      case PieceKind::kEightBit:
      case PieceKind::kUtf8: recipe.modelled = false; break;
      default: break;
    }
    for (std::size_t n = 0; n < lines && recipe.file.size() < kRecipeLimit; ++n) {
      const std::size_t size = kind == PieceKind::kEmpty       ? 0
                               : kind == PieceKind::kStaggered ? (n * length) % 300
                                                               : lcg.Next() % (length + 1);
      AppendWords(recipe.file, lcg, size, kind);
      recipe.file += end;
    }
  }
  recipe.lineEnd = lineEnd.value_or("\r\n");
  // An empty file has no line end of its own to keep.
  if (recipe.file.empty()) recipe.modelled = false;
  return recipe;
}

// What a key does, to the editor and to the model.
enum class KeyKind { kType, kReturn, kTab, kEdit, kInsertMode, kMove, kGoToLine, kErase, kSave };

struct RecipeKey {
  const char* name;
  KeyKind kind;
  void (testing::TextModel::*edit)() = nullptr;
};

using testing::TextModel;
constexpr RecipeKey kRecipeKeys[] = {
    {"a", KeyKind::kType},
    {"RETURN", KeyKind::kReturn},
    {"TAB", KeyKind::kTab},
    {"DEL", KeyKind::kEdit, &TextModel::DeleteBack},
    {"REMOVE", KeyKind::kEdit, &TextModel::RemoveChar},
    {"CTRL REMOVE", KeyKind::kEdit, &TextModel::RemoveWord},
    {"SHIFT REMOVE", KeyKind::kEdit, &TextModel::RemoveLine},
    {"CTRL COMPOSE", KeyKind::kEdit, &TextModel::TransposeChars},
    {"SHIFT COMPOSE", KeyKind::kEdit, &TextModel::TransposeLines},
    {"INSERT", KeyKind::kInsertMode},
    {"UP", KeyKind::kMove},
    {"DOWN", KeyKind::kMove},
    {"LEFT", KeyKind::kMove},
    {"RIGHT", KeyKind::kMove},
    {"SHIFT LEFT", KeyKind::kMove},
    {"SHIFT RIGHT", KeyKind::kMove},
    {"CTRL LEFT", KeyKind::kMove},
    {"CTRL RIGHT", KeyKind::kMove},
    {"CTRL UP", KeyKind::kMove},
    {"CTRL DOWN", KeyKind::kMove},
    {"PREV SCREEN", KeyKind::kMove},
    {"NEXT SCREEN", KeyKind::kMove},
    {"SHIFT PREV SCREEN", KeyKind::kMove},
    {"SHIFT NEXT SCREEN", KeyKind::kMove},
    {"RESUME", KeyKind::kGoToLine},
    {"F4", KeyKind::kErase, &TextModel::EraseToEnd},
    {"CTRL F4", KeyKind::kErase, &TextModel::EraseFromTop},
    {"EXIT", KeyKind::kSave},
};

// A command that tells the user something waits for a key: it gets one, and
// the model, which knows of no such message, stops following.
struct Waits {
  bool answered = false;
};
void AnswerWait(testing::Harness& h, Waits& waits) {
  if (h.RowTrimmed(22).find("Press any key to continue.") == std::string::npos) return;
  waits.answered = true;
  h.Key("SPACE");
}

std::string FirstDifference(const std::string& saved, const std::string& expected) {
  std::size_t at = 0;
  while (at < saved.size() && at < expected.size() && saved[at] == expected[at]) ++at;
  return "saved " + std::to_string(saved.size()) + " bytes, " + std::to_string(expected.size()) +
         " expected; first difference at byte " + std::to_string(at);
}

void CheckCountsOf(testing::Harness& h, const std::string& when) {
  if (auto wrong = testing::LineCountMismatch(h.editor()))
    Fail("line counts " + when + ": " + *wrong);
}

void RecipeRun(const NameChoice& choice, std::span<const std::uint8_t> input) {
  if (input.empty()) return;
  const std::size_t pieceCount = 1 + (input[0] & 15);
  input = input.subspan(1);
  const std::size_t recipeBytes = std::min(input.size(), pieceCount * kPieceBytes);
  const Recipe recipe = BuildRecipe(input.first(recipeBytes));
  const auto keys =
      input.subspan(recipeBytes).first(std::min(kMostKeys, input.size() - recipeBytes));

  std::map<std::string, std::string> env;
  if (choice.zektab != nullptr) env["ZEKTAB"] = choice.zektab;
  testing::Harness h(env);
  h.WriteFile(choice.name, recipe.file);
  h.Start(choice.name);
  if (h.ended()) Fail("loading ended the program: " + h.exitMessage());
  CheckChainOf(h, "after loading");
  CheckCountsOf(h, "after loading");
  const bool warned = h.editor().lossOnLoad;

  TextModel model;
  bool modelled = recipe.modelled && !warned;
  if (modelled) model = TextModel::FromFile(recipe.file, recipe.lineEnd, choice.tab_width);
  bool edited = false;
  Waits waits;
  for (std::size_t step = 0; step < keys.size(); ++step) {
    const RecipeKey& key = kRecipeKeys[keys[step] % std::size(kRecipeKeys)];
    const std::string where = "key " + std::to_string(step) + " (" + key.name + ")";
    bool edits = true;
    switch (key.kind) {
      case KeyKind::kType: {
        const char c = static_cast<char>('a' + keys[step] / std::size(kRecipeKeys) % 26);
        h.Code(KeyCode::Character(static_cast<unsigned char>(c)));
        if (modelled) model.Type(c);
        break;
      }
      case KeyKind::kReturn:
        h.Key(key.name);
        if (modelled) model.Return();
        break;
      case KeyKind::kTab:
        h.Key(key.name);
        if (modelled) model.Tab();
        break;
      case KeyKind::kEdit:
      case KeyKind::kErase:
        h.Key(key.name);
        if (modelled) (model.*key.edit)();
        break;
      case KeyKind::kInsertMode:
        h.Key(key.name);
        model.insert = !model.insert;
        edits = false;
        break;
      case KeyKind::kMove:
        h.Key(key.name);
        edits = false;
        break;
      case KeyKind::kGoToLine: {
        // A line number from the key byte, somewhere in the text.
        const std::size_t lines = modelled ? model.lines.size() : 1 + recipe.file.size() / 40;
        const std::string number = std::to_string(1 + (keys[step] * 7919u) % lines);
        h.Key("RESUME").Type(number).Key("RETURN");
        edits = false;
        break;
      }
      case KeyKind::kSave:
        // Only the first save of a text with unkept bytes asks.
        h.Key("EXIT");
        if (h.editor().lossOnLoad) h.Key("y");
        edits = false;
        break;
    }
    edited = edited || edits;
    h.Checkpoint([&waits](testing::Harness& again) { AnswerWait(again, waits); });
    h.Run();
    if (h.ended()) Fail(where + " ended the program: " + h.exitMessage());
    const bool last = step + 1 == keys.size();
    if (step % kChainCheckEvery == kChainCheckEvery - 1 || key.kind == KeyKind::kSave || last) {
      CheckChainOf(h, where.c_str());
    }
    if (waits.answered) modelled = false;
    const EditState& e = h.editor().edit;
    if (modelled && !edits) {
      // The model follows the editor's moves.
      model.line = static_cast<int>(e.lineNumber) - 1;
      model.col = e.curCol - 3;
      if (model.line >= static_cast<int>(model.lines.size()))
        Fail(where + ": past the model's lines");
    }
    if (key.kind == KeyKind::kSave || last) CheckCountsOf(h, "at " + where);
    if (key.kind == KeyKind::kSave && modelled) {
      const std::string saved = h.ReadFile(choice.name);
      const std::string expected = model.FileForm();
      if (saved != expected)
        Fail(where + ": against the model, " + FirstDifference(saved, expected));
    }
  }
  // Moves alone save the text as the converters make it.
  if (!edited) {
    h.Key("EXIT");
    if (h.editor().lossOnLoad) h.Key("y");
    h.Run();
    if (h.ended()) Fail("saving ended the program: " + h.exitMessage());
    CheckChainOf(h, "after saving");
    const Reference expected = ConvertersAlone(recipe.file);
    const std::string saved = h.ReadFile(choice.name);
    if (saved != expected.saved) Fail("unedited: " + FirstDifference(saved, expected.saved));
  }
}

void Run(std::span<const std::uint8_t> input) {
  if (input.empty()) return;
  const std::uint8_t setup = input[0];
  if ((setup & 8) != 0) {
    RecipeRun(kNameChoices[setup & 3], input.subspan(1));
    return;
  }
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

  const Reference expected = ConvertersAlone(file);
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

// The harness's directories on a memory file system where there is one:
// saving syncs its files, which on a disk costs more than the rest of a run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::getenv("TMPDIR") == nullptr && ::access("/dev/shm", W_OK) == 0) {
    ::setenv("TMPDIR", "/dev/shm", 0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zek::Run(std::span<const std::uint8_t>(data, size));
  return 0;
}
