// Files of any bytes, loaded and saved, against a plain model of the loading
// rules: line ends, tabs, the bytes that load as spaces, the byte after a CR,
// Ctrl-Z. Whatever the file holds, and across the window's seams, the saved
// file is the model's form of it followed by one Ctrl-Z.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "harness/harness.h"
#include "text/line_store.h"

namespace zek::testing {
namespace {

bool LoadsAsSpace(unsigned char b) {
  if (b >= 0x7F && b <= 0x9F) return true;
  switch (b) {
    case 0xA4:
    case 0xA6:
    case 0xAC:
    case 0xAD:
    case 0xAE:
    case 0xAF:
    case 0xB4:
    case 0xB8:
    case 0xBE:
    case 0xD0:
    case 0xDE:
    case 0xF0:
    case 0xFE:
    case 0xFF: return true;
    default: return false;
  }
}

// What saving writes for a file loaded with tab width `tab`.
std::string Expected(const std::string& file, int tab) {
  std::string out;
  int column = 1;
  for (std::size_t i = 0; i < file.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(file[i]);
    if (LoadsAsSpace(b)) b = ' ';
    if (b == 0x0D) {
      out += "\r\n";
      column = 1;
      ++i;  // the byte after a CR is dropped, whatever it is
      continue;
    }
    if (b == 0x1A) break;
    if (b == 0x09) {
      int n = tab - (column - 1) % tab;
      out.append(static_cast<std::size_t>(n), ' ');
      column += n;
      continue;
    }
    if (b < 0x20 && b != 0x08 && b != 0x0A && b != 0x0C && b != 0x1B) b = ' ';
    out += static_cast<char>(b);
    ++column;
  }
  return out + "\x1a";
}

// Any bytes, with a Ctrl-Z (the end of the text) only where `endEarly` asks
// for one somewhere in the file.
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
    // Through the whole text and back, so that every seam is crossed.
    h.Keys({"SHIFT NEXT SCREEN", "SHIFT PREV SCREEN", "EXIT"}).Run();
    ASSERT_FALSE(h.ended()) << "seed " << seed << ", size " << size;
    auto chain = CheckChain(h.editor());
    ASSERT_FALSE(chain) << "seed " << seed << ", size " << size << ": " << *chain;
    const std::string expected = Expected(file, seed % 2 ? 4 : 8);
    const std::string saved = h.ReadFile(name);
    ASSERT_EQ(saved.size(), expected.size()) << "seed " << seed << ", size " << size;
    ASSERT_TRUE(saved == expected) << "seed " << seed << ", size " << size;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, LoadSaveModel, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
}  // namespace zek::testing
