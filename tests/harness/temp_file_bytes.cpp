#include "harness/temp_file_bytes.h"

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

}  // namespace zek::testing
