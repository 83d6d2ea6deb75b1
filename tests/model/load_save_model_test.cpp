// Files of any bytes, loaded and saved through the window, its seams and its
// temporary files: a file that raised no warning saves back byte for byte;
// one that did saves as the converters alone make of it, once the save's
// question is answered Yes.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "files/form_support.h"
#include "harness/harness.h"
#include "text/line_store.h"

namespace zek::testing {
namespace {

// What saving writes for a file, by the converters alone (the whole file in one piece, the whole
// stream in one): the file itself unless loading warned.
struct Reference {
  std::string saved;
  bool warned;
};
Reference Expected(const std::string& file) {
  const Loaded loaded = LoadBytes(file);
  return {SaveStream(loaded.stream, loaded.form), loaded.warnings.any()};
}

// Any bytes, with a Ctrl-Z only where `endEarly` asks for one somewhere in
// the file; CR LF line ends, lone CRs and tabs.
std::string RandomFile(std::mt19937& random, std::size_t size, bool endEarly) {
  std::string out;
  while (out.size() < size) {
    int kind = static_cast<int>(random() % 100);
    if (kind < 70) {
      out += static_cast<char>('a' + random() % 26);
    } else if (kind < 80) {
      out += "\r\n";
    } else if (kind < 84) {
      out += '\t';
    } else if (kind < 86) {
      out += '\r';  // a CR whose next byte is not an LF
    } else {
      char b = static_cast<char>(random() % 256);
      out += b == '\x1a' ? '\x1b' : b;
    }
  }
  if (endEarly && !out.empty()) out[random() % out.size()] = '\x1a';
  return out;
}

class LoadSaveModel : public ::testing::TestWithParam<unsigned> {};

TEST_P(LoadSaveModel, SavedFileFollowsTheLoadingRules) {
  const unsigned seed = GetParam();
  std::mt19937 random(seed);
  for (std::size_t size : {0u, 1u, 127u, 128u, 129u, 5000u, 90000u, 400000u}) {
    const std::string file = RandomFile(random, size, size <= 5000 && random() % 2 == 0);
    const std::string name = seed % 2 ? "F.C" : "F.TXT";
    Harness h;
    h.Open(name, file);
    ASSERT_FALSE(h.ended()) << "seed " << seed << ", size " << size << ": " << h.exitMessage();
    const Reference expected = Expected(file);
    EXPECT_EQ(h.editor().lossOnLoad, expected.warned) << "seed " << seed << ", size " << size;
    if (!expected.warned) {
      ASSERT_TRUE(expected.saved == file) << "seed " << seed << ", size " << size;
    }
    // Through the whole text and back, so that every seam is crossed.
    h.Keys({"SHIFT NEXT SCREEN", "SHIFT PREV SCREEN", "EXIT"});
    if (expected.warned) h.Key("y");
    h.Run();
    ASSERT_FALSE(h.ended()) << "seed " << seed << ", size " << size;
    EXPECT_TRUE(h.keys().empty()) << "seed " << seed << ", size " << size;
    auto chain = CheckChain(h.editor());
    ASSERT_FALSE(chain) << "seed " << seed << ", size " << size << ": " << *chain;
    const std::string saved = h.ReadFile(name);
    ASSERT_EQ(saved.size(), expected.saved.size()) << "seed " << seed << ", size " << size;
    ASSERT_TRUE(saved == expected.saved) << "seed " << seed << ", size " << size;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, LoadSaveModel, ::testing::Values(1u, 2u, 3u, 4u));

// Words of many scripts, 85h among their bytes (Cyrillic "х" is D1h 85h).
const char* const kScriptWords[] = {
    "\xd1\x85\xd0\xbe\xd1\x80\xd0\xbe\xd1\x88\xd0\xbe",
    "\xe4\xbd\xa0\xe5\xa5\xbd",
    "\xce\xbb\xcf\x8c\xce\xb3\xce\xbf\xcf\x82",
    "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7",
    "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd",
    "e\xcc\x81",
    "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87",
};
// The bytes the store keeps in escapes, and 85h.
const char kEscapedBytes[] = {'\x00', '\x01', '\x02', '\x03', '\x1a',
                              '\x85', '\xc1', '\xfe', '\xff'};

// A file of one of the kinds the store must give back byte for byte: quite
// random bytes; UTF-8 of many scripts with tabs; a mix of every line end,
// NUL, Ctrl-Z, tabs and the escaped bytes.
std::string MixedFile(std::mt19937& random, std::size_t size, int kind) {
  std::string out;
  while (out.size() < size) {
    const unsigned r = random() % 100;
    if (kind == 0) {
      out += static_cast<char>(random() % 256);
    } else if (kind == 1) {
      if (r < 60) {
        out += kScriptWords[random() % std::size(kScriptWords)];
        out += ' ';
      } else if (r < 70) {
        out += '\t';
      } else if (r < 80) {
        out += '\n';
      } else {
        out += static_cast<char>('a' + random() % 26);
      }
    } else {
      static const char* const kLineEnds[] = {"\n", "\r\n", "\r"};
      if (r < 40) {
        out += static_cast<char>('a' + random() % 26);
      } else if (r < 55) {
        out += kLineEnds[random() % std::size(kLineEnds)];
      } else if (r < 65) {
        out += '\t';
      } else if (r < 85) {
        out += kEscapedBytes[random() % std::size(kEscapedBytes)];
      } else {
        out += kScriptWords[random() % std::size(kScriptWords)];
      }
    }
  }
  return out;
}

// Loaded through the window and the temporary files and saved untouched,
// every such file comes back byte for byte, unless it is a CR LF text that
// goes on after a Ctrl-Z (then the converters say what is kept).
TEST_P(LoadSaveModel, EveryByteComesBack) {
  const unsigned seed = GetParam();
  std::mt19937 random(seed + 100);
  for (int kind = 0; kind < 3; ++kind) {
    for (std::size_t size : {1u, 129u, 70000u, 300000u}) {
      const std::string file = MixedFile(random, size, kind);
      SCOPED_TRACE(::testing::Message()
                   << "seed " << seed << ", kind " << kind << ", size " << size);
      Harness h;
      h.Open("F.TXT", file);
      ASSERT_FALSE(h.ended()) << h.exitMessage();
      const Reference expected = Expected(file);
      EXPECT_EQ(h.editor().lossOnLoad, expected.warned);
      if (!expected.warned) {
        ASSERT_TRUE(expected.saved == file);
      }
      h.Keys({"SHIFT NEXT SCREEN", "SHIFT PREV SCREEN", "EXIT"});
      if (expected.warned) h.Key("y");
      h.Run();
      ASSERT_FALSE(h.ended());
      const std::string saved = h.ReadFile("F.TXT");
      ASSERT_EQ(saved.size(), expected.saved.size());
      ASSERT_TRUE(saved == expected.saved);
    }
  }
}

}  // namespace
}  // namespace zek::testing
