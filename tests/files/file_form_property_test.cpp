// Random files, biased to text (ASCII, UTF-8 characters of one to four
// bytes and of many scripts, stray bytes, CR and LF in every mix, tabs,
// controls, NUL, Ctrl-Z, the bytes the store keeps in escapes) and quite
// random bytes, read and written in random pieces: the stored text is the
// same however the file is cut, never holds a byte the store reserves, and
// saves back to the very bytes of the file, unless a CR LF text went on
// after its Ctrl-Z.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/utf8.h"
#include "files/form_support.h"
#include "text/store_escapes.h"

namespace zek::testing {
namespace {

enum class Piece {
  kWord,        // a few ASCII letters and a space
  kCommon,      // a UTF-8 character from a short list
  kRandomChar,  // any valid UTF-8 character
  kStray,       // a byte from 80h up, valid or not
  kLf,
  kCrLf,
  kCr,
  kTab,
  kControl,  // 00h..1Fh or 7Fh
  kCtrlZ,
  kEscaped,  // a byte the store keeps in an escape, or 85h
  kScript,   // a word of a script of several bytes a character
  kAnyByte,  // any byte at all
};

struct Weight {
  Piece piece;
  int weight;
};

struct Profile {
  const char* name;
  std::vector<Weight> weights;
  std::size_t maxPieces;
  bool endsWithCtrlZ;  // now and then a Ctrl-Z as the last byte
  int minRoundTrips;   // of 60 files, so that the test proves something
};

// clang-format off
const Profile kProfiles[] = {
    {"UTF-8 prose",
     {{Piece::kWord, 40}, {Piece::kCommon, 10}, {Piece::kRandomChar, 1}, {Piece::kLf, 6},
      {Piece::kTab, 3}},
     400, false, 60},
    {"CR LF text with a Ctrl-Z",
     {{Piece::kWord, 40}, {Piece::kCommon, 4}, {Piece::kCrLf, 8}, {Piece::kTab, 2}},
     300, true, 60},
    {"8-bit text",
     {{Piece::kWord, 30}, {Piece::kStray, 10}, {Piece::kCrLf, 3}, {Piece::kLf, 3},
      {Piece::kTab, 2}},
     300, false, 60},
    {"line ends in every mix",
     {{Piece::kWord, 10}, {Piece::kLf, 5}, {Piece::kCrLf, 5}, {Piece::kCr, 5}, {Piece::kCtrlZ, 1}},
     200, true, 15},
    {"controls and tabs",
     {{Piece::kWord, 10}, {Piece::kControl, 6}, {Piece::kTab, 6}, {Piece::kLf, 3},
      {Piece::kCommon, 2}},
     200, false, 20},
    {"everything",
     {{Piece::kWord, 10}, {Piece::kCommon, 4}, {Piece::kRandomChar, 3}, {Piece::kStray, 3},
      {Piece::kLf, 3}, {Piece::kCrLf, 3}, {Piece::kCr, 2}, {Piece::kTab, 3}, {Piece::kControl, 2},
      {Piece::kCtrlZ, 1}},
     300, true, 8},
    {"the store's own bytes",
     {{Piece::kWord, 10}, {Piece::kEscaped, 6}, {Piece::kScript, 3}, {Piece::kLf, 3},
      {Piece::kCrLf, 1}, {Piece::kCtrlZ, 1}},
     300, true, 20},
    {"many scripts",
     {{Piece::kScript, 10}, {Piece::kWord, 2}, {Piece::kLf, 2}, {Piece::kTab, 1},
      {Piece::kEscaped, 1}},
     300, false, 60},
    {"random bytes", {{Piece::kAnyByte, 1}}, 600, true, 15},
};

// clang-format on
const char* const kCommonChars[] = {
    "\xc3\xa9",     "\xc3\xbc",     "\xc5\x93",     "\xc3\x9f",     "\xe2\x82\xac",
    "\xe2\x80\x94", "\xe2\x80\x9c", "\xe2\x80\x9d", "\xe2\x80\x99", "\xf0\x9f\x98\x80",
    "\xe6\x97\xa5", "\xcc\x81",     "\xc2\xa0",     "\xce\xbb",     "\xf0\x9f\x91\x8d",
};

// Words of scripts whose characters take two to four bytes, 85h among their
// bytes: Cyrillic "х" (D1h 85h), Greek, Hebrew, Arabic, Devanagari with its
// marks, Thai, CJK, Hangul, emoji with a ZWJ and a skin tone.
const char* const kScriptWords[] = {
    "\xd1\x85\xd0\xbe\xd1\x80\xd0\xbe\xd1\x88\xd0\xbe",  // хорошо
    "\xce\xba\xce\xb1\xce\xbb\xce\xb7\xce\xbc\xce\xad\xcf\x81\xce\xb1",
    "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d",
    "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7",
    "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87",
    "\xe0\xb8\xaa\xe0\xb8\xa7\xe0\xb8\xb1\xe0\xb8\xaa\xe0\xb8\x94\xe0\xb8\xb5",
    "\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xb8\x96\xe7\x95\x8c",
    "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\x85",
    "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4",
    "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd",
    "e\xcc\x81\xcc\x85",
};

// The bytes the store cannot hold as themselves.
constexpr char kEscapedBytes[] = {'\x00', '\x01', '\x02', '\x03', '\x1a',
                                  '\x85', '\xc1', '\xfe', '\xff'};

class RandomFile {
 public:
  RandomFile(const Profile& profile, std::uint32_t seed) : profile_(profile), rng_(seed) {
    for (const auto& w : profile.weights) weights_.push_back(w.weight);
  }

  std::string Make() {
    std::string file;
    const std::size_t pieces = Below(profile_.maxPieces + 1);
    std::discrete_distribution<int> pick(weights_.begin(), weights_.end());
    for (std::size_t i = 0; i < pieces; ++i) Append(profile_.weights[pick(rng_)].piece, file);
    if (profile_.endsWithCtrlZ && Below(2) == 0) file += '\x1a';
    return file;
  }

  // Piece sizes for reading or writing: mostly small, sometimes a block.
  std::vector<std::size_t> Cuts() {
    std::vector<std::size_t> sizes(1 + Below(6));
    for (auto& s : sizes) s = Below(4) == 0 ? 128 : Below(9);
    return sizes;
  }

 private:
  std::size_t Below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
  }

  void Append(Piece piece, std::string& file) {
    switch (piece) {
      case Piece::kWord: {
        const std::size_t letters = 1 + Below(8);
        for (std::size_t i = 0; i < letters; ++i) file += static_cast<char>('a' + Below(26));
        file += ' ';
        break;
      }
      case Piece::kCommon: file += kCommonChars[Below(std::size(kCommonChars))]; break;
      case Piece::kRandomChar: {
        // Lengths 1 to 4 equally often, then a code point of that length.
        static constexpr char32_t kLow[] = {0x20, 0x80, 0x800, 0x10000};
        static constexpr char32_t kHigh[] = {0x7E, 0x7FF, 0xFFFF, 0x10FFFF};
        const std::size_t length = Below(4);
        char32_t cp = static_cast<char32_t>(kLow[length] + Below(kHigh[length] - kLow[length] + 1));
        if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xE000;
        std::array<std::uint8_t, kMaxUtf8Length> bytes{};
        const std::size_t n = EncodeUtf8(cp, bytes);
        file.append(reinterpret_cast<const char*>(bytes.data()), n);
        break;
      }
      case Piece::kStray: file += static_cast<char>(0x80 + Below(0x80)); break;
      case Piece::kLf: file += '\n'; break;
      case Piece::kCrLf: file += "\r\n"; break;
      case Piece::kCr: file += '\r'; break;
      case Piece::kTab: file += '\t'; break;
      case Piece::kControl: {
        const std::size_t b = Below(33);
        file += static_cast<char>(b == 32 ? 0x7F : b);
        break;
      }
      case Piece::kCtrlZ: file += '\x1a'; break;
      case Piece::kEscaped: file += kEscapedBytes[Below(std::size(kEscapedBytes))]; break;
      case Piece::kScript:
        file += kScriptWords[Below(std::size(kScriptWords))];
        file += ' ';
        break;
      case Piece::kAnyByte: file += static_cast<char>(Below(256)); break;
    }
  }

  const Profile& profile_;
  std::mt19937 rng_;
  std::vector<int> weights_;
};

// The text stream's own rules, and the line store's: what a stored text may
// hold, a tab as its one byte.
void CheckStored(const std::string& stream) {
  ASSERT_FALSE(stream.empty());
  ASSERT_EQ(stream.back(), '\x1a') << "the end mark ends the stream";
  for (std::size_t i = 0; i + 1 < stream.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(stream[i]);
    if (b == 0x85) {
      ASSERT_LT(i + 2, stream.size());
      ASSERT_EQ(stream[i + 1], '\x01') << "a line end mark without its record end at " << i;
      ++i;
    }
    if (b == 0x85 || i + 2 == stream.size()) continue;
    if (b == 0xFE) {
      // The escape, always with its code.
      ASSERT_TRUE(EscapedByte(static_cast<std::uint8_t>(stream[i + 1]))) << "at " << i;
      ++i;
      continue;
    }
    ASSERT_NE(b, 0x00) << "at " << i;
    ASSERT_NE(b, 0x01) << "at " << i;
    ASSERT_NE(b, 0x02) << "at " << i;
    ASSERT_NE(b, 0x03) << "at " << i;
    ASSERT_NE(b, 0x1A) << "at " << i;
    ASSERT_NE(b, 0xFF) << "at " << i;
  }
}

struct SeededProfile {
  const Profile* profile;
  std::uint32_t seed;
};

void PrintTo(const SeededProfile& r, std::ostream* os) {
  *os << r.profile->name << ", seed " << r.seed;
}

std::vector<SeededProfile> AllRuns() {
  std::vector<SeededProfile> runs;
  std::uint32_t seed = 1;
  for (const auto& p : kProfiles) {
    for (int i = 0; i < 4; ++i) runs.push_back({&p, seed++});
  }
  return runs;
}

class FileFormProperty : public ::testing::TestWithParam<SeededProfile> {};

TEST_P(FileFormProperty, RandomFilesRoundTrip) {
  const SeededProfile& run = GetParam();
  RandomFile random(*run.profile, run.seed);
  int roundTrips = 0;
  for (int n = 0; n < 60; ++n) {
    const std::string file = random.Make();
    const FileForm defaultForm = DefaultForm(n % 3 == 0);
    SCOPED_TRACE(::testing::Message() << run.profile->name << ", seed " << run.seed << ", file "
                                      << n << ": " << Hex(file));

    const Loaded whole = LoadBytes(file, {}, defaultForm);
    const auto loadCuts = random.Cuts();
    const Loaded loaded = LoadBytes(file, loadCuts, defaultForm);
    ASSERT_EQ(Hex(loaded.stream), Hex(whole.stream)) << "the cuts changed the text";
    ASSERT_EQ(loaded.form, whole.form);
    ASSERT_EQ(loaded.warnings.bits(), whole.warnings.bits());
    ASSERT_NO_FATAL_FAILURE(CheckStored(loaded.stream));

    // The one warning has its cause.
    const FormWarnings w = loaded.warnings;
    if (w.has(FormWarning::kTextAfterCtrlZ)) {
      ASSERT_EQ(loaded.form.lineEnd, LineEndForm::kCrLf);
    }
    if (file.find('\x1a') == std::string::npos) {
      ASSERT_FALSE(loaded.form.endsWithCtrlZ);
      ASSERT_FALSE(w.has(FormWarning::kTextAfterCtrlZ));
    }

    const std::string saved = SaveStream(loaded.stream, loaded.form, random.Cuts());
    ASSERT_EQ(Hex(saved), Hex(SaveStream(loaded.stream, loaded.form)))
        << "the cuts changed the file";
    if (w.any()) continue;
    ASSERT_EQ(Hex(saved), Hex(file)) << "stored " << Hex(loaded.stream);
    ++roundTrips;
  }
  // Most files of every profile must come back, or the test proves little.
  EXPECT_GE(roundTrips, run.profile->minRoundTrips) << run.profile->name;
}

INSTANTIATE_TEST_SUITE_P(Seeds, FileFormProperty, ::testing::ValuesIn(AllRuns()));

}  // namespace
}  // namespace zek::testing
