#pragma once
// An output file written through a buffer, so that a large text costs few
// system calls: the saved file, and the text streams the loader and the
// paging write into the temporary files. A write that is refused or short
// marks it failed; nothing more is written then.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/file_service.h"
#include "text/line_counts.h"

namespace zek {

class BufferedWriter {
 public:
  static constexpr std::size_t kBufferSize = 0x10000;

  // With a buffer of its own.
  BufferedWriter(FileService& files, FileHandle file);
  // Collecting in `holding` (the swap segment, the chunk buffer), which
  // outlives the writer and is not otherwise used meanwhile.
  BufferedWriter(FileService& files, FileHandle file, std::span<std::uint8_t> holding);
  BufferedWriter(const BufferedWriter&) = delete;
  BufferedWriter& operator=(const BufferedWriter&) = delete;

  // A text stream written to a temporary file: the lines of what goes out,
  // up to the end mark, are counted into `index` on the way.
  void CountLinesInto(LineIndex& index) { counts_ = &index; }

  bool Write(std::span<const std::uint8_t> bytes);
  bool Put(std::uint8_t byte) {
    if (used_ == buffer_.size()) Flush();
    if (failed_) return false;
    buffer_[used_++] = byte;
    last_ = byte;
    anyPut_ = true;
    return true;
  }
  // Writes out what is buffered; false if any write has failed.
  bool Flush();

  bool failed() const { return failed_; }
  // Bytes waiting in the buffer.
  std::size_t held() const { return used_; }
  std::int64_t bytesWritten() const { return written_; }
  // The last byte handed to the writer; nothing before the first.
  std::optional<std::uint8_t> lastByte() const {
    return anyPut_ ? std::optional<std::uint8_t>(last_) : std::nullopt;
  }

 private:
  FileService& files_;
  FileHandle file_;
  std::vector<std::uint8_t> own_;
  std::span<std::uint8_t> buffer_;
  std::size_t used_ = 0;
  std::int64_t written_ = 0;
  bool failed_ = false;
  LineIndex* counts_ = nullptr;
  bool endMarkSeen_ = false;
  std::uint8_t last_ = 0;
  bool anyPut_ = false;
};

}  // namespace zek
