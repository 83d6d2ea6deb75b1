// Which character a seam in a text stream would cut: escapes and UTF-8
// sequences, as far as the bytes show them, and the bytes that cut nothing.
#include "text/seam_characters.h"

#include <gtest/gtest.h>

#include <string>

namespace zek::testing {
namespace {

// Runs CharacterCutBySeam over a table of byte strings and compares the range of the cut
// character, or its absence, with what each row expects.
struct SeamCase {
  const char* what;
  std::string bytes;
  // A byte offset; the seam lies in front of that byte. In "a E4 B8 AD" seam 2 splits the
  // character at 1 to 4, end exclusive, while seams 1 and 4 only touch its edges and cut nothing.
  std::size_t seam;
  std::optional<CutCharacter> cut;
};

// An expected end may lie past the bytes, since it follows from the length the lead byte
// announces: "ab E4" gives 2 to 5 though only three bytes are there.
const SeamCase kSeamCases[] = {
    {"inside a CJK character", "a\xE4\xB8\xAD", 2, CutCharacter{1, 4}},
    {"after its second byte", "a\xE4\xB8\xAD", 3, CutCharacter{1, 4}},
    {"before it", "a\xE4\xB8\xAD", 1, std::nullopt},
    {"after it",
     "a\xE4\xB8\xAD"
     "b",
     4, std::nullopt},
    {"an emoji after its third byte", "\xF0\x9F\x98\x80", 3, CutCharacter{0, 4}},
    {"a lead that ends the bytes", "ab\xE4", 3, CutCharacter{2, 5}},
    {"a lead and one continuation that end them", "\xE4\xB8", 2, CutCharacter{0, 3}},
    {"85h stored as C1h continues a character", "\xD1\xC1", 1, CutCharacter{0, 2}},
    {"the line end mark continues none", "\xD1\x85\x01", 1, std::nullopt},
    {"a lead before a byte that continues nothing",
     "\xE4"
     "a",
     1, std::nullopt},
    {"stray continuation bytes", "a\x80\x80", 2, std::nullopt},
    {"an over-long lead", "\xC0\xAF", 1, std::nullopt},
    {"between an escape and its code",
     "a\xFE"
     "A",
     2, CutCharacter{1, 3}},
    {"an escape that ends the bytes", "a\xFE", 2, CutCharacter{1, 3}},
    {"after an escape",
     "\xFE"
     "Ab",
     2, std::nullopt},
    {"a lone escape byte before no code",
     "\xFE"
     "x",
     1, std::nullopt},
    {"at the start nothing is seen", "\xB8\xAD", 0, std::nullopt},
    {"past the bytes", "ab", 3, std::nullopt},
};

TEST(SeamCharacters, ASeamCutsTheCharacterItFallsInside) {
  for (const SeamCase& c : kSeamCases) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    const std::optional<CutCharacter> cut =
        CharacterCutBySeam(std::span(data, c.bytes.size()), c.seam);
    // Ends the test on a mismatch, because the reads of c.cut below would otherwise reach into an
    // empty optional.
    ASSERT_EQ(cut.has_value(), c.cut.has_value()) << c.what;
    if (cut) {
      EXPECT_EQ(cut->start, c.cut->start) << c.what;
      EXPECT_EQ(cut->end, c.cut->end) << c.what;
    }
  }
}

}  // namespace
}  // namespace zek::testing
