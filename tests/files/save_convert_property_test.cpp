// The save converter against a plain byte-by-byte model of it: random text
// streams, heavy in the bytes that need handling, cut into random pieces and
// converted into output buffers of random sizes, must give the model's
// bytes exactly, in every form.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "files/disk_form.h"
#include "text/file_form.h"
#include "text/store_escapes.h"
#include "text/temp_files.h"
#include "text/text_segment.h"

namespace zek::testing {
namespace {

// Each stream byte on its own, as the file form says: an escape and its
// code are the byte they stand for, C1h is 85h, a damaged escape itself.
std::vector<std::uint8_t> ModelSave(const std::vector<std::uint8_t>& stream, const FileForm& form) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < stream.size(); ++i) {
    const std::uint8_t b = stream[i];
    if (b == kStreamEndMark) break;
    if (b == kLineEndMark) {
      if (form.lineEnd == LineEndForm::kCrLf) out.push_back(0x0D);
      out.push_back(0x0A);
      continue;
    }
    if (b == kRecordEnd) continue;
    if (b == kStoreEscape && i + 1 < stream.size()) {
      if (const auto escaped = EscapedByte(stream[i + 1])) {
        out.push_back(*escaped);
        ++i;
        continue;
      }
    }
    out.push_back(b == kLineEndMarkStandIn ? 0x85 : b);
  }
  return out;
}

// Plain runs of every length, broken by marks, tabs, high bytes, escapes
// and controls; an end mark now and then, with more after it.
std::vector<std::uint8_t> RandomStream(std::mt19937& random) {
  std::vector<std::uint8_t> stream;
  const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 3000)(random);
  while (stream.size() < size) {
    switch (random() % 9) {
      case 0:
      case 1: {
        const std::size_t run = random() % 40;
        for (std::size_t i = 0; i < run; ++i) stream.push_back(0x20 + random() % 0x60);
        break;
      }
      case 2:
        stream.push_back(kLineEndMark);
        stream.push_back(kRecordEnd);
        break;
      case 3: stream.push_back('\t'); break;
      case 4: stream.push_back(0x80 + random() % 0x80); break;
      case 7:
        // An escape with its code, or now and then without (damaged).
        stream.push_back(kStoreEscape);
        stream.push_back(random() % 4 == 0 ? 'x' : "@ABCZDNE"[random() % 8]);
        break;
      case 5: stream.push_back(random() % 0x20); break;
      case 6: stream.push_back(random() % 2 == 0 ? kRecordEnd : kLineEndMark); break;
      default:
        if (random() % 20 == 0) stream.push_back(kStreamEndMark);
        break;
    }
  }
  return stream;
}

constexpr FileForm kForms[] = {
    {LineEndForm::kLf, TextEncoding::kUtf8, false},
    {LineEndForm::kCrLf, TextEncoding::kUtf8, false},
    {LineEndForm::kLf, TextEncoding::kEightBit, false},
    {LineEndForm::kCrLf, TextEncoding::kEightBit, true},
};

// Piece by piece through ConvertInto, into output buffers of random sizes
// (the smallest that still takes a step among them), poisoned beforehand so
// that a byte counted but never written shows.
std::vector<std::uint8_t> SaveInPieces(const std::vector<std::uint8_t>& stream,
                                       const FileForm& form, std::mt19937& random) {
  SaveConverter converter(form);
  std::vector<std::uint8_t> out;
  std::vector<std::uint8_t> buffer;
  std::span<const std::uint8_t> rest(stream);
  // Every call with room takes at least one byte, so this many calls do.
  for (std::size_t calls = 0; calls <= 4 * stream.size() + 8 && !converter.ended(); ++calls) {
    const std::size_t piece = std::min<std::size_t>(rest.size(), random() % 300);
    std::span<const std::uint8_t> part = rest.first(piece);
    while (!part.empty() && !converter.ended()) {
      buffer.assign(SaveConverter::kOutputSlack + random() % 100, 0xEE);
      const SaveConverter::Converted done = converter.ConvertInto(part, buffer);
      EXPECT_GT(done.consumed, 0u);
      if (done.consumed == 0) return out;
      EXPECT_LE(done.produced, buffer.size());
      out.insert(out.end(), buffer.begin(),
                 buffer.begin() + static_cast<std::ptrdiff_t>(done.produced));
      part = part.subspan(done.consumed);
      rest = rest.subspan(done.consumed);
    }
    if (rest.empty()) break;
  }
  return out;
}

class SaveConvertProperty : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(SaveConvertProperty, AgreesWithTheModelInAnyPiecesAndBuffers) {
  const std::uint32_t seed = GetParam();
  std::mt19937 random(seed);
  for (int round = 0; round < 200; ++round) {
    const std::vector<std::uint8_t> stream = RandomStream(random);
    for (const FileForm& form : kForms) {
      const std::vector<std::uint8_t> expected = ModelSave(stream, form);
      ASSERT_EQ(SaveInPieces(stream, form, random), expected)
          << "seed " << seed << ", round " << round;
      SaveConverter whole(form);
      std::vector<std::uint8_t> out = {'x'};
      whole.Convert(stream, out);
      out.erase(out.begin());
      ASSERT_EQ(out, expected) << "seed " << seed << ", round " << round << " (Convert)";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SaveConvertProperty, ::testing::Values(1u, 77u, 20261220u));

}  // namespace
}  // namespace zek::testing
