// The column module over large texts of Russian and of Chinese UTF-8 (a few
// tabs and combining marks among them), beside a plain byte scan of the same
// buffer in the same run: the line ends found with memchr and every byte
// summed, which is as fast as a pass over the bytes gets. For each text:
// the columns of every line (LineWidth), every line walked by
// NextBoundary, and the store's escaping of the whole buffer.
//
//   bench_columns [--size MB]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "text/columns.h"
#include "text/store_escapes.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Lines of words from `words`, LF ended, up to `size` bytes.
std::string MakeText(const std::vector<std::string>& words, std::size_t size) {
  std::string text;
  text.reserve(size + 256);
  std::uint64_t state = 2026;
  auto random = [&] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 33;
  };
  while (text.size() < size) {
    const std::size_t length = 20 + random() % 100;
    const std::size_t start = text.size();
    if (random() % 8 == 0) text += '\t';
    while (text.size() - start < length) {
      text += words[random() % words.size()];
      text += random() % 16 == 0 ? '\t' : ' ';
    }
    text += '\n';
  }
  return text;
}

std::vector<std::string_view> LinesOf(const std::string& text) {
  std::vector<std::string_view> lines;
  const char* at = text.data();
  const char* end = text.data() + text.size();
  while (at < end) {
    const char* nl = static_cast<const char*>(std::memchr(at, '\n', end - at));
    if (nl == nullptr) nl = end;
    lines.emplace_back(at, nl - at);
    at = nl + 1;
  }
  return lines;
}

void Run(const char* name, const std::string& text) {
  const double mb = text.size() / 1e6;

  auto start = Clock::now();
  std::size_t lineEnds = 0;
  std::uint64_t sum = 0;
  for (const char* at = text.data(); at < text.data() + text.size(); ++lineEnds) {
    const char* nl =
        static_cast<const char*>(std::memchr(at, '\n', text.data() + text.size() - at));
    if (nl == nullptr) break;
    at = nl + 1;
  }
  for (unsigned char c : text) sum += c;
  const double scan = SecondsSince(start);

  const std::vector<std::string_view> lines = LinesOf(text);
  start = Clock::now();
  std::uint64_t columns = 0;
  for (std::string_view line : lines) columns += zek::LineWidth(line, 8);
  const double widths = SecondsSince(start);

  start = Clock::now();
  std::uint64_t characters = 0;
  for (std::string_view line : lines) {
    for (std::size_t at = 0; at < line.size(); at = zek::NextBoundary(line, at)) ++characters;
  }
  const double stepping = SecondsSince(start);

  start = Clock::now();
  const std::string stored = zek::EscapeForStore(text);
  const double escaping = SecondsSince(start);

  std::printf("%s: %.0f MB, %zu lines (sum %llu)\n", name, mb, lineEnds,
              static_cast<unsigned long long>(sum % 1000));
  std::printf("  byte scan (memchr + sum)  %8.3f s  %9.1f MB/s\n", scan, mb / scan);
  std::printf("  LineWidth                 %8.3f s  %9.1f MB/s  %9.1f M columns/s\n", widths,
              mb / widths, columns / widths / 1e6);
  std::printf("  NextBoundary              %8.3f s  %9.1f MB/s  %9.1f M characters/s\n", stepping,
              mb / stepping, characters / stepping / 1e6);
  std::printf("  EscapeForStore            %8.3f s  %9.1f MB/s  (stored %+.2f%%)\n", escaping,
              mb / escaping, 100.0 * (double(stored.size()) - double(text.size())) / text.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t megabytes = 100;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--size") == 0) megabytes = std::strtoul(argv[i + 1], nullptr, 10);
  }
  const std::size_t size = megabytes * 1000 * 1000;
  // Russian words (among them "х", D1h 85h, which the store keeps as D1h
  // C1h) and one with a combining acute accent, as dictionaries mark stress.
  const std::vector<std::string> russian = {"строка", "хранит",  "окно",          "текста", "в",
                                            "памяти", "и",       "страницы",      "через",  "три",
                                            "файла",  "холодно", "за\xCC\x81мок", "сорок",  "2026"};
  // Chinese words and full-width punctuation.
  const std::vector<std::string> chinese = {"编辑器", "文本", "窗口", "内存", "临时文件", "行",
                                            "列",     "，",   "。",   "汉字", "宽度",     "光标"};
  Run("Russian", MakeText(russian, size));
  Run("Chinese", MakeText(chinese, size));
  return 0;
}
