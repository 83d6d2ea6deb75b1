// Searches through a 2 MB text held against a plain scan of the same text:
// every search, plain and wild-card, forward and backward, from a cursor at
// the top, the bottom or the middle of the window, finds the match the scan
// finds, with matches planted across the seams where the window's text
// meets the after file, across chunk seams and across the blocks in which
// the temporary files are read. Random replaces then change the text in the
// editor and in the model alike, and the saved file is the model's.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "edit/page_in_watchdog.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "harness/temp_file_bytes.h"
#include "search/pattern.h"
#include "text/line_store.h"
#include "text/temp_files.h"

namespace zek::testing {
namespace {

// The model: the text with "\n" between lines; the end of the text counts
// as one more character, as the last line's record end does.
struct ModelText {
  std::string all;
  std::vector<std::size_t> lineStarts{0};

  explicit ModelText(const std::string& text) : all(text) { Index(); }
  void Index() {
    lineStarts.assign(1, 0);
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i] == '\n') lineStarts.push_back(i + 1);
    }
  }
  std::size_t Offset(std::size_t line, std::size_t col) const {
    return lineStarts[line - 1] + col - 1;
  }
  std::pair<std::size_t, std::size_t> Where(std::size_t offset) const {
    const auto it = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
    const std::size_t line = static_cast<std::size_t>(it - lineStarts.begin());
    return {line, offset - lineStarts[line - 1] + 1};
  }
  bool LastLine(std::size_t offset) const { return all.find('\n', offset) == std::string::npos; }
};

// The byte a search sees at `p` of the model, the line end as 85h and the
// text's end as 01h.
int ModelByte(const std::string& t, std::size_t p) {
  if (p >= t.size()) return 0x01;
  return t[p] == '\n' ? 0x85 : static_cast<unsigned char>(t[p]);
}

bool IsUpper(int c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(int c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// The characters a pattern covers from `p`, or nullopt.
std::optional<std::size_t> ModelWildMatch(const std::string& t, const std::string& pattern,
                                          std::size_t p) {
  const std::size_t start = p;
  for (std::size_t e = 0; e < pattern.size();) {
    if (p > t.size()) return std::nullopt;
    const int c = ModelByte(t, p);
    const int code = static_cast<unsigned char>(pattern[e]);
    bool ok = false;
    const auto same = [&](int x) { return c == x || (IsUpper(x) && c == x + 32); };
    if (code < 0x80) {
      ok = same(code);
    } else if (code == element::kExcept) {
      ok = !same(static_cast<unsigned char>(pattern[e + 1]));
      ++e;
    } else if (code == element::kAny) {
      ok = c != 0x85 && c != 0x01;
    } else if (code == element::kDigit) {
      ok = IsDigit(c);
    } else if (code == element::kLineEnd) {
      ok = c == 0x85 || c == 0x01 || c == 0x0A || c == 0x0C;
    } else if (code == element::kAlpha) {
      ok = IsUpper(c) || IsLower(c);
    } else if (code == element::kSpaceRun) {
      ok = c == ' ';
      while (ok && p + 1 < t.size() && t[p + 1] == ' ') ++p;
    } else if (code == element::kNonAlnum) {
      ok = !IsUpper(c) && !IsLower(c) && !IsDigit(c);
    }
    if (!ok) return std::nullopt;
    ++e;
    if (p == t.size() && e < pattern.size()) return std::nullopt;
    ++p;
  }
  return p - start;
}

struct Query {
  bool wild;
  std::string bytes;                   // string, or encoded pattern
  std::vector<std::string_view> keys;  // what types it
};

// Where the model finds the query from the cursor at `cursor`: the match's
// offset and length.
std::optional<std::pair<std::size_t, std::size_t>> ModelFind(const ModelText& m, const Query& q,
                                                             std::size_t cursor, bool backward) {
  const std::string& t = m.all;
  if (!q.wild) {
    if (backward) {
      if (cursor == 0) return std::nullopt;
      const std::size_t at = t.rfind(q.bytes, cursor - 1);
      if (at == std::string::npos) return std::nullopt;
      return std::make_pair(at, q.bytes.size());
    }
    std::size_t from = cursor + 1;
    if (cursor < t.size() && cursor + 1 == t.size()) from = cursor;  // the last character
    if (from > t.size()) return std::nullopt;
    const std::size_t at = t.find(q.bytes, from);
    if (at == std::string::npos) return std::nullopt;
    return std::make_pair(at, q.bytes.size());
  }
  if (backward) {
    for (std::size_t p = cursor; p-- > 0;) {
      if (auto n = ModelWildMatch(t, q.bytes, p)) return std::make_pair(p, *n);
    }
    return std::nullopt;
  }
  for (std::size_t p = cursor + 1; p <= t.size(); ++p) {
    if (auto n = ModelWildMatch(t, q.bytes, p)) return std::make_pair(p, *n);
  }
  return std::nullopt;
}

constexpr char kAlphabet[] = "abcdefghijklmnoprstuvwxy ABCDEFGHIJKLMNOPRSTUVWXY0123456789.,;:-()";

// A text of mixed lines without the letters q and z, which the planted
// matches use.
std::string GenerateText(std::mt19937& random, std::size_t size) {
  std::string out;
  while (out.size() < size) {
    const int kind = static_cast<int>(random() % 20);
    const std::size_t length = kind < 3 ? 0 : kind < 12 ? 1 + random() % 60 : 60 + random() % 200;
    for (std::size_t i = 0; i < length; ++i) out += kAlphabet[random() % (sizeof kAlphabet - 1)];
    out += '\n';
  }
  out.pop_back();
  return out;
}

// Writes `token` over the text at `at` unless it would cover a line end.
void Plant(std::string& text, std::size_t at, const std::string& token) {
  if (at + token.size() > text.size()) return;
  if (text.compare(at, token.size(), std::string(token.size(), '\n')) == 0) return;
  for (std::size_t i = 0; i < token.size(); ++i) {
    if (text[at + i] == '\n') return;
  }
  text.replace(at, token.size(), token);
}

// A line that ends in z with a line beginning with q after it, near `at`.
void PlantLineEnd(std::string& text, std::size_t at) {
  const std::size_t end = text.find('\n', at);
  if (end == std::string::npos || end == 0 || end + 1 >= text.size()) return;
  if (text[end - 1] == '\n' || text[end + 1] == '\n') return;
  text[end - 1] = 'z';
  text[end + 1] = 'Q';
}

std::string FileOf(const std::string& text) {
  std::string file;
  file.reserve(text.size() + text.size() / 40);
  for (const char c : text) {
    if (c == '\n') file += '\r';
    file += c;
  }
  return file;
}

std::string Encoded(std::initializer_list<int> bytes) {
  std::string s;
  for (const int b : bytes) s += static_cast<char>(b);
  return s;
}

const Query kQueries[] = {
    {false, "qzq", {"q", "z", "q"}},
    {false, "zQ", {"z", "Q"}},
    {true, "QZQ", {"q", "Z", "q"}},
    {true, Encoded({'Q', element::kDigit, 'Z'}), {"Q", "SELECT", "1", "z"}},
    {true, Encoded({'Z', element::kLineEnd, 'Q'}), {"z", "SELECT", "RETURN", "Q"}},
    {true,
     Encoded({'Z', element::kAny, 'Q', element::kExcept, 'Z'}),
     {"z", "SELECT", "X", "q", "SELECT", "SELECT", "z"}},
};

struct SearchRun {
  unsigned seed;
  int searches;
  int replaces;
  friend void PrintTo(const SearchRun& run, std::ostream* out) { *out << "seed " << run.seed; }
};

class SearchModel : public ::testing::TestWithParam<SearchRun> {};

TEST_P(SearchModel, EverySearchFindsWhatAPlainScanFinds) {
  const SearchRun run = GetParam();
  std::mt19937 random(run.seed);
  std::string text = GenerateText(random, 2'000'000);

  // Where the window's text ends when the file is loaded: the after file
  // holds the rest, one byte of its stream for each byte of the file.
  std::size_t cut = 0;
  {
    Harness probe;
    probe.Open("big.txt", FileOf(text));
    cut = FileOf(text).size() - UnreadAfterBytes(probe.editor()).size() + 1;
  }
  // Matches across the seam, the first chunk seams and the transfer blocks;
  // the after file's stream offsets are the file's, less the cut, and a
  // text offset is a file offset less the CRs before it.
  const auto textOffset = [&](std::size_t fileOffset) {
    std::size_t lines = 0;
    for (std::size_t i = 0, f = 0; i < text.size() && f < fileOffset; ++i, ++f) {
      if (text[i] == '\n') {
        ++lines;
        ++f;
      }
    }
    return fileOffset - lines;
  };
  std::vector<std::size_t> seams{cut};
  for (std::size_t k = 1; k < 12; ++k) seams.push_back(cut + k * kChunkSize);
  for (std::size_t k = 1; cut + k * 0xFFFF < text.size(); ++k) seams.push_back(cut + k * 0xFFFF);
  // Read back from the before file, the text is in blocks from its start,
  // and it was written there a chunk at a time.
  for (std::size_t k = 1; k * 0xFFFF < text.size(); ++k) seams.push_back(k * 0xFFFF);
  for (std::size_t k = 1; k < 12; ++k) seams.push_back(k * kChunkSize);
  for (const std::size_t seam : seams) {
    const std::size_t at = textOffset(seam);
    for (std::size_t d = 1; d <= 3; ++d) Plant(text, at - d + random() % 2 * 3000, "qzq");
    PlantLineEnd(text, at - 3);
  }
  for (int i = 0; i < 120; ++i) {
    const std::size_t at = random() % text.size();
    switch (random() % 4) {
      case 0: Plant(text, at, "qzq"); break;
      case 1: Plant(text, at, "Q7z"); break;
      case 2: Plant(text, at, "zaqb"); break;
      default: PlantLineEnd(text, at); break;
    }
  }

  Harness h;
  h.Open("big.txt", FileOf(text));
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  PageInWatchdog watchdog(h.editor());
  ModelText model(text);
  std::string history;
  const auto where = [&](int step) {
    std::ostringstream out;
    out << "seed " << run.seed << ", step " << step << ":" << history;
    return out.str();
  };

  const int steps = run.searches + run.replaces;
  for (int step = 0; step < steps; ++step) {
    // Where the window stands: the top, the bottom, or a line in between,
    // then a few columns on.
    const int place = static_cast<int>(random() % 4);
    std::vector<std::string> keys;
    if (place == 0) keys = {"SHIFT PREV SCREEN"};
    if (place == 1) keys = {"SHIFT NEXT SCREEN", "SHIFT LEFT"};
    if (place >= 2) {
      keys = {"RESUME"};
      for (const char d : std::to_string(1 + random() % model.lineStarts.size())) {
        keys.push_back(std::string(1, d));
      }
      keys.push_back("RETURN");
    }
    for (int r = static_cast<int>(random() % 4); r > 0; --r) keys.push_back("RIGHT");
    for (const std::string& k : keys) h.Key(k);
    watchdog.NextKey();
    h.Run();
    ASSERT_FALSE(h.ended()) << where(step) << h.exitMessage();

    const EditState& e = h.editor().edit;
    const std::size_t cursor = model.Offset(e.lineNumber, e.curCol - 3u);
    const Query& q = kQueries[random() % std::size(kQueries)];
    const bool backward = random() % 2 == 1;
    const bool replacing = step >= run.searches;
    std::vector<std::string_view> press;
    press.push_back(replacing ? (q.wild ? "SHIFT ADDTNL OPTIONS" : "SHIFT FIND")
                              : (q.wild ? "ADDTNL OPTIONS" : "FIND"));
    press.push_back(backward ? "UP" : "DOWN");
    press.insert(press.end(), q.keys.begin(), q.keys.end());
    press.push_back("RETURN");
    const std::string with = random() % 3 == 0 ? "" : "Rep" + std::to_string(step);
    const int count = 1 + static_cast<int>(random() % 3);
    if (replacing) {
      press.push_back("RETURN");
      press.push_back(count == 1 ? "1" : count == 2 ? "2" : "3");
      press.push_back("RETURN");
      press.push_back("n");
    }
    history += " [" + std::to_string(e.lineNumber) + ":" + std::to_string(e.curCol - 3) +
               (backward ? " back " : " on ") + (replacing ? "replace " : "find ") +
               std::to_string(&q - kQueries) + "]";

    std::size_t expectedCursor = cursor;
    bool expired = false;
    bool unmoved = false;
    const auto rowBefore = e.cursorRow;
    const auto viewBefore = e.hOffset;
    if (!replacing) {
      if (auto found = ModelFind(model, q, cursor, backward)) {
        expectedCursor = found->first;
      } else {
        unmoved = true;
      }
    } else {
      for (int pass = 0; pass < count; ++pass) {
        auto found = ModelFind(model, q, expectedCursor, backward);
        if (!found) {
          expired = true;
          break;
        }
        std::size_t length = found->second;
        // The end of the text is kept.
        if (found->first + length > model.all.size()) length = model.all.size() - found->first;
        model.all.replace(found->first, length, with);
        expectedCursor = found->first + with.size();
        model.Index();
      }
      if (expired) press.push_back("SPACE");  // the warning waits for a key
    }
    if (replacing) {
      // The replacement is typed after the pattern's RETURN.
      std::vector<std::string_view> head(press.begin(), press.begin() + 2 + q.keys.size() + 1);
      h.Keys(head);
      for (const char c : with) h.Code(KeyCode::Character(static_cast<unsigned char>(c)));
      h.Keys(std::vector<std::string_view>(press.begin() + static_cast<long>(head.size()),
                                           press.end()));
    } else {
      h.Keys(press);
    }
    watchdog.NextKey();
    h.Run();
    ASSERT_FALSE(h.ended()) << where(step) << h.exitMessage();
    if (auto chain = CheckChain(h.editor())) FAIL() << where(step) << ": " << *chain;
    const auto [line, col] = model.Where(expectedCursor);
    ASSERT_EQ(e.lineNumber, line) << where(step);
    ASSERT_EQ(e.curCol - 3u, col) << where(step);
    const std::size_t lineEnd = model.all.find('\n', model.lineStarts[line - 1]);
    const std::string modelLine = model.all.substr(
        model.lineStarts[line - 1],
        lineEnd == std::string::npos ? std::string::npos : lineEnd - model.lineStarts[line - 1]);
    ASSERT_EQ(LineText(h.editor(), e.curLine), modelLine) << where(step);
    if (unmoved) {
      // Nothing found: nothing was brought in, the cursor stands as before.
      ASSERT_EQ(e.cursorRow, rowBefore) << where(step);
      ASSERT_EQ(e.hOffset, viewBefore) << where(step);
    }
  }

  h.Key("EXIT").Run();
  ASSERT_FALSE(h.ended()) << where(steps);
  const std::string saved = h.ReadFile("big.txt");
  const std::string expected = FileOf(model.all);
  if (saved != expected) {
    std::size_t at = 0;
    while (at < saved.size() && at < expected.size() && saved[at] == expected[at]) ++at;
    FAIL() << where(steps) << ": the saved file differs from the model at byte " << at;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SearchModel,
                         ::testing::Values(SearchRun{1, 40, 15}, SearchRun{2, 40, 15},
                                           SearchRun{3, 30, 25}),
                         [](const auto& info) { return "seed" + std::to_string(info.param.seed); });

}  // namespace
}  // namespace zek::testing
