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

}  // namespace
}  // namespace zek::testing
