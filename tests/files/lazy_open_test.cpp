// A large file opens with only the window read: the rest is the after
// text's unread tail, converted as it is needed. Whatever the keys, the
// screens, the line numbers and the saved file are those of a whole load.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/temp_file_bytes.h"
#include "text/line_counts.h"
#include "text/line_store.h"
#include "text/temp_files.h"
#include "text/unread_text.h"

namespace zek::testing {
namespace {

const std::map<std::string, std::string> kWhole = {{"ZEK_TEST_LOAD_WHOLE", "1"}};
const std::map<std::string, std::string> kLazy = {{"ZEK_TEST_NO_BACKGROUND", "1"}};

// Lines of letters and spaces, `lineEnd` after each, some empty, about
// `size` bytes.
std::string Lines(unsigned seed, std::size_t size, std::string_view lineEnd) {
  std::mt19937 random(seed);
  std::string file;
  for (int n = 1; file.size() < size; ++n) {
    file += "line " + std::to_string(n);
    for (int c = static_cast<int>(random() % 70); c > 0; --c) {
      file += static_cast<char>(random() % 4 == 0 ? ' ' : 'a' + random() % 26);
    }
    file += lineEnd;
  }
  return file;
}

// Every byte the store keeps in escapes, and invalid UTF-8, among the lines.
std::string WithEscapes(unsigned seed, std::size_t size) {
  std::mt19937 random(seed);
  const std::string marks = std::string("\x00\x01\x02\x03\x1a\x85\xff\xc1\xfe", 9);
  std::string file;
  for (int n = 1; file.size() < size; ++n) {
    file += "row " + std::to_string(n) + " ";
    for (int c = static_cast<int>(random() % 40); c > 0; --c) {
      file += random() % 5 == 0 ? marks[random() % marks.size()]
                                : static_cast<char>('a' + random() % 26);
    }
    file += '\n';
  }
  return file;
}

struct LazyCase {
  const char* name;
  std::string file;
  // Row 24 gives a warning of the load when the part that holds its cause
  // is read: at once after a whole load, later after a lazy open.
  bool warnsWhenRead = false;
};

std::vector<LazyCase> Cases() {
  std::vector<LazyCase> cases;
  cases.push_back({"ASCII", Lines(1, 400000, "\n")});
  cases.push_back({"CR LF", Lines(2, 400000, "\r\n")});
  cases.push_back({"escapes", WithEscapes(3, 300000)});
  // A line of 150 KB that begins in memory and goes on in the unread part.
  {
    std::string file = Lines(4, 50000, "\n");
    file += std::string(150000, 'x') + "\n";
    file += Lines(5, 100000, "\n");
    cases.push_back({"a long line across the hand-over", file});
  }
  // A CR LF text that ends at a Ctrl-Z far in the unread part; bytes after it.
  {
    std::string file = Lines(6, 200000, "\r\n");
    file += "the end\r\n\x1a" + std::string("after the end\r\n");
    cases.push_back({"a Ctrl-Z ending a CR LF text in the unread part", file, true});
  }
  // Lines that begin in UTF-8 only far into the file: the form is the one
  // the whole file gives.
  {
    std::string file = Lines(7, 200000, "\n");
    file += "caf\xc3\xa9 \xe4\xb8\xad\n" + Lines(8, 50000, "\n");
    cases.push_back({"UTF-8 first met in the unread part", file});
  }
  return cases;
}

// The rows of the text area and the line and column of the status row: the
// message part of row 24 may say a warning of the load at another moment.
std::vector<std::string> Shown(Harness& h) {
  std::vector<std::string> rows;
  for (int row = 1; row <= 23; ++row) rows.push_back(h.RowTrimmed(row));
  rows.push_back(h.Row(24).substr(0, 36));
  return rows;
}

// Keys that go far (both ends, far lines, a search for a string near the
// end) and keys that edit on the way, with undo.
const std::vector<std::vector<std::string_view>> kSteps = {
    {"NEXT SCREEN"},
    {"DOWN"},
    {"X", "Y"},
    {"RETURN"},
    {"SHIFT NEXT SCREEN"},
    {"UP"},
    {"SHIFT PREV SCREEN"},
    {"RESUME", "3", "0", "0", "0", "RETURN"},
    {"SHIFT REMOVE"},
    {"SHIFT CANCEL"},
    {"CTRL CANCEL"},
    {"PREV SCREEN"},
    {"NEXT SCREEN"},
    {"NEXT SCREEN"},
    {"SHIFT PREV SCREEN"},
    {"FIND", "e", "n", "d", "RETURN"},
    {"Z"},
    {"SHIFT PREV SCREEN"},
    {"RESUME", "9", "9", "9", "9", "9", "RETURN"},
    {"SHIFT CANCEL"},
};

// What one run showed: the screen and the line number after each step
// (the first screen first), and the file saved at its end.
struct RunSeen {
  std::vector<std::vector<std::string>> screens;
  std::vector<LineNumber> lineNumbers;
  std::string saved;
};

// Runs the steps on an editor opened with `env` (one harness at a time:
// each makes its own directory current).
RunSeen RunSteps(const LazyCase& c, const std::map<std::string, std::string>& env) {
  RunSeen seen;
  Harness h(env);
  h.Open("F.TXT", c.file);
  EXPECT_FALSE(h.ended()) << h.exitMessage();
  if (h.ended()) return seen;
  auto look = [&] {
    seen.screens.push_back(Shown(h));
    seen.lineNumbers.push_back(h.editor().edit.lineNumber);
  };
  look();
  for (const auto& step : kSteps) {
    h.Keys(step).Run();
    EXPECT_FALSE(h.ended()) << h.exitMessage();
    if (h.ended()) return seen;
    look();
  }
  // Saved under a new name; any question (a load's warning) answered Y.
  h.Keys({"MAIN SCREEN"}).Type("OUT.TXT").Keys({"RETURN", "EXIT", "Y", "Y"}).Run();
  EXPECT_TRUE(h.FileExists("OUT.TXT"));
  if (h.FileExists("OUT.TXT")) seen.saved = h.ReadFile("OUT.TXT");
  return seen;
}

// The steps on a whole load and on a lazy open: every screen, line number
// and the saved file the same.
void CompareWithWholeLoad(const LazyCase& c) {
  SCOPED_TRACE(c.name);
  const RunSeen whole = RunSteps(c, kWhole);
  const RunSeen lazy = RunSteps(c, kLazy);
  ASSERT_EQ(lazy.screens.size(), whole.screens.size());
  for (std::size_t step = 0; step < whole.screens.size(); ++step) {
    auto rows = [&](const std::vector<std::string>& screen) {
      return c.warnsWhenRead ? std::vector<std::string>(screen.begin(), screen.end() - 1) : screen;
    };
    ASSERT_EQ(rows(lazy.screens[step]), rows(whole.screens[step])) << "after step " << step;
    ASSERT_EQ(lazy.lineNumbers[step], whole.lineNumbers[step]) << "after step " << step;
  }
  EXPECT_EQ(lazy.saved, whole.saved);
}

TEST(LazyOpen, ShowsAndSavesWhatAWholeLoadDoes) {
  for (const LazyCase& c : Cases()) CompareWithWholeLoad(c);
}

TEST(LazyOpen, ReadsNothingPastTheWindowBeforeAKeyNeedsIt) {
  const std::string file = Lines(9, 400000, "\n");
  Harness h(kLazy);
  h.Open("F.TXT", file);
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  Editor& e = h.editor();
  EXPECT_TRUE(UnreadPending(e));
  // The after file holds its end mark alone: nothing was converted.
  EXPECT_EQ(UnreadAfterBytes(e), std::string(1, '\x1a'));
  // A page-in converts what it takes and a little more, not the rest.
  h.Keys({"SHIFT NEXT SCREEN"}).Run();
  EXPECT_FALSE(UnreadPending(e));
  EXPECT_EQ(e.edit.lineNumber,
            static_cast<LineNumber>(std::count(file.begin(), file.end(), '\n') + 1));
}

TEST(LazyOpen, TheBackgroundReadsTheRestWhileTheEditorWaits) {
  const std::string file = Lines(10, 3000000, "\n");
  Harness h;  // background reading on: the script runs out, the editor waits
  h.Open("F.TXT", file);
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  Editor& e = h.editor();
  EXPECT_FALSE(UnreadPending(e));
  std::uint64_t lineEnds = 0;
  ASSERT_TRUE(CountedLineEnds(e, lineEnds));
  EXPECT_EQ(lineEnds, static_cast<std::uint64_t>(std::count(file.begin(), file.end(), '\n')));
}

TEST(LazyOpen, CountsNoWholeTextWhileARangeIsUnread) {
  Harness h(kLazy);
  h.Open("F.TXT", Lines(11, 400000, "\n"));
  std::uint64_t lineEnds = 0;
  EXPECT_FALSE(CountedLineEnds(h.editor(), lineEnds));
  EXPECT_TRUE(CountedLineNumber(h.editor(), lineEnds));
  EXPECT_EQ(lineEnds, 1u);
}

// Undo over a change in the middle of which more of the file was converted
// (COMPOSE waits for its keys, and a page-in may come meanwhile): the totals
// the recorder compares leave the converted lines out.
TEST(LazyOpen, UndoesAChangeMadeWhileTheRestCameIn) {
  const std::string file = Lines(12, 400000, "\n");
  Harness h(kLazy);
  h.Open("F.TXT", file);
  h.Key("COMPOSE").Checkpoint([](Harness& at) {
    ASSERT_TRUE(UnreadPending(at.editor()));
    ConvertUnread(at.editor());
  });
  h.Keys({"e", "SHIFT CANCEL"});
  h.Keys({"MAIN SCREEN"}).Type("OUT.TXT").Keys({"RETURN", "EXIT"}).Run();
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  EXPECT_EQ(h.ReadFile("OUT.TXT"), file);
}

// Text typed at the top fills the window: spills at its end put text in
// front of the after file's, rebuilding the after file, and the part of the
// file still unread follows it there.
TEST(LazyOpen, TextPutInFrontOfTheAfterTextKeepsTheRestAfterIt) {
  // Larger than a slice: the jump far down converts a part only.
  const std::string file = Lines(14, 3 * kUnreadSlice, "\n");
  Harness h(kLazy);
  h.Open("F.TXT", file);
  std::string typed;
  for (int n = 0; n < 150; ++n) {
    const std::string line = "typed line " + std::to_string(n) + std::string(40, '=');
    h.Type(line).Key("RETURN");
    typed += line + "\n";
  }
  h.Run();
  ASSERT_TRUE(UnreadPending(h.editor()));
  // And again after a jump to the top from far down, which moves the text
  // back in bulk.
  h.Keys({"RESUME", "5", "0", "0", "0", "RETURN"}).Run();
  ASSERT_TRUE(UnreadPending(h.editor()));
  h.Keys({"SHIFT PREV SCREEN"}).Run();
  ASSERT_TRUE(UnreadPending(h.editor()));
  h.Key("SHIFT NEXT SCREEN");
  h.Keys({"MAIN SCREEN"}).Type("OUT.TXT").Keys({"RETURN", "EXIT"}).Run();
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  EXPECT_EQ(h.ReadFile("OUT.TXT"), typed + file);
}

// A file inserted while the rest is unread goes in at the cursor; the rest
// stays at the end of the text. (Without the history, which measures an
// insertion by the whole text and so reads the rest first.)
TEST(LazyOpen, AFileInsertedKeepsTheUnreadRestAtTheEnd) {
  const std::string file = Lines(15, 3 * kUnreadSlice, "\n");
  const std::string inserted = Lines(16, 200000, "\n");
  Harness h(kLazy);
  h.WriteFile("IN.TXT", inserted);
  h.Open("F.TXT", file);
  h.editor().history.broken = true;
  h.Keys({"SHIFT INSERT"}).Type("IN.TXT").Key("RETURN").Run();
  ASSERT_TRUE(UnreadPending(h.editor()));
  h.Keys({"MAIN SCREEN"}).Type("OUT.TXT").Keys({"RETURN", "EXIT"}).Run();
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  EXPECT_EQ(h.ReadFile("OUT.TXT"), inserted + file);
}

// The large steps of the history while part of the file is unread: an
// insertion (measured by the whole text's size before and after it) and an
// erase to the end or of the whole text (which keeps the after file aside
// whole) read the rest first; an erase from the top leaves it unread.
TEST(LazyOpen, LargeInsertionsAndErasesAreUndoneWhileTheRestIsUnread) {
  const std::string file = Lines(17, 3 * kUnreadSlice, "\n");
  const std::string inserted = Lines(18, 400000, "\n");
  struct Step {
    std::vector<std::string> keys;
    bool restStaysUnread;
  };
  const Step kSteps[] = {
      {{"SHIFT INSERT", "I", "N", ".", "T", "X", "T", "RETURN"}, false},
      {{"DOWN", "DOWN", "F4"}, false},
      {{"SHIFT F4"}, false},
  };
  for (const Step& step : kSteps) {
    Harness h(kLazy);
    h.WriteFile("IN.TXT", inserted);
    h.Open("F.TXT", file);
    std::vector<std::string_view> keys(step.keys.begin(), step.keys.end());
    h.Keys(keys).Run();
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    EXPECT_EQ(UnreadPending(h.editor()), step.restStaysUnread) << step.keys[0];
    h.Keys({"SHIFT CANCEL", "MAIN SCREEN"}).Type("UNDONE.TXT").Keys({"RETURN", "EXIT"});
    h.Keys({"CTRL CANCEL", "MAIN SCREEN"}).Type("REDONE.TXT").Keys({"RETURN", "EXIT"}).Run();
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    EXPECT_TRUE(h.ReadFile("UNDONE.TXT") == file) << step.keys[0] << ": undone";
    const std::string redone = h.ReadFile("REDONE.TXT");
    if (step.keys[0] == "SHIFT INSERT") {
      EXPECT_TRUE(redone == inserted + file) << "redone";
    } else {
      EXPECT_LT(redone.size(), 200u) << step.keys[0] << ": redone";
    }
  }
}

// The file changed under the editor while part of it was unread.
struct ChangeCase {
  const char* name;
  // What another program does to the file.
  void (*change)(const std::filesystem::path& file);
  // Whether the rest can still be read as it was.
  bool restKept;
};

const ChangeCase kChanges[] = {
    {"truncated", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, 70000); },
     false},
    {"rewritten in place",
     [](const std::filesystem::path& f) {
       const std::uintmax_t size = std::filesystem::file_size(f);
       FILE* out = std::fopen(f.c_str(), "r+");
       ASSERT_NE(out, nullptr);
       const std::string other(size, 'z');
       std::fwrite(other.data(), 1, other.size(), out);
       std::fclose(out);
       // A new modification time, whatever the clock's step.
       const auto later = std::filesystem::last_write_time(f) + std::chrono::seconds(5);
       std::filesystem::last_write_time(f, later);
     },
     false},
    {"appended to",
     [](const std::filesystem::path& f) {
       FILE* out = std::fopen(f.c_str(), "a");
       ASSERT_NE(out, nullptr);
       std::fputs("more\n", out);
       std::fclose(out);
       const auto later = std::filesystem::last_write_time(f) + std::chrono::seconds(5);
       std::filesystem::last_write_time(f, later);
     },
     true},
    {"renamed over",
     [](const std::filesystem::path& f) {
       const std::filesystem::path other = f.parent_path() / "OTHER.TXT";
       FILE* out = std::fopen(other.c_str(), "w");
       ASSERT_NE(out, nullptr);
       std::fputs("another file\n", out);
       std::fclose(out);
       std::filesystem::rename(other, f);
     },
     true},
    {"deleted", [](const std::filesystem::path& f) { std::filesystem::remove(f); }, true},
};

TEST(LazyOpen, KeepsWhatWasReadWhenTheFileChangesUnderIt) {
  const std::string file = Lines(13, 400000, "\n");
  for (const ChangeCase& c : kChanges) {
    SCOPED_TRACE(c.name);
    Harness h(kLazy);
    h.Open("F.TXT", file);
    ASSERT_TRUE(UnreadPending(h.editor()));
    c.change(h.dir() / "F.TXT");
    h.Keys({"SHIFT NEXT SCREEN"}).Run();
    EXPECT_FALSE(UnreadPending(h.editor()));
    const bool warned =
        h.RowTrimmed(24).find("WARNING: The file changed; rest not read.") != std::string::npos;
    EXPECT_EQ(warned, !c.restKept) << h.RowTrimmed(24);
    // Saved under a new name: the question about the lost rest (when asked)
    // takes Y.
    h.Keys({"MAIN SCREEN"}).Type("OUT.TXT").Keys({"RETURN", "EXIT"});
    if (!c.restKept) {
      h.Checkpoint([](Harness& at) {
        EXPECT_NE(at.RowTrimmed(24).find("The text lacks the end of the file."), std::string::npos)
            << at.RowTrimmed(24);
      });
      h.Key("Y");
    }
    h.Run();
    ASSERT_TRUE(h.FileExists("OUT.TXT"));
    const std::string saved = h.ReadFile("OUT.TXT");
    if (c.restKept) {
      EXPECT_EQ(saved, file);
    } else {
      // What was read before the change, and nothing of the new bytes.
      EXPECT_LT(saved.size(), file.size());
      EXPECT_EQ(saved, file.substr(0, saved.size()));
    }
  }
}

}  // namespace
}  // namespace zek::testing
