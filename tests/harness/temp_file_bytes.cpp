/*
 * Reads the before and after files through the editor's own handles and compares their bytes with
 * the line counts kept in memory. The handles are shared with the editor, so a function that moves
 * a file position notes it first and puts it back when the reading is done. The checks build on
 * each other: LineCountViolationAfterKey picks a size limit, KeptLineCountViolation tests the
 * state in memory, and LineCountMismatch reads the bytes. A returned string describes the first
 * disagreement found.
 */
#include "harness/temp_file_bytes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "text/line_counts.h"
#include "text/temp_files.h"

namespace zek::testing {

std::string FileBytes(Editor& editor, FileHandle file, std::int64_t from) {
  FileService& files = editor.files;
  const std::int64_t kept = files.Tell(file);
  std::string out;
  // A seek that does not land on `from` gives an empty string, the same result as having nothing
  // left to read.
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
  // Blocks are taken from the end backwards and put in front of the tail: 9000 bytes are read from
  // 4904, then 808, then 0, stopping early at a record end.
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
    // rfind takes the last position where a match may begin, hence searchEnd - 1; zero is handled
    // apart because the unsigned subtraction would wrap.
    const std::size_t end = searchEnd == 0 ? std::string::npos : tail.rfind('\x01', searchEnd - 1);
    if (end != std::string::npos) {
      start = end + 1;
      break;
    }
  }
  files.Seek(before, kept);
  // With no record end found, the whole tail is the line. For the bytes a, b, 0x01, c, d, 0x85 the
  // record end is at 2, so the line starts at 3 and, without its mark, is "cd".
  std::string line = tail.substr(start == std::string::npos ? 0 : start);
  if (!line.empty() && line.back() == '\x85') line.pop_back();
  return line;
}

namespace {

std::optional<std::string> IndexMismatch(const char* which, const LineIndex& index,
                                         const std::string& text) {
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                            text.size());
  if (index.bytes() != bytes.size()) {
    return std::string(which) + " file: the counts cover " + std::to_string(index.bytes()) +
           " bytes, the file holds " + std::to_string(bytes.size());
  }
  const std::uint64_t marks = CountLineEnds(bytes);
  if (index.lineEnds() != marks) {
    return std::string(which) + " file: " + std::to_string(index.lineEnds()) +
           " line ends counted, " + std::to_string(marks) + " in its bytes";
  }
  std::size_t at = 0;
  std::size_t n = 0;
  for (const StreamBlock& block : index.blocks()) {
    // Comparing with what is left, rather than adding to `at`, cannot overflow, and it keeps the
    // subspan below within the text. In a 10-byte text, blocks of 6 and 5 bytes fail at block 1,
    // since 5 is more than the 4 left.
    if (block.bytes > bytes.size() - at) {
      return std::string(which) + " file: block " + std::to_string(n) + " runs past the text";
    }
    const std::uint64_t inBlock = CountLineEnds(bytes.subspan(at, block.bytes));
    if (block.lineEnds != inBlock) {
      return std::string(which) + " file: block " + std::to_string(n) + " (at byte " +
             std::to_string(at) + ", " + std::to_string(block.bytes) + " bytes) counts " +
             std::to_string(block.lineEnds) + " line ends, its bytes hold " +
             std::to_string(inBlock);
    }
    at += block.bytes;
    ++n;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> LineCountMismatch(Editor& editor) {
  if (!editor.lines.known) return std::nullopt;
  std::string before;
  if (editor.temp.before() != kNoFile && editor.temp.beforeLength > 0) {
    before = FileBytes(editor, editor.temp.before());
    // Bytes past beforeLength are not part of the text. Taking the minimum keeps resize from
    // padding a shorter file with zeros, so the missing bytes show up as a size mismatch.
    before.resize(std::min(before.size(), static_cast<std::size_t>(editor.temp.beforeLength)));
  }
  if (auto wrong = IndexMismatch("before", editor.lines.before, before)) return wrong;
  std::string after;
  if (editor.temp.afterFile() != kNoFile) after = UnreadAfterBytes(editor);
  after.resize(TextBytesBeforeEndMark(std::span<const std::uint8_t>(
      reinterpret_cast<const std::uint8_t*>(after.data()), after.size())));
  return IndexMismatch("after", editor.lines.after, after);
}

std::uint64_t TempFileTextBytes(Editor& editor) {
  FileService& files = editor.files;
  // A negative length counts as zero; cast directly, it would become a huge unsigned number.
  std::uint64_t bytes =
      editor.temp.beforeLength > 0 ? static_cast<std::uint64_t>(editor.temp.beforeLength) : 0;
  const FileHandle after = editor.temp.afterFile();
  if (after != kNoFile) {
    const std::int64_t kept = files.Tell(after);
    // The size is found by seeking to the end, so the read position must be restored before the
    // editor reads on.
    const std::int64_t end = files.SeekEnd(after);
    files.Seek(after, kept);
    if (end > editor.temp.afterPosition) {
      bytes += static_cast<std::uint64_t>(end - editor.temp.afterPosition);
    }
  }
  return bytes;
}

std::optional<std::string> KeptLineCountViolation(Editor& editor, std::uint64_t mostBytes) {
  const LineCounts& lines = editor.lines;
  // The checks that need no file access come first, so the bytes are read only once these have
  // passed.
  if (!lines.known) return "the counts were given up (a drop found fewer lines than counted)";
  if (!lines.trusted()) return "an index lost a block";
  if (lines.spare.bytes() != 0 || !lines.spare.blocks().empty()) {
    return "the spare file's count holds " + std::to_string(lines.spare.bytes()) +
           " bytes between keys";
  }
  std::uint64_t number = 0;
  // The numbers are compared only when the counts can give one; otherwise this check is passed
  // over.
  if (CountedLineNumber(editor, number) && number != editor.edit.lineNumber) {
    return "the counts make the cursor's line " + std::to_string(number) + ", the editor says " +
           std::to_string(editor.edit.lineNumber);
  }
  // Above the limit, nullopt means that the bytes were not compared, not that they agree.
  if (TempFileTextBytes(editor) > mostBytes) return std::nullopt;
  return LineCountMismatch(editor);
}

std::optional<std::string> LineCountViolationAfterKey(Editor& editor, int step) {
  constexpr std::uint64_t kAlwaysReadBytes = 256 * 1024;
  constexpr int kReadEvery = 16;
  // Steps 0, 16, 32 and so on pass the largest 64-bit value, which no size can exceed, so the
  // bytes are read however long the text is.
  return KeptLineCountViolation(editor, step % kReadEvery == 0 ? UINT64_MAX : kAlwaysReadBytes);
}

}  // namespace zek::testing
