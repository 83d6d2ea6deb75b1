/*
 * Collects output bytes and hands them to the file service when the buffer is full or Flush is
 * called. The caller must call Flush at the end, as a buffer that has just filled also waits.
 */
#include "text/buffered_writer.h"

#include <algorithm>
#include <cstring>

namespace zek {

BufferedWriter::BufferedWriter(FileService& files, FileHandle file)
    : files_(files), file_(file), own_(kBufferSize), buffer_(own_) {}

BufferedWriter::BufferedWriter(FileService& files, FileHandle file, std::span<std::uint8_t> holding)
    : files_(files), file_(file), buffer_(holding) {
  // An empty holding area could never take a byte.
  if (buffer_.empty()) {
    own_.resize(kBufferSize);
    buffer_ = own_;
  }
}

bool BufferedWriter::Write(std::span<const std::uint8_t> bytes) {
  if (!bytes.empty() && !failed_) {
    last_ = bytes.back();
    anyPut_ = true;
  }
  while (!bytes.empty() && !failed_) {
    // With a buffer of 65536, a Write of 70000 bytes sends one full buffer and leaves 4464
    // waiting.
    if (used_ == buffer_.size()) Flush();
    if (failed_) break;
    const std::size_t n = std::min(bytes.size(), buffer_.size() - used_);
    std::memcpy(buffer_.data() + used_, bytes.data(), n);
    used_ += n;
    bytes = bytes.subspan(n);
  }
  return !failed_;
}

bool BufferedWriter::Flush() {
  if (failed_ || used_ == 0) return !failed_;
  if (counts_ != nullptr && !endMarkSeen_) {
    const std::span<const std::uint8_t> out(buffer_.data(), used_);
    const std::size_t text = TextBytesBeforeEndMark(out);
    counts_->AppendText(out.first(text));
    // Less text than bytes means the end mark was among them, so later flushes count no lines.
    endMarkSeen_ = text < used_;
  }
  long n = files_.Write(file_, buffer_.data(), used_);
  if (n > 0) written_ += n;
  if (n < 0 || static_cast<std::size_t>(n) != used_) failed_ = true;
  // The buffer is emptied even after a failure; those bytes are not tried again.
  used_ = 0;
  return !failed_;
}

}  // namespace zek
