// The line end after the last line: an LF text that is new, or was loaded
// from a file that ended with a line end (or was empty), is saved with one
// line end after a last line that holds text; a file loaded without one is
// saved without one, and CR LF texts keep their last line as typed.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "files/disk_form.h"
#include "files/load_convert.h"
#include "harness/harness.h"

namespace zek::testing {
namespace {

TEST(FinalLineEnd, ClosingLineEndFollowsTheFormAndTheLastByte) {
  constexpr FileForm kLf = DefaultForm(false);
  constexpr FileForm kCrLf = DefaultForm(true);
  struct Case {
    const char* what;
    FileForm form;
    bool finalLineEnd;
    std::optional<std::uint8_t> lastByte;
    std::size_t added;
  } const cases[] = {
      {"LF, wanted, the last line holds text", kLf, true, 'o', 1},
      {"LF, wanted, the last line is empty", kLf, true, '\n', 0},
      {"LF, wanted, an empty text", kLf, true, std::nullopt, 0},
      {"LF, not wanted", kLf, false, 'o', 0},
      {"CR LF, wanted", kCrLf, true, 'o', 0},
      {"LF, a last line ending in CR (a character there)", kLf, true, '\r', 1},
  };
  for (const Case& c : cases) {
    const auto added = ClosingLineEnd(c.form, c.finalLineEnd, c.lastByte);
    ASSERT_EQ(added.size(), c.added) << c.what;
    if (!added.empty()) {
      EXPECT_EQ(added[0], '\n') << c.what;
    }
  }
}

// Loading finds both facts in its one pass, however the file is cut.
TEST(FinalLineEnd, LoadingFindsTheEndAndTheIndent) {
  struct NoSink : LoadSink {
    void Text(std::uint8_t) override {}
    void LineEnd() override {}
    void End() override {}
  };
  struct Case {
    std::string file;
    bool endsAtLineStart;
    bool tabs;
  } const cases[] = {
      {"", true, false},
      {"a", false, false},
      {"a\n", true, false},
      {"a\n\x1a", true, false},
      {"a\nb", false, false},
      {"a\r\n", true, false},
      {"a\r", false, false},
      {"\tx\n", true, true},
      {" x\n\ty\n", true, false},
      {"x\n\n\ty", false, true},
      {"x\r\n\ty\r\n  z\r\n", true, true},
      {"x\tnot at a line start\n", true, false},
  };
  for (const Case& c : cases) {
    for (std::size_t cut = 1; cut <= c.file.size() + 1; ++cut) {
      LoadConverter converter(DefaultForm(false));
      NoSink sink;
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.file.data());
      for (std::size_t at = 0; at < c.file.size(); at += cut) {
        converter.Feed({bytes + at, std::min(cut, c.file.size() - at)}, sink);
      }
      converter.Finish(sink);
      EXPECT_EQ(converter.endsAtLineStart(), c.endsAtLineStart) << c.file << ", cut " << cut;
      EXPECT_EQ(converter.indentsWithTabs(), c.tabs) << c.file << ", cut " << cut;
    }
  }
}

struct SaveCase {
  const char* what;
  std::string file;  // "" with `isNew`: no file yet
  bool isNew;
  std::vector<std::string_view> keys;  // before EXIT
  std::string saved;
  std::map<std::string, std::string> env = {};
};

const SaveCase kSaveCases[] = {
    {"a new file with hello typed", "", true, {"h", "e", "l", "l", "o"}, "hello\n"},
    {"a new file with two lines", "", true, {"a", "RETURN", "b"}, "a\nb\n"},
    {"a new file ending on an empty line: one line end", "", true, {"a", "RETURN"}, "a\n"},
    {"a new file left empty: an empty file", "", true, {}, ""},
    {"a new file of blanks lines only", "", true, {"RETURN", "RETURN"}, "\n\n"},
    {"a new CR LF text keeps its last line as typed",
     "",
     true,
     {"x"},
     "x\x1a",
     {{"ZEKEOL", "CRLF"}}},
    {"an LF file with its line end, saved as it was", "a\nb\n", false, {}, "a\nb\n"},
    {"an LF file with blank lines at its end, as it was", "a\n\n\n", false, {}, "a\n\n\n"},
    {"typed on the empty last line of an LF file", "a\n", false, {"DOWN", "b"}, "a\nb\n"},
    {"the last line end joined away comes back", "a\n", false, {"DOWN", "DEL"}, "a\n"},
    {"an LF file without its line end stays without", "a\nb", false, {"DOWN", "c"}, "a\ncb"},
    {"an LF file without line ends at all", "a", false, {"b"}, "ba"},
    {"a file of one line end", "\n", false, {"x"}, "x\n"},
    {"an LF file ending with a line end and a Ctrl-Z",
     "a\n\x1a",
     false,
     {"DOWN", "b"},
     "a\nb\n\x1a"},
    {"a CR LF file's last line as typed",
     "a\r\nb\r\n",
     false,
     {"DOWN", "DOWN", "c"},
     "a\r\nb\r\nc"},
    {"a CR LF file without its line end", "a\r\nb", false, {"DOWN", "c"}, "a\r\ncb"},
};

TEST(FinalLineEnd, SavingFollowsTheRule) {
  for (const SaveCase& c : kSaveCases) {
    SCOPED_TRACE(c.what);
    Harness h(c.env);
    if (c.isNew) {
      h.Start("F.TXT");
    } else {
      h.Open("F.TXT", c.file);
    }
    h.Keys(c.keys).Key("EXIT").Run();
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    EXPECT_EQ(h.ReadFile("F.TXT"), c.saved);
  }
}

// A zero-byte file, loaded: typing gives a file with its line end.
TEST(FinalLineEnd, AnEmptyFileSavesWithALineEndOnceTyped) {
  Harness h;
  h.Open("F.TXT", "");
  h.Keys({"x", "EXIT"}).Run();
  EXPECT_EQ(h.ReadFile("F.TXT"), "x\n");
}

// The emergency copy is what saving would have written.
TEST(FinalLineEnd, TheEmergencyCopyEndsAsASaveWould) {
  Harness h;
  h.Start("F.TXT");
  h.Type("hello").Run();
  h.platform().pendingSignals.terminate = true;
  h.platform().pendingSignals.terminateSignal = 15;
  h.Type("!").Run();
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.ReadFile("F.TXT.save"), "hello\n");
}

}  // namespace
}  // namespace zek::testing
