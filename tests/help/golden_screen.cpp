/*
 * Turns the harness's screen into text and checks it against a stored file. ScreenDump writes the
 * characters and renditions row by row, and CompareWithGolden either saves that dump or compares
 * it byte for byte with the file. Only when the two differ are they split into lines, to build the
 * report.
 */
#include "help/golden_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "console/attributes.h"

namespace zek::testing {
namespace {

char AttrLetter(std::uint8_t attr) {
  switch (attr) {
    case kAttrNormal: return ' ';
    case kAttrBold: return 'b';
    case kAttrReverse: return 'r';
    case kAttrBold | kAttrReverseBit: return 'R';
    case kAttrEmphasis: return 'u';
    default: return '?';
  }
}

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string GoldenPath(const std::string& name) {
  return std::string(ZEK_SOURCE_DIR) + "/tests/help/golden/" + name + ".screen";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

std::string ScreenDump(const Harness& h) {
  std::string dump;
  for (int row = 1; row <= 24; ++row) {
    char number[4];
    std::snprintf(number, sizeof number, "%02d", row);
    dump += number + std::string("|") + h.RowTrimmed(row) + "\n";
    std::string attrs;
    for (int col = 1; col <= 80; ++col) attrs += AttrLetter(h.Attr(row, col));
    // Normal cells are blanks too, so a row wholly in normal rendition trims to nothing and gets
    // no second line. A row 3 with just its first two cells bold gives "03:bb".
    attrs = TrimRight(attrs);
    if (!attrs.empty()) dump += number + std::string(":") + attrs + "\n";
  }
  return dump;
}

std::string CompareWithGolden(const Harness& h, const std::string& name) {
  const std::string shown = ScreenDump(h);
  const std::string path = GoldenPath(name);
  // A value starting with "1" turns the comparison into a write, and the empty result makes the
  // caller's check pass.
  if (const char* update = std::getenv("ZEK_UPDATE_GOLDEN"); update && *update == '1') {
    // Binary mode here and in the read below keeps "\n" untranslated, as the comparison is by
    // bytes.
    std::ofstream(path, std::ios::binary) << shown;
    return {};
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return "no golden file " + path + "; the screen is:\n" + shown;
  std::ostringstream golden;
  golden << in.rdbuf();
  if (golden.str() == shown) return {};

  const std::vector<std::string> want = Lines(golden.str());
  const std::vector<std::string> got = Lines(shown);
  std::string report = "the screen differs from " + path + ":\n";
  // Lines are paired by position, so a rendition line present on one side only shifts the pairs
  // after it. The whole screen added at the end helps to read such a report.
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string w = i < want.size() ? want[i] : "(none)";
    const std::string g = i < got.size() ? got[i] : "(none)";
    if (w != g) report += "  want " + w + "\n  got  " + g + "\n";
  }
  return report + "the whole screen:\n" + shown;
}

}  // namespace zek::testing
