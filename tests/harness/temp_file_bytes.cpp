#include "harness/temp_file_bytes.h"

#include <algorithm>
#include <array>

#include "text/temp_files.h"

namespace zek::testing {

std::string FileBytes(Editor& editor, FileHandle file, std::int64_t from) {
  FileService& files = editor.files;
  const std::int64_t kept = files.Tell(file);
  std::string out;
  if (files.Seek(file, from) != from) return out;
  std::array<char, 65536> block;
  for (;;) {
    const long n = files.Read(file, block.data(), block.size());
    if (n <= 0) break;
    out.append(block.data(), static_cast<std::size_t>(n));
  }
  files.Seek(file, kept);
  return out;
}

std::string UnreadAfterBytes(Editor& editor) {
  return FileBytes(editor, editor.temp.afterFile(), editor.temp.afterPosition);
}

std::string BeforeFileLineBeginning(Editor& editor) {
  FileService& files = editor.files;
  const FileHandle before = editor.temp.before();
  if (before == kNoFile || editor.temp.beforeLength <= 0) return {};
  const std::int64_t kept = files.Tell(before);
  // Read back a block at a time until a record end turns up.
  constexpr std::int64_t kBlock = 4096;
  std::string tail;
  std::int64_t from = editor.temp.beforeLength;
  std::size_t start = std::string::npos;
  while (from > 0) {
    const std::int64_t size = std::min(kBlock, from);
    from -= size;
    std::string block(static_cast<std::size_t>(size), '\0');
    if (files.Seek(before, from) != from ||
        files.Read(before, block.data(), block.size()) != static_cast<long>(size)) {
      break;
    }
    tail.insert(0, block);
    // A final line end mark belongs to the cut line; the search starts before it.
    const std::size_t searchEnd = tail.size() - (tail.back() == '\x85' ? 1 : 0);
    const std::size_t end = searchEnd == 0 ? std::string::npos : tail.rfind('\x01', searchEnd - 1);
    if (end != std::string::npos) {
      start = end + 1;
      break;
    }
  }
  files.Seek(before, kept);
  std::string line = tail.substr(start == std::string::npos ? 0 : start);
  if (!line.empty() && line.back() == '\x85') line.pop_back();
  return line;
}

}  // namespace zek::testing
