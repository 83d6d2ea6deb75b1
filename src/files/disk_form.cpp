#include "files/disk_form.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "files/byte_runs.h"
#include "text/store_escapes.h"
#include "text/temp_files.h"
#include "text/text_segment.h"

namespace zek {
namespace {

constexpr std::uint8_t kCtrlZBytes[] = {0x1A};
constexpr std::uint8_t kLfBytes[] = {0x0A};

// The bytes a word of the stream may need handling at: every control byte
// (the stream's marks are among them), the line end mark, its stand-in and
// the escape. Any other byte is copied as it is.
std::uint64_t BytesToLookAt(std::uint64_t word) {
  using namespace byte_runs;
  return BytesBelow(word, 0x20) | BytesEqual(word, kLineEndMark) |
         BytesEqual(word, kLineEndMarkStandIn) | BytesEqual(word, kStoreEscape);
}

// How many bytes from `in` are copied as they are before the next byte to
// look at, within one block (the whole block when none is there); 0 at such
// a byte, and near the end of the stream.
std::size_t PlainPrefix(const std::uint8_t* in, const std::uint8_t* inEnd) {
#if defined(__SSE2__)
  if (inEnd - in >= static_cast<std::ptrdiff_t>(byte_runs::kBlock)) {
    // Of the controls only the record end and the end mark: a tab, CR and
    // the others are copied as they are.
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    __m128i m = _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(kRecordEnd)));
    for (const std::uint8_t mark :
         {kStreamEndMark, kLineEndMark, kLineEndMarkStandIn, kStoreEscape})
      m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(mark))));
    const auto marks = static_cast<unsigned>(_mm_movemask_epi8(m));
    return marks == 0 ? byte_runs::kBlock : static_cast<std::size_t>(std::countr_zero(marks));
  }
#endif
  if (inEnd - in >= 8) {
    std::uint64_t word;
    std::memcpy(&word, in, sizeof word);
    const std::uint64_t marks = BytesToLookAt(word);
    return marks == 0 ? 8 : byte_runs::FirstMarked(marks);
  }
  return 0;
}

}  // namespace

SaveConverter::SaveConverter(const FileForm& form) : form_(form) {
  for (int b = 0; b < 256; ++b) {
    Encoded& encoded = encoded_[static_cast<std::size_t>(b)];
    encoded.bytes[0] = PlainStoredByte(static_cast<std::uint8_t>(b));
    encoded.length = 1;
  }
  // 01h only ever follows 85h as its record end, or stands alone where a
  // seam cut a line end: either way the line end is written once.
  encoded_[kRecordEnd].length = 0;
  Encoded& lineEnd = encoded_[kLineEndMark];
  if (form_.lineEnd == LineEndForm::kCrLf) {
    lineEnd.bytes = {0x0D, 0x0A};
    lineEnd.length = 2;
  } else {
    lineEnd.bytes = {0x0A, 0};
    lineEnd.length = 1;
  }
}

SaveConverter::Converted SaveConverter::ConvertInto(std::span<const std::uint8_t> stream,
                                                    std::span<std::uint8_t> out) {
  Converted done;
  if (ended_ || out.size() < kOutputSlack) return done;
  const std::uint8_t* in = stream.data();
  const std::uint8_t* const inEnd = in + stream.size();
  std::uint8_t* o = out.data();
  // Every step writes at most kOutputSlack bytes (a damaged escape's byte,
  // then a word of stored bytes at up to two file bytes each), so it may
  // start while that much room is left.
  std::uint8_t* const roomEnd = out.data() + (out.size() - kOutputSlack);
  // Each stored byte's file bytes go out as a whole entry, and only its
  // length counts: no branch on what the byte is.
  const auto put = [&](std::uint8_t stored) {
    const Encoded& encoded = encoded_[stored];
    std::memcpy(o, encoded.bytes.data(), encoded.bytes.size());
    o += encoded.length;
  };
  while (in < inEnd && o <= roomEnd) {
    if (escapeOpen_) {
      // A record end after an escape is a seam that cut the line between
      // the escape and its code (the rest of the line follows in the next
      // piece): the escape stays open across it.
      if (*in == kRecordEnd) {
        ++in;
        continue;
      }
      // The byte after an escape is its code; damaged text (no code) gives
      // the escape back as itself and the byte is read as any other.
      escapeOpen_ = false;
      if (const std::optional<std::uint8_t> escaped = EscapedByte(*in)) {
        *o++ = *escaped;
        ++in;
        continue;
      }
      // Falls through to the byte, in the same step, so that every step
      // with room takes a byte.
      *o++ = kStoreEscape;
    }
    // The bytes copied as they are, a block at a time, up to the next one
    // that needs looking at.
    if (const std::size_t plain = PlainPrefix(in, inEnd); plain > 0) {
      std::memcpy(o, in, plain);
      in += plain;
      o += plain;
      continue;
    }
    // Near the end of the stream, or at a byte to look at: byte by byte.
    const std::uint8_t b = *in++;
    if (b == kStreamEndMark) {
      ended_ = true;
      break;
    }
    if (b == kStoreEscape) {
      escapeOpen_ = true;
      continue;
    }
    put(b);
  }
  // An escape the text ends with (damaged) is given back as itself.
  if (ended_ && escapeOpen_) {
    escapeOpen_ = false;
    *o++ = kStoreEscape;
  }
  done.consumed = static_cast<std::size_t>(in - stream.data());
  done.produced = static_cast<std::size_t>(o - out.data());
  return done;
}

bool SaveConverter::Convert(std::span<const std::uint8_t> stream, std::vector<std::uint8_t>& out) {
  if (ended_) return false;
  // Worst case two file bytes a stored byte, and the slack.
  const std::size_t start = out.size();
  out.resize(start + stream.size() * 2 + kOutputSlack);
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
