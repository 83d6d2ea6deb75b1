// Random keys against the invariants: after every key the chain of records is
// consistent, the line counts kept for the temporary files are still trusted,
// give the line number the editor shows and agree with the files' bytes, the
// text area the editor drew step by step equals what the
// records say, the cursor stands where the editing state says, and the line
// number counts the lines above the cursor.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <sstream>

#include "blocks/block_view.h"
#include "console/charsets.h"
#include "console/key_decoder.h"
#include "display/line_view.h"
#include "display/redisplay.h"
#include "edit/page_in_watchdog.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "harness/screen_check.h"
#include "harness/temp_file_bytes.h"
#include "harness/text_builder.h"
#include "text/columns.h"
#include "text/line_store.h"
#include "text/paging.h"
#include "text/store_escapes.h"

namespace zek::testing {
namespace {

const char* const kKeys[] = {
    "RETURN",      "TAB",         "LF",           "SHIFT LF",          "BS",
    "ESC",         "INSERT",      "KEYPAD 7",     "KEYPAD ENTER",      "UP",
    "DOWN",        "LEFT",        "RIGHT",        "SHIFT UP",          "SHIFT DOWN",
    "SHIFT LEFT",  "SHIFT RIGHT", "CTRL UP",      "CTRL DOWN",         "CTRL LEFT",
    "CTRL RIGHT",  "PREV SCREEN", "NEXT SCREEN",  "SHIFT PREV SCREEN", "SHIFT NEXT SCREEN",
    "DEL",         "REMOVE",      "SHIFT REMOVE", "CTRL REMOVE",       "SHIFT TAB",
    "DEL",         "REMOVE",      "CTRL COMPOSE", "SHIFT COMPOSE",     "SHIFT CANCEL",
    "CTRL CANCEL",
};

// The keys of kKeys that type no character: moves, deletions, the
// transposes and RETURN's split.
const char* const kNonTypingKeys[] = {
    "RETURN",      "UP",          "DOWN",        "LEFT",         "RIGHT",         "SHIFT UP",
    "SHIFT DOWN",  "SHIFT LEFT",  "SHIFT RIGHT", "CTRL UP",      "CTRL DOWN",     "CTRL LEFT",
    "CTRL RIGHT",  "PREV SCREEN", "NEXT SCREEN", "DEL",          "REMOVE",        "SHIFT REMOVE",
    "CTRL REMOVE", "DEL",         "REMOVE",      "CTRL COMPOSE", "SHIFT COMPOSE",
};

// Whole visits to the screens over the text area (help pages, the key
// index, the notice, the options dialog keeping the tab width), pressed now
// and then between the keys: the text area is repainted true and the cursor
// put back. They are drawn from a generator of their own, so a seed's keys
// stay the same.
const std::vector<std::string_view> kScreenVisits[] = {
    {"HELP", "a"},
    {"HELP", "FIND", "SHIFT DO", "CTRL PF4", "RETURN"},
    {"SHIFT HELP", "x"},
    {"CTRL HELP", "a", "DO", "BREAK"},
    {"SHIFT MAIN SCREEN", "RETURN", "RETURN", "RETURN", "RETURN", "x"},
    {"SHIFT MAIN SCREEN", "y", "BREAK"},
    {"SHIFT MAIN SCREEN", "n", "RETURN", "RETURN", "RETURN", "MAIN SCREEN", "BREAK"},
};
// The erases, rarer: each leaves little text for the keys after it.
const char* const kErases[] = {"F4", "CTRL F4", "SHIFT F4"};
// Searches and replaces, each pressed as one whole command; a replace that
// runs out of matches waits for a key after its warning (the SPACE).
const std::vector<std::string_view> kSearchCommands[] = {
    {"FIND", "a", "RETURN"},
    {"FIND", "UP", "e", " ", "RETURN"},
    {"CTRL FIND"},
    {"ADDTNL OPTIONS", "SELECT", "A", "SELECT", "SPACE", "RETURN"},
    {"ADDTNL OPTIONS", "UP", "SELECT", "RETURN", "RETURN"},
    {"CTRL ADDTNL OPTIONS"},
    {"SHIFT FIND", "a", "RETURN", "x", "y", "RETURN", "3", "RETURN", "n", "SPACE"},
    {"SHIFT ADDTNL OPTIONS", "SELECT", "RETURN", "RETURN", "RETURN", "2", "RETURN", "n", "SPACE"},
    {"SHIFT ADDTNL OPTIONS", "SELECT", "SPACE", "RETURN", "-", "RETURN", "4", "RETURN", "n",
     "SPACE"},
};

// The block: its marks, and the DO keys that copy and remove it (a DO
// without a block beeps).
const std::vector<std::string_view> kBlockKeys[] = {
    {"SELECT"}, {"CTRL SELECT"}, {"DO", "INSERT HERE"}, {"DO", "REMOVE"}};

// Disk buffer 1: the block added to it and written as it alone, and the
// buffer put in at the cursor. Drawn from a generator of their own, so a
// seed's other keys stay the same; a buffer grown past kBufferBound is
// written anew instead of added to, so that an insertion stays small.
const std::vector<std::string_view> kBufferKeys[] = {
    {"DO", "PF1"}, {"DO", "SHIFT PF1"}, {"CTRL INSERT", "PF1"}};
constexpr std::uintmax_t kBufferBound = 4096;

const std::vector<std::string_view>& PickBufferKeys(Harness& h, std::mt19937& buffers) {
  const auto& keys = kBufferKeys[buffers() % std::size(kBufferKeys)];
  const std::filesystem::path file = h.dir() / "BUFFER1.ZEK";
  std::error_code error;
  if (&keys == &kBufferKeys[0] && std::filesystem::file_size(file, error) > kBufferBound &&
      !error) {
    return kBufferKeys[1];
  }
  return keys;
}

// A command that tells the user something and waits for a key (a block
// un-defined because its line had to leave memory) gets one. One command may
// wait more than once (a buffer not there, then the block warning while the
// screen is drawn again): a few waits in a row are answered.
void AnswerWaits(Harness& h, int left) {
  if (left == 0 || h.RowTrimmed(22).find("Press any key to continue.") == std::string::npos) return;
  h.Key("SPACE");
  h.Checkpoint([left](Harness& again) { AnswerWaits(again, left - 1); });
}
void AnswerAWait(Harness& h) { AnswerWaits(h, 3); }

// Pastes: runs of text with tabs, line breaks of every kind, escape
// sequences and control bytes, put through the key decoder as a terminal's
// bracketed paste; now and then into the FIND prompt, and now and then a
// Ctrl-C instead. Drawn from a generator of their own.
const char* const kPastePieces[] = {"a",   "word", " ",        "\t",        "\r",   "\n",  "\r\n",
                                    "  x", "\x1b", "\x1b[15~", "\x1b[1;5C", "\x03", "\x7f"};

std::string PasteRun(Harness& h, std::mt19937& pastes) {
  std::string text;
  for (int n = 1 + static_cast<int>(pastes() % 12); n > 0; --n) {
    text += kPastePieces[pastes() % std::size(kPastePieces)];
  }
  const bool intoFind = pastes() % 4 == 0;
  if (intoFind) h.Key("FIND");
  KeyDecoder decoder;
  decoder.Feed("\x1b[200~" + text + "\x1b[201~");
  while (decoder.HasEvent()) {
    const KeyEvent event = decoder.PopEvent();
    if (event.kind == KeyEvent::Kind::kKey) h.Code(event.code);
  }
  if (intoFind) h.Key("RETURN");
  std::string shown = intoFind ? "FIND paste" : "paste";
  for (const char ch : text) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02x", static_cast<unsigned char>(ch));
    shown += hex;
  }
  return shown;
}

// Characters beyond ASCII, as the keyboard sends them: a DEC Multinational
// letter as one key, the others as the keys of their UTF-8 bytes; wide ones,
// a combining mark and one whose second byte is the line end mark's value
// among them.
const char* const kWiderCharacters[] = {
    "\xc3\xa9",          // é
    "\xd0\xb6",          // ж
    "\xd1\x85",          // х
    "\xcc\x81",          // combining acute
    "\xe2\x82\xac",      // €
    "\xe4\xb8\xad",      // 中
    "\xf0\x9f\x98\x80",  // 😀
};
// Letters of DEC Multinational, typed as the keyboard hands them over into
// an 8-bit text: a byte of its own.
const std::uint8_t kLatinLetters[] = {0xE9, 0xF6, 0xD7};

// Forty lines: empty, short and longer than the screen; with `longLines`
// also some of several KB.
std::vector<std::string> StartingText(std::mt19937& random, bool longLines = false) {
  std::vector<std::string> lines;
  std::uniform_int_distribution<int> kind(0, 9);
  for (int i = 0; i < 40; ++i) {
    int k = kind(random);
    int length = k < 2                 ? 0
                 : k < 7               ? 1 + static_cast<int>(random() % 30)
                 : k < 9 || !longLines ? 60 + static_cast<int>(random() % 150)
                                       : 2000 + static_cast<int>(random() % 9000);
    std::string line;
    for (int c = 0; c < length; ++c)
      line += static_cast<char>(random() % 3 == 0 ? ' ' : 'a' + random() % 26);
    lines.push_back(line);
  }
  return lines;
}

// A line of `length` letters and spaces.
std::string RandomLine(std::mt19937& random, std::size_t length) {
  std::string line;
  for (std::size_t c = 0; c < length; ++c)
    line += static_cast<char>(random() % 3 == 0 ? ' ' : 'a' + random() % 26);
  return line;
}

// Forty lines of 1.5 to 9 KB each: a screen of them is more than the window
// holds.
std::vector<std::string> LinesOfSeveralKB(std::mt19937& random) {
  std::vector<std::string> lines;
  for (int i = 0; i < 40; ++i) lines.push_back(RandomLine(random, 1500 + random() % 7700));
  return lines;
}

std::optional<std::string> Violation(Harness& h, int step) {
  const Editor& e = h.editor();
  if (auto chain = CheckChain(e)) return "chain: " + *chain;
  if (auto marks = MarkViolation(e)) return "block marks: " + *marks;
  if (auto counts = LineCountViolationAfterKey(h.editor(), step)) return "line counts: " + *counts;
  // Lines shown but moved out to a temporary file cannot be checked here.
  if (ScreenLinesInMemory(e)) {
    if (auto screen = TextAreaMismatch(h.editor())) return "screen: " + *screen;
  }
  // Beyond the last column (right after typing into it) the terminal's
  // cursor stays on the screen's last column; anything further out is a
  // cursor outside the view.
  const int width = h.geometry().columns();
  const int screenCol = CursorScreenColumn(h.editor());
  if (screenCol < 1 || screenCol > width + 1)
    return "cursor outside the view, column " + std::to_string(screenCol);
  int wantCol = std::min(screenCol, h.geometry().columns());
  if (h.CursorRow() != e.edit.cursorRow || h.CursorCol() != wantCol) {
    std::ostringstream out;
    out << "cursor at " << h.CursorRow() << "," << h.CursorCol() << ", state says "
        << e.edit.cursorRow << "," << wantCol;
    return out.str();
  }
  // With the file's beginning in memory the chain counts the lines above.
  const bool beginningInMemory = e.text.prevLink(FirstRecordInMemory(e)) == kNoPrev;
  if (beginningInMemory && LineNumberFromChain(e) != e.edit.lineNumber) {
    return "line number " + std::to_string(e.edit.lineNumber) + ", the chain counts " +
           std::to_string(LineNumberFromChain(e));
  }
  // The block's marks lie within their lines (CheckChain has found their
  // records in the chain).
  const BlockMarks& b = e.block;
  auto markOutside = [&](bool set, Offset line, Offset col) {
    if (!set || col == kMarkInTail) return false;
    const bool open = e.edit.lineOpen && line == e.edit.curLine;
    return col < kTextStart || (!open && col > static_cast<Offset>(e.text.lineEnd(line) - line));
  };
  if (markOutside(b.blockBegun, b.blockBeginLine, b.blockBeginCol))
    return "the begin mark lies outside its line";
  if (markOutside(b.blockEnded, b.blockEndLine, b.blockEndCol))
    return "the end mark lies outside its line";
  if (e.edit.cursorRow < 1 || e.edit.cursorRow > h.geometry().textRows())
    return "cursor row out of the text area";
  if (e.edit.cursorRow > e.edit.lineNumber) return "the screen's top line does not exist";
  if ((e.edit.hOffset - 1) % 30 != 0) return "view offset not a step of 30";
  const int column = CursorColumn(h.editor());
  if (!e.edit.lineOpen && (column < e.edit.hOffset || column > e.edit.hOffset + width))
    return "cursor outside the view";
  // The cursor never stands inside a character.
  if (!e.edit.lineOpen && e.edit.curCol >= kTextStart &&
      !IsBoundary(LineText(e, e.edit.curLine), e.edit.curCol - kTextStart, ByteModeOf(e.form))) {
    return "the cursor stands inside a character, at " + std::to_string(e.edit.curCol);
  }
  return std::nullopt;
}

// The sizes a run at another size goes through now and then when it
// resizes: growing, shrinking and back to where it began.
const std::pair<int, int> kResizes[] = {{150, 45}, {90, 26}, {80, 24}, {100, 30}, {132, 43}};

// How a run meets the screen: its size at start-up, whether the host
// changes size now and then, and whether every key is held to a fresh
// redisplay.
struct ScreenRun {
  int columns = 80;
  int rows = 24;
  bool resizes = false;
  bool freshRedisplay = false;
  // No typing, no pastes, no replacing: typing next to a character of
  // several bytes (over it, or before a mark that then joins the typed one)
  // is typing's own step, and a wild card that matches one byte of a
  // character the search's, both still to come. The other keys go on.
  bool noTyping = false;
  // The text's file opened with its rest read only as the keys need it (no
  // background reading).
  bool lazy = false;
};

// A block from the cursor's line to one of the next few in memory, its marks
// set directly (as the SELECT keys would), so that the deleting keys meet
// marks on the lines they change.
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

// Random keys into the editor; the first broken invariant fails the test, and
// so does a key that moves text more often than any key needs (a loop). With
// `blocks` a block is defined now and then.
void PressRandomKeys(Harness& h, std::mt19937& random, unsigned seed, int steps,
                     bool blocks = false, const ScreenRun& run = {}) {
  std::string history;
  // ZEK_KEYS_TRACE=step prints the state after every key from that step on.
  const char* trace = std::getenv("ZEK_KEYS_TRACE");
  auto watchdog = std::make_unique<PageInWatchdog>(h.editor());
  std::mt19937 visits(seed + 7000);
  std::mt19937 buffers(seed + 8000);
  std::mt19937 pastes(seed + 9000);
  std::mt19937 sizes(seed + 10000);
  // The keys pushed for one step run, and the invariants checked after them.
  auto runAndCheck = [&](const std::string& key, int step) {
    h.Checkpoint(AnswerAWait);
    history += " [" + key + "]";
    if (history.size() > 400) history.erase(0, history.size() - 400);
    try {
      h.Run();
    } catch (const std::runtime_error& loop) {
      FAIL() << "seed " << seed << ", step " << step << ": " << loop.what()
             << "\nlast keys:" << history;
    }
    ASSERT_FALSE(h.ended()) << "seed " << seed << ", step " << step;
    if (trace != nullptr && step >= std::atoi(trace)) {
      const Editor& ed = h.editor();
      std::fprintf(stderr,
                   "step %d %-12s line %u row %u cur %04x col %u first %04x last %04x moves %d"
                   " block %d%d %04x:%04x %04x:%04x\n",
                   step, key.c_str(), ed.edit.lineNumber, ed.edit.cursorRow, ed.edit.curLine,
                   ed.edit.curCol, FirstRecordInMemory(ed), LastRecordInMemory(ed),
                   watchdog->moves(), ed.block.blockBegun, ed.block.blockEnded,
                   ed.block.blockBeginLine, ed.block.blockBeginCol, ed.block.blockEndLine,
                   ed.block.blockEndCol);
    }
    auto violation = Violation(h, step);
    ASSERT_FALSE(violation) << "seed " << seed << ", step " << step << ": " << *violation
                            << "\nlast keys:" << history;
    if (run.freshRedisplay) {
      // Glyphs and renditions: the block's reverse cells too.
      auto stale = FreshRedisplayMismatch(h.editor());
      ASSERT_FALSE(stale) << "seed " << seed << ", step " << step << ": " << *stale
                          << "\nlast keys:" << history;
    }
  };
  for (int step = 0; step < steps; ++step) {
    watchdog->NextKey();
    // The host changes size before the next key's wait, as a SIGWINCH would.
    if (run.resizes && sizes() % 30 == 0) {
      const auto [columns, rows] = kResizes[sizes() % std::size(kResizes)];
      h.Resize(columns, rows);
      history += " [resize " + std::to_string(columns) + "x" + std::to_string(rows) + "]";
    }
    if (visits() % 40 == 0) {
      const auto& visit = kScreenVisits[visits() % std::size(kScreenVisits)];
      h.Keys(visit);
      history += " [" + std::string(visit.front()) + " ...]";
    }
    if (buffers() % 40 == 0) {
      const auto& command = PickBufferKeys(h, buffers);
      std::string names;
      for (std::string_view name : command) names += (names.empty() ? "" : " ") + std::string(name);
      h.Keys(command);
      runAndCheck(names, step);
      if (::testing::Test::HasFatalFailure()) return;
      watchdog->NextKey();
    }
    if (pastes() % 25 == 0 && !run.noTyping) {
      std::string shown = "CTRL c";
      if (pastes() % 5 == 0) {
        h.Key(shown);
      } else {
        shown = PasteRun(h, pastes);
      }
      runAndCheck(shown, step);
      if (::testing::Test::HasFatalFailure()) return;
      watchdog->NextKey();
    }
    std::string key;
    int pick = static_cast<int>(random() % 100);
    if (blocks && step % 150 == 0) {
      DefineBlockNearCursor(h, random);
      history += " [block]";
    }
    if (pick == 99 && random() % 3 == 0) {
      key = kErases[random() % std::size(kErases)];
      h.Key(key);
    } else if (pick < 2 && h.editor().form.encoding == TextEncoding::kEightBit) {
      const std::uint8_t letter = kLatinLetters[random() % std::size(kLatinLetters)];
      char name[16];
      std::snprintf(name, sizeof name, "%02Xh", static_cast<unsigned>(letter));
      key = name;
      h.Code(KeyCode::Character(letter));
    } else if (pick < 2 && !run.noTyping) {
      key = kWiderCharacters[random() % std::size(kWiderCharacters)];
      h.TypeText(key);
    } else if (pick < 4 && !run.noTyping) {
      const auto& command = kSearchCommands[random() % std::size(kSearchCommands)];
      for (const std::string_view name : command)
        key += (key.empty() ? "" : " ") + std::string(name);
      h.Keys(command);
    } else if (pick < 45 && run.noTyping) {
      key = kNonTypingKeys[random() % std::size(kNonTypingKeys)];
      h.Key(key);
    } else if (pick < 45) {
      key = std::string(1, static_cast<char>(' ' + random() % 95));
      h.Code(KeyCode::Character(static_cast<unsigned char>(key[0])));
    } else if (pick < 49) {
      const auto& keys = kBlockKeys[random() % std::size(kBlockKeys)];
      for (std::string_view name : keys) key += (key.empty() ? "" : " ") + std::string(name);
      h.Keys(keys);
    } else {
      key = run.noTyping ? kNonTypingKeys[random() % std::size(kNonTypingKeys)]
                         : kKeys[random() % std::size(kKeys)];
      h.Key(key);
    }
    runAndCheck(key, step);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// Forty lines, empty, short and longer than the screen, all in memory.
void OverShortAndLongerLines(unsigned seed, const ScreenRun& run) {
  std::mt19937 random(seed);
  Harness h;
  h.HostSize(run.columns, run.rows);
  h.Start();
  h.editor().settings.autoIndent = seed % 2 == 1;
  ShowText(h.editor(), StartingText(random));
  PressRandomKeys(h, random, seed, 3000, seed % 2 == 1, run);
}
void OverShortAndLongerLines(unsigned seed) {
  OverShortAndLongerLines(seed, {.freshRedisplay = true});
}

// Lines with tabs, one stored byte each: typing before and over them, and
// SHIFT TAB, keep the chain whole, the cursor off the inside of a tab and
// the screen true.
void AmongTabs(unsigned seed) {
  std::mt19937 random(seed + 4000);
  std::vector<std::string> lines;
  for (const std::string& plain : StartingText(random)) {
    std::string line = plain;
    for (char& c : line) {
      if (c == ' ' && random() % 2 == 0) c = '\t';
    }
    lines.push_back(line);
  }
  Harness h;
  h.Start();
  h.editor().settings.tabWidth.Set(seed % 2 == 0 ? 8 : 4);
  ShowText(h.editor(), lines);
  PressRandomKeys(h, random, seed, 3000, seed % 2 == 0, {.freshRedisplay = true});
}

// Lines of many scripts in a UTF-8 text, in the store's form: characters of
// two to four bytes (85h among them, stored C1h), wide ones, combining
// marks, the store's escapes. DEL, REMOVE, CTRL REMOVE, the transposes and
// the moves step over whole characters, and the screen stays true.
void AmongScripts(unsigned seed, const ScreenRun& run) {
  std::mt19937 random(seed + 6000);
  static const char* const kWords[] = {
      "\xd1\x85\xd0\xbe\xd1\x80\xd0\xbe\xd1\x88\xd0\xbe",  // хорошо
      "\xe4\xbd\xa0\xe5\xa5\xbd",                          // 你好
      "e\xcc\x81t\xc3\xa9",                                // combining acute, é
      "\xf0\x9f\x98\x80",                                  // an emoji
      "\xce\xbb\xcf\x8c\xce\xb3\xce\xbf\xcf\x82",
      "a\x00b\x01\xff\xfe\xc1",  // escaped bytes
      "plain",
  };
  std::vector<std::string> lines;
  for (const std::string& plain : StartingText(random)) {
    std::string line;
    for (const char c : plain) {
      line += c;
      if (c == ' ' && random() % 2 == 0) line += kWords[random() % std::size(kWords)];
    }
    lines.push_back(EscapeForStore(line));
  }
  Harness h;
  h.HostSize(run.columns, run.rows);
  h.Start();
  h.editor().settings.tabWidth.Set(8);
  ShowText(h.editor(), lines);
  PressRandomKeys(h, random, seed, 3000, seed % 2 == 0, run);
}
void AmongScripts(unsigned seed) { AmongScripts(seed, {.freshRedisplay = true, .noTyping = true}); }

// The same over a text larger than the window, so that the screen is kept
// up to date while text comes and goes through the temporary files.
void ThroughTheWindow(unsigned seed, const ScreenRun& run) {
  std::mt19937 random(seed);
  std::string file;
  while (file.size() < 250'000) {
    for (const std::string& line : StartingText(random)) file += line + "\r\n";
  }
  Harness h(run.lazy ? std::map<std::string, std::string>{{"ZEK_TEST_NO_BACKGROUND", "1"}}
                     : std::map<std::string, std::string>{});
  h.HostSize(run.columns, run.rows);
  h.Open("big.txt", file);
  h.editor().settings.autoIndent = seed % 2 == 1;
  PressRandomKeys(h, random, seed, 2000, seed % 2 == 0, run);
}
void ThroughTheWindow(unsigned seed) { ThroughTheWindow(seed, {.freshRedisplay = true}); }
void ThroughTheWindowOpenedLazily(unsigned seed) {
  ThroughTheWindow(seed, {.freshRedisplay = true, .lazy = true});
}

// A tab-dense text larger than the window, tab width 4 or 8: runs of tabs
// at line starts and between words, lines long enough to take the view past
// column 80 on their tabs alone, so that the columns of the cursor and the
// view are worked out over tabs through the temporary files too.
void TabsThroughTheWindow(unsigned seed) {
  std::mt19937 random(seed + 5000);
  std::string file;
  while (file.size() < 250'000) {
    for (const std::string& plain : StartingText(random, seed % 3 == 0)) {
      std::string line(random() % 4, '\t');
      for (const char c : plain) line += c == ' ' && random() % 3 != 0 ? '\t' : c;
      if (random() % 5 == 0) line += std::string(5 + random() % 12, '\t') + "end";
      file += line + "\n";
    }
  }
  Harness h;
  h.WriteFile(seed % 2 == 0 ? "tabs.c" : "tabs.txt", file);
  h.Start(seed % 2 == 0 ? "tabs.c" : "tabs.txt");
  PressRandomKeys(h, random, seed, 2000, seed % 2 == 0);
}

// Lines of several KB: a seam cuts them, the view shifts far right, and
// lines joined at the window's edge change what the screen shows.
void WithLongLines(unsigned seed) {
  std::mt19937 random(seed + 1000);
  std::string file;
  while (file.size() < 250'000) {
    for (const std::string& line : StartingText(random, true)) file += line + "\r\n";
  }
  Harness h;
  h.Open("long.txt", file);
  PressRandomKeys(h, random, seed, 2000, seed % 2 == 1);
}

// Lines of one to three KB, so that the screen holds much of the window: a
// spill at the window's beginning cuts lines the screen shows, and the top
// row is often only the part of a line that the seam leaves in memory.
void WithTheScreenAcrossTheSeam(unsigned seed) {
  std::mt19937 random(seed + 2000);
  std::string file;
  while (file.size() < 250'000) {
    const std::size_t length = 1000 + random() % 2000;
    for (std::size_t c = 0; c < length; ++c)
      file += static_cast<char>(random() % 4 == 0 ? ' ' : 'a' + random() % 26);
    file += "\r\n";
  }
  Harness h;
  h.Open("wide.txt", file);
  PressRandomKeys(h, random, seed, 2000);
}

// Every line 1.5 to 9 KB: no screen of them fits in the window.
void WithLinesOfSeveralKB(unsigned seed) {
  std::mt19937 random(seed + 2000);
  std::string file;
  while (file.size() < 300'000) {
    for (const std::string& line : LinesOfSeveralKB(random)) file += line + "\r\n";
  }
  Harness h;
  h.WriteFile("several.txt", file);
  h.Start("several.txt");
  PressRandomKeys(h, random, seed, 1500);
}

// One line longer than the window, among short ones: it is reached, shown
// in part, passed, and not edited.
void AroundALineLongerThanTheWindow(unsigned seed) {
  std::mt19937 random(seed + 3000);
  std::string file;
  for (int i = 0; i < 30; ++i) file += RandomLine(random, random() % 40) + "\r\n";
  file += RandomLine(random, 70'000 + random() % 5000) + "\r\n";
  for (int i = 0; i < 30; ++i) file += RandomLine(random, random() % 40) + "\r\n";
  Harness h;
  h.WriteFile("overlong.txt", file);
  h.Start("overlong.txt");
  PressRandomKeys(h, random, seed, 1500);
}

// Lines of 5 KB and of nearly the window's size, with short ones between:
// every vertical move pages, the seam cuts the long lines, and the window
// holds a long line whole only by moving all else out.
void WithLinesNearlyAsLongAsTheWindow(unsigned seed) {
  std::mt19937 random(seed + 5000);
  std::string file;
  for (int group = 0; group < 3; ++group) {
    file += RandomLine(random, 5000) + "\r\n";
    file += RandomLine(random, 58'000 + random() % 5000) + "\r\n";
    for (int i = 0; i < 5; ++i) file += RandomLine(random, random() % 40) + "\r\n";
  }
  Harness h;
  h.WriteFile("near.txt", file);
  h.Start("near.txt");
  PressRandomKeys(h, random, seed, 1000, seed % 2 == 0);
}

class RandomKeys : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomKeys, KeepTheInvariants) { OverShortAndLongerLines(GetParam()); }
// At 132 x 43 the screen after every key is what a fresh redisplay draws.
TEST_P(RandomKeys, KeepTheInvariantsAt132x43) {
  OverShortAndLongerLines(GetParam(), {.columns = 132, .rows = 43, .freshRedisplay = true});
}
// And with the host changing size now and then, growing and shrinking.
TEST_P(RandomKeys, KeepTheInvariantsAt132x43WhileResized) {
  OverShortAndLongerLines(GetParam(),
                          {.columns = 132, .rows = 43, .resizes = true, .freshRedisplay = true});
}
TEST_P(RandomKeys, KeepTheInvariantsThroughTheWindowWhileResized) {
  ThroughTheWindow(GetParam(),
                   {.columns = 132, .rows = 43, .resizes = true, .freshRedisplay = true});
}
TEST_P(RandomKeys, KeepTheInvariantsAmongTabs) { AmongTabs(GetParam()); }
TEST_P(RandomKeys, KeepTheInvariantsAmongScripts) { AmongScripts(GetParam()); }
TEST_P(RandomKeys, KeepTheInvariantsAmongScriptsAt132x43) {
  AmongScripts(GetParam(), {.columns = 132, .rows = 43, .freshRedisplay = true, .noTyping = true});
}
TEST_P(RandomKeys, KeepTheInvariantsThroughTheWindow) { ThroughTheWindow(GetParam()); }
TEST_P(RandomKeys, KeepTheInvariantsThroughTheWindowOpenedLazily) {
  ThroughTheWindowOpenedLazily(GetParam());
}
TEST_P(RandomKeys, KeepTheInvariantsWithTabsThroughTheWindow) { TabsThroughTheWindow(GetParam()); }
TEST_P(RandomKeys, KeepTheInvariantsWithLongLines) { WithLongLines(GetParam()); }
TEST_P(RandomKeys, KeepTheInvariantsWithTheScreenAcrossTheSeam) {
  WithTheScreenAcrossTheSeam(GetParam());
}
TEST_P(RandomKeys, KeepTheInvariantsWithLinesOfSeveralKB) { WithLinesOfSeveralKB(GetParam()); }
TEST_P(RandomKeys, KeepTheInvariantsAroundALineLongerThanTheWindow) {
  AroundALineLongerThanTheWindow(GetParam());
}
TEST_P(RandomKeys, KeepTheInvariantsWithLinesNearlyAsLongAsTheWindow) {
  WithLinesNearlyAsLongAsTheWindow(GetParam());
}

// The seeds CI runs; ZEK_KEYS_SEEDS=FIRST-LAST runs those instead, to look
// further by hand. With seed 12 the lines of several KB meet a jump back
// that puts a whole window's text (more than an index block) in front of
// the after file, its lines ending unevenly at its two ends: the counts of
// each block then show whether they were taken from its own bytes.
std::vector<unsigned> Seeds() {
  const char* range = std::getenv("ZEK_KEYS_SEEDS");
  unsigned first = 0;
  unsigned last = 0;
  if (range == nullptr || std::sscanf(range, "%u-%u", &first, &last) != 2 || last < first)
    return {1u, 2u, 3u, 12u, 2024u};
  std::vector<unsigned> seeds;
  for (unsigned seed = first; seed <= last && seeds.size() < 10000; ++seed) seeds.push_back(seed);
  return seeds;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomKeys, ::testing::ValuesIn(Seeds()));

// Seeds past the fixed ones at which a key once broke an invariant, each
// with the text it was found over; CI keeps those that run in a second or
// two (the slower texts' finds are kept as unit tests instead).
struct FoundSeed {
  const char* name;
  void (*run)(unsigned);
  unsigned seed;
};
const FoundSeed kFoundSeeds[] = {
    {"OverShortAndLongerLines88", OverShortAndLongerLines, 88},
    // A paste that stepped the view right left the end mark after the cursor
    // behind on the line, past its end once a line break split it.
    {"OverShortAndLongerLines48", OverShortAndLongerLines, 48},
    {"ThroughTheWindow68", ThroughTheWindow, 68},
    {"AroundALineLongerThanTheWindow116", AroundALineLongerThanTheWindow, 116},
    // Tabs once laid out with fillers left lines whose fillers lagged behind.
    {"AmongTabs99", AmongTabs, 99},
    {"AmongTabs127", AmongTabs, 127},
};

class RandomKeysAtFoundSeeds : public ::testing::TestWithParam<FoundSeed> {};

TEST_P(RandomKeysAtFoundSeeds, KeepTheInvariants) { GetParam().run(GetParam().seed); }

INSTANTIATE_TEST_SUITE_P(Found, RandomKeysAtFoundSeeds, ::testing::ValuesIn(kFoundSeeds),
                         [](const ::testing::TestParamInfo<FoundSeed>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace zek::testing
