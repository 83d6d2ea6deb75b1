// The text of a large file, edited through the window and the temporary
// files, against a plain model of the same text: random typing and moving
// through the key harness, the same edits applied to the model, and the saved
// file compared with the model byte for byte. Some runs are Linux text files:
// LF line ends, tabs and UTF-8 characters, one column each but a tab, which
// takes the columns up to its stop.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "display/redisplay.h"
#include "files/disk_form.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "harness/screen_check.h"
#include "harness/temp_file_bytes.h"
#include "harness/text_model.h"
#include "text/columns.h"
#include "text/line_store.h"
#include "text/store_escapes.h"

namespace zek::testing {
namespace {

// A text file of mixed line lengths with the given line ends, no tabs and
// no Ctrl-Z.
std::string GenerateFile(std::mt19937& random, std::size_t size, bool finalLineEnd,
                         const std::string& lineEnd) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ0123456789 .,;:-()";
  std::string out;
  while (out.size() < size) {
    int kind = static_cast<int>(random() % 20);
    std::size_t length = kind < 3    ? 0
                         : kind < 11 ? 1 + random() % 60
                         : kind < 18 ? 60 + random() % 200
                                     : 1000 + random() % 6000;
    for (std::size_t i = 0; i < length; ++i) out += kChars[random() % (sizeof kChars - 1)];
    out += lineEnd;
  }
  if (!finalLineEnd) out.resize(out.size() - lineEnd.size());
  return out;
}

// UTF-8 characters, in and out of the terminal's 8-bit set.
const char* const kUtf8Characters[] = {
    "\xC3\xA9",          // é
    "\xC3\xBC",          // ü
    "\xC3\x9F",          // ß
    "\xE2\x80\x94",      // em dash
    "\xE2\x80\x9C",      // left double quotation mark
    "\xE2\x80\x9D",      // right double quotation mark
    "\xE2\x82\xAC",      // euro sign
    "\xF0\x9F\x98\x80",  // grinning face
    "\xD1\x85",          // Cyrillic kha, stored D1h C1h
    // Bytes the store keeps in its escapes, and 85h alone: in a UTF-8 text
    // each a byte of no character.
    "\x00",
    "\x01",
    "\x02",
    "\x03",
    "\xFF",
    "\xFE",
    "\xC1",
    "\x85",
};

// An LF file of mixed line lengths with tabs at line starts and inside the
// lines, and UTF-8 text (its first character from 80h makes it so).
std::string GenerateLinuxFile(std::mt19937& random, std::size_t size, bool finalLineEnd) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789 .,;:-()";
  std::string out = "\xC3\xA9 ";
  while (out.size() < size) {
    int kind = static_cast<int>(random() % 20);
    std::size_t length = kind < 3    ? 0
                         : kind < 11 ? 1 + random() % 60
                         : kind < 18 ? 60 + random() % 200
                                     : 1000 + random() % 3000;
    const std::size_t indent = random() % 3 == 0 ? random() % 3 : 0;
    out.append(indent, '\t');
    for (std::size_t i = 0; i < length; ++i) {
      const int what = static_cast<int>(random() % 40);
      if (what == 0) {
        out += '\t';
      } else if (what < 4) {
        out += kUtf8Characters[random() % std::size(kUtf8Characters)];
      } else {
        out += kChars[random() % (sizeof kChars - 1)];
      }
    }
    out += '\n';
  }
  if (!finalLineEnd) out.resize(out.size() - 1);
  return out;
}

// The editor's line as the model's cells: each character of the stored
// bytes one cell, as saving writes it.
ModelLine EditorCells(const Editor& editor, Offset record) {
  const std::string line = LineText(editor, record);
  const ByteMode mode = ByteModeOf(editor.form);
  ModelLine cells;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t next = NextBoundary(line, at, mode);
    cells.push_back(UnescapeFromStore(std::string_view(line).substr(at, next - at)));
    at = next;
  }
  return cells;
}

// The cursor's place as the model counts it: the characters before it, from 1.
int CharacterColumn(const Editor& editor) {
  const std::string line = LineText(editor, editor.edit.curLine);
  const std::size_t offset = editor.edit.curCol - kTextStart;
  int characters = 1;
  std::size_t at = 0;
  for (; at < offset && at < line.size(); ++characters) {
    at = NextBoundary(line, at, ByteModeOf(editor.form));
  }
  // Past the text (a line being filled) a byte a character.
  return characters + static_cast<int>(offset > at ? offset - at : 0);
}

std::string Shown(const ModelLine& line) {
  std::string out;
  for (const Cell& cell : line) out += cell;
  return out.substr(0, 160);
}

// A block from the cursor's line to one of the next few in memory, its marks
// set directly (as the SELECT keys would).
void DefineBlockNearCursor(Harness& h, std::mt19937& random) {
  Editor& ed = h.editor();
  if (ed.edit.lineOpen) return;
  const TextSegment& text = ed.text;
  auto lineEnd = [&](Offset line) { return static_cast<Offset>(text.lineEnd(line) - line); };
  const Offset begin = ed.edit.curLine;
  Offset end = begin;
  for (int n = static_cast<int>(random() % 4); n > 0 && IsNextRecord(text.nextLink(end)); --n) {
    end = text.nextLink(end);
  }
  BlockMarks& b = ed.block;
  b.blockBeginLine = begin;
  b.blockBeginCol = static_cast<Offset>(kTextStart + random() % (lineEnd(begin) - kTextStart + 1));
  b.blockEndLine = end;
  const Offset from = end == begin ? b.blockBeginCol : kTextStart;
  b.blockEndCol = static_cast<Offset>(from + random() % (lineEnd(end) - from + 1));
  b.blockBegun = b.blockEnded = true;
  HighlightBlock(ed, ed);
  PlaceCursor(ed, ed);
}

// A block that has to leave memory is un-defined; the warning waits for a
// key, which it is given.
void AnswerBlockWarning(Harness& h) {
  if (h.Row(22).find("Press any key to continue.") != std::string::npos &&
      h.Row(10).find("The block has been un-defined.") != std::string::npos) {
    h.Key("SPACE");
  }
}

// A mark that lies outside its line (the chain check has found its record).
std::optional<std::string> MarksOutsideTheirLines(const Editor& e) {
  const BlockMarks& b = e.block;
  auto outside = [&](bool set, Offset line, Offset col) {
    if (!set || col == kMarkInTail) return false;
    const bool open = e.edit.lineOpen && line == e.edit.curLine;
    return col < kTextStart || (!open && col > static_cast<Offset>(e.text.lineEnd(line) - line));
  };
  if (outside(b.blockBegun, b.blockBeginLine, b.blockBeginCol))
    return "begin mark outside its line";
  if (outside(b.blockEnded, b.blockEndLine, b.blockEndCol)) return "end mark outside its line";
  return std::nullopt;
}

struct ModelRun {
  unsigned seed;
  std::size_t size;
  int keys;
  const char* lineEnd = "\r\n";
  // An LF file with tabs and UTF-8 text, under this name (which chooses
  // the tab width), rather than plain ASCII.
  const char* linuxFileName = nullptr;
  // The terminal's size, columns and rows.
  int columns = 80;
  int rows = 24;
  // Opened with the rest of the file left unread until keys need it (no
  // background reading): the first save reads it all.
  bool lazy = false;
  friend void PrintTo(const ModelRun& run, std::ostream* out) {
    *out << "seed " << run.seed << ", " << run.size << " bytes, " << run.keys << " keys, "
         << (std::string(run.lineEnd) == "\n" ? "LF" : "CR LF");
    if (run.linuxFileName != nullptr) *out << ", tabs and UTF-8 in " << run.linuxFileName;
    if (run.columns != 80 || run.rows != 24) *out << ", at " << run.columns << "x" << run.rows;
    if (run.lazy) *out << ", the rest read on the way";
  }
};

class LargeFileModel : public ::testing::TestWithParam<ModelRun> {};

TEST_P(LargeFileModel, SavedFileEqualsTheModel) {
  const ModelRun run = GetParam();
  std::mt19937 random(run.seed);
  const bool linuxFile = run.linuxFileName != nullptr;
  const std::string fileName = linuxFile ? run.linuxFileName : "big.txt";
  const std::string backupName = fileName.substr(0, fileName.find('.')) + ".BAK";
  const std::string original = linuxFile
                                   ? GenerateLinuxFile(random, run.size, run.seed % 2 == 0)
                                   : GenerateFile(random, run.size, run.seed % 2 == 0, run.lineEnd);

  Harness h(run.lazy ? std::map<std::string, std::string>{{"ZEK_TEST_NO_BACKGROUND", "1"}}
                     : std::map<std::string, std::string>{});
  h.HostSize(run.columns, run.rows);
  h.Open(fileName, original);
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  // Typing's tab width: the one loading chose, else 8.
  const TabWidth& width = h.editor().settings.tabWidth;
  TextModel model = TextModel::FromFile(original, linuxFile ? "\n" : run.lineEnd,
                                        width.isSet() ? width.width() : 8);

  // ZEK_MODEL_TRACE=N prints the editing state after every key from step N on.
  const char* trace = std::getenv("ZEK_MODEL_TRACE");
  std::string previousSave = original;
  std::string history;
  auto where = [&](int step) {
    std::ostringstream out;
    out << "seed " << run.seed << ", step " << step << ", last keys:" << history;
    return out.str();
  };

  // One erase three quarters through, in turn by seed: none, F4, CTRL F4,
  // SHIFT F4.
  struct Erase {
    const char* key;
    void (TextModel::*edit)();
  };
  static const Erase kErases[] = {{"F4", &TextModel::EraseToEnd},
                                  {"CTRL F4", &TextModel::EraseFromTop},
                                  {"SHIFT F4", &TextModel::EraseAll}};
  const int eraseStep = run.seed % 4 == 0 ? -1 : run.keys * 3 / 4;
  // Half the runs keep a block defined near the cursor, so that the marks
  // meet the deleting keys.
  const bool blocks = run.seed % 2 == 1;

  for (int step = 0; step < run.keys; ++step) {
    if (blocks && step % 100 == 0) {
      DefineBlockNearCursor(h, random);
      history += " [block]";
    }
    // Characters beyond ASCII are typed as several stored bytes, which this
    // model's one cell per stored byte cannot follow: the random-key test
    // and the typing tests type them.
    const int pick = static_cast<int>(random() % 100);
    const EditState& e = h.editor().edit;
    bool edits = false;
    std::string name;
    if (step == eraseStep) {
      const Erase& erase = kErases[run.seed % 4 - 1];
      name = erase.key;
      h.Key(name);
      (model.*erase.edit)();
      edits = true;
    } else if (pick < 40) {
      char c = static_cast<char>('a' + random() % 26);
      name = std::string(1, c);
      h.Code(KeyCode::Character(static_cast<unsigned char>(c)));
      model.Type(c);
      edits = true;
    } else if (pick < 47) {
      name = "RETURN";
      h.Key(name);
      model.Return();
      edits = true;
    } else if (pick < 50) {
      name = "TAB";
      h.Key(name);
      model.Tab();
      edits = true;
    } else if (pick < 52 && !linuxFile) {
      // Typing over a character of several bytes is typing's own step,
      // still to come: the UTF-8 texts are typed into in insert mode.
      name = "INSERT";
      h.Key(name);
      model.insert = !model.insert;
    } else if (pick < 52) {
      name = "LEFT";
      h.Key(name);
    } else if (pick < 65) {
      struct Deleting {
        const char* key;
        void (TextModel::*edit)();
      };
      static const Deleting kDeleting[] = {
          {"DEL", &TextModel::DeleteBack},
          {"DEL", &TextModel::DeleteBack},
          {"DEL", &TextModel::DeleteBack},
          {"REMOVE", &TextModel::RemoveChar},
          {"REMOVE", &TextModel::RemoveChar},
          {"REMOVE", &TextModel::RemoveChar},
          {"CTRL REMOVE", &TextModel::RemoveWord},
          {"SHIFT REMOVE", &TextModel::RemoveLine},
          {"CTRL COMPOSE", &TextModel::TransposeChars},
          {"SHIFT COMPOSE", &TextModel::TransposeLines},
      };
      const Deleting& d = kDeleting[random() % std::size(kDeleting)];
      name = d.key;
      h.Key(name);
      (model.*d.edit)();
      edits = true;
    } else if (pick < 67) {
      // Go to a line chosen at random.
      int target = 1 + static_cast<int>(random() % model.lines.size());
      name = "RESUME " + std::to_string(target);
      h.Key("RESUME").Type(std::to_string(target)).Key("RETURN");
    } else {
      static const char* const kMoves[] = {"UP",
                                           "DOWN",
                                           "LEFT",
                                           "RIGHT",
                                           "UP",
                                           "DOWN",
                                           "LEFT",
                                           "RIGHT",
                                           "CTRL UP",
                                           "CTRL DOWN",
                                           "PREV SCREEN",
                                           "NEXT SCREEN",
                                           "SHIFT LEFT",
                                           "SHIFT RIGHT",
                                           "CTRL LEFT",
                                           "CTRL RIGHT",
                                           "SHIFT UP",
                                           "SHIFT DOWN",
                                           "SHIFT PREV SCREEN",
                                           "SHIFT NEXT SCREEN"};
      name = kMoves[random() % std::size(kMoves)];
      h.Key(name);
    }
    h.Checkpoint(AnswerBlockWarning);
    history += " [" + name + "]";
    if (history.size() > 300) history.erase(0, history.size() - 300);
    h.Run();
    if (trace != nullptr && step >= std::atoi(trace)) {
      const Editor& ed = h.editor();
      std::fprintf(
          stderr, "step %d %-20s line %u cur %04x col %u top %04x open %d first %04x last %04x\n",
          step, name.c_str(), ed.edit.lineNumber, ed.edit.curLine, ed.edit.curCol, ed.edit.bufTop,
          ed.edit.lineOpen, FirstRecordInMemory(ed), LastRecordInMemory(ed));
    }
    ASSERT_FALSE(h.ended()) << where(step) << ": " << h.exitMessage();
    if (auto chain = CheckChain(h.editor())) FAIL() << where(step) << ": " << *chain;
    if (auto counts = LineCountViolationAfterKey(h.editor(), step))
      FAIL() << where(step) << ": " << *counts;
    // Where the text's ends are in memory, the lines counted there agree
    // with the line number and with the model.
    const Editor& ed = h.editor();
    if (ed.text.prevLink(FirstRecordInMemory(ed)) == kNoPrev) {
      ASSERT_EQ(LineNumberFromChain(ed), e.lineNumber) << where(step);
    }
    if (ed.text.nextLink(LastRecordInMemory(ed)) == kNoNext) {
      std::size_t below = 0;
      for (Offset l = e.curLine; IsNextRecord(ed.text.nextLink(l)); l = ed.text.nextLink(l)) {
        ++below;
      }
      ASSERT_EQ(e.lineNumber + below, model.lines.size()) << where(step);
    }
    if (auto marks = MarksOutsideTheirLines(h.editor())) FAIL() << where(step) << ": " << *marks;
    if (edits) {
      ASSERT_EQ(e.lineNumber, model.line + 1) << where(step);
      ASSERT_EQ(CharacterColumn(h.editor()), model.col) << where(step);
    } else {
      model.line = static_cast<int>(e.lineNumber) - 1;
      model.col = CharacterColumn(h.editor());
      ASSERT_LT(model.line, static_cast<int>(model.lines.size())) << where(step);
      ASSERT_LE(model.col - 1, static_cast<int>(model.lines[model.line].size())) << where(step);
    }
    // The cursor's line is whole in memory and holds the model's text, column
    // for column.
    const ModelLine cells = EditorCells(h.editor(), e.curLine);
    ASSERT_TRUE(cells == model.lines[model.line])
        << where(step) << "\n editor: " << Shown(cells)
        << "\n model:  " << Shown(model.lines[model.line]);

    if (step % 1000 == 999 || step + 1 == run.keys) {
      h.Key("EXIT").Run();
      ASSERT_FALSE(h.ended()) << where(step);
      const std::string saved = h.ReadFile(fileName);
      const std::string expected = model.FileForm();
      if (saved != expected) {
        std::size_t at = 0;
        while (at < saved.size() && at < expected.size() && saved[at] == expected[at]) ++at;
        const std::size_t from = at < 40 ? 0 : at - 40;
        FAIL() << where(step) << ": the saved file (" << saved.size()
               << " bytes) differs from the model (" << expected.size() << " bytes) at byte " << at
               << "\n saved: " << ::testing::PrintToString(saved.substr(from, 80))
               << "\n model: " << ::testing::PrintToString(expected.substr(from, 80));
      }
      ASSERT_TRUE(h.ReadFile(backupName) == previousSave)
          << where(step) << ": the backup is not the previous version";
      previousSave = saved;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, LargeFileModel,
    ::testing::Values(ModelRun{1, 200'000, 3000}, ModelRun{2, 700'000, 3000},
                      ModelRun{3, 2'000'000, 2000}, ModelRun{4, 300'000, 4000},
                      ModelRun{5, 300'000, 3000, "\n"}, ModelRun{6, 700'000, 3000, "\n"},
                      ModelRun{7, 300'000, 3000, "\n", "big.txt"},
                      ModelRun{8, 700'000, 3000, "\n", "big.c"},
                      // The same walks on a larger screen.
                      ModelRun{9, 700'000, 3000, "\n", "big.c", 132, 43},
                      ModelRun{10, 300'000, 3000, "\r\n", nullptr, 200, 60},
                      // The rest of the file read as the keys need it.
                      ModelRun{11, 700'000, 3000, "\r\n", nullptr, 80, 24, true},
                      ModelRun{12, 2'000'000, 2000, "\n", "big.c", 80, 24, true}),
    [](const auto& info) { return "seed" + std::to_string(info.param.seed); });

}  // namespace
}  // namespace zek::testing
