#include "files/disk_form.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "console/charsets.h"
#include "files/byte_runs.h"
#include "text/temp_files.h"
#include "text/text_segment.h"

namespace zek {
namespace {

constexpr std::uint8_t kCtrlZBytes[] = {0x1A};
constexpr std::uint8_t kLfBytes[] = {0x0A};

// The bytes a word of the stream may need handling at: every control byte
// (the stream's marks are among them) and, in a UTF-8 text, every byte from
// 80h, in an 8-bit text the line end mark. Any other byte is copied as it is.
std::uint64_t BytesToLookAt(std::uint64_t word, bool eightBit) {
  using namespace byte_runs;
  const std::uint64_t controls = BytesBelow(word, 0x20);
  return controls | (eightBit ? BytesEqual(word, kLineEndMark) : word & kHighs);
}

// The file bytes of `stored` when it is written as text.
std::span<const std::uint8_t> TextBytes(std::uint8_t stored, bool eightBit, const CharTable& table,
                                        std::array<std::uint8_t, kMaxUtf8Length>& scratch) {
  if (eightBit || stored < 0x80) {
    scratch[0] = stored;
    return std::span<const std::uint8_t>(scratch.data(), 1);
  }
  if (const auto original = table.Original(stored); !original.empty()) return original;
  if (stored >= 0xA0) {
    // A letter of DEC Multinational: its UTF-8 bytes.
    if (const auto codePoint = GlyphCodePoint(stored)) {
      return std::span<const std::uint8_t>(scratch.data(), EncodeUtf8(*codePoint, scratch));
    }
  }
  // A byte that stands for nothing here (a free slot): as it is, which reads
  // back as the same stray byte.
  scratch[0] = stored;
  return std::span<const std::uint8_t>(scratch.data(), 1);
}

}  // namespace

SaveConverter::SaveConverter(const FileForm& form, const CharTable& table) : form_(form) {
  const bool eightBit = form_.encoding == TextEncoding::kEightBit;
  for (int b = 0; b < 256; ++b) {
    std::array<std::uint8_t, kMaxUtf8Length> scratch{};
    const auto bytes = TextBytes(static_cast<std::uint8_t>(b), eightBit, table, scratch);
    Encoded& encoded = encoded_[static_cast<std::size_t>(b)];
    encoded.length = static_cast<std::uint8_t>(std::min(bytes.size(), encoded.bytes.size()));
    std::copy_n(bytes.begin(), encoded.length, encoded.bytes.begin());
  }
  // 01h only ever follows 85h as its record end, or stands alone where a
  // seam cut a line end: either way the line end is written once.
  encoded_[kRecordEnd].length = 0;
  Encoded& lineEnd = encoded_[kLineEndMark];
  lineEnd.bytes = {};
  if (form_.lineEnd == LineEndForm::kCrLf) {
    lineEnd.bytes[0] = 0x0D;
    lineEnd.bytes[1] = 0x0A;
    lineEnd.length = 2;
  } else {
    lineEnd.bytes[0] = 0x0A;
    lineEnd.length = 1;
  }
}

SaveConverter::Converted SaveConverter::ConvertInto(std::span<const std::uint8_t> stream,
                                                    std::span<std::uint8_t> out) {
  Converted done;
  if (ended_ || out.size() < kOutputSlack) return done;
  const bool eightBit = form_.encoding == TextEncoding::kEightBit;
  const std::uint8_t* in = stream.data();
  const std::uint8_t* const inEnd = in + stream.size();
  std::uint8_t* o = out.data();
  // Every step writes at most kOutputSlack bytes (a word of stored bytes at
  // up to four file bytes each), so it may start while that much room is
  // left.
  std::uint8_t* const roomEnd = out.data() + (out.size() - kOutputSlack);
  // Each stored byte's file bytes go out as a whole entry, and only its
  // length counts: no branch on what the byte is.
  const auto put = [&](std::uint8_t stored) {
    const Encoded& encoded = encoded_[stored];
    std::memcpy(o, encoded.bytes.data(), encoded.bytes.size());
    o += encoded.length;
  };
  while (in < inEnd && o <= roomEnd) {
    if (inEnd - in >= 8) {
      std::uint64_t word;
      std::memcpy(&word, in, sizeof word);
      const std::uint64_t marks = BytesToLookAt(word, eightBit);
      if (marks == 0) {
        std::memcpy(o, &word, sizeof word);
        in += 8;
        o += 8;
        continue;
      }
      if (byte_runs::BytesEqual(word, kStreamEndMark) == 0) {
        for (int i = 0; i < 8; ++i) put(in[i]);
        in += 8;
        continue;
      }
    }
    // Near the end of the stream, or at a word holding an end mark: byte by
    // byte.
    const std::uint8_t b = *in++;
    if (b == kStreamEndMark) {
      ended_ = true;
      break;
    }
    put(b);
  }
  done.consumed = static_cast<std::size_t>(in - stream.data());
  done.produced = static_cast<std::size_t>(o - out.data());
  return done;
}

bool SaveConverter::Convert(std::span<const std::uint8_t> stream, std::vector<std::uint8_t>& out) {
  if (ended_) return false;
  // Worst case four file bytes a stored byte, and the slack.
  const std::size_t start = out.size();
  out.resize(start + stream.size() * kMaxUtf8Length + kOutputSlack);
  const Converted done = ConvertInto(stream, std::span<std::uint8_t>(out).subspan(start));
  out.resize(start + done.produced);
  return !ended_;
}

std::span<const std::uint8_t> FinalBytes(const FileForm& form) {
  if (form.endsWithCtrlZ) return kCtrlZBytes;
  return {};
}

std::span<const std::uint8_t> ClosingLineEnd(const FileForm& form, bool finalLineEnd,
                                             std::optional<std::uint8_t> lastByte) {
  if (form.lineEnd != LineEndForm::kLf || !finalLineEnd) return {};
  if (!lastByte || *lastByte == kLfBytes[0]) return {};
  return kLfBytes;
}

}  // namespace zek
