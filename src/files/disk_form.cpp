#include "files/disk_form.h"

#include <array>

#include "console/charsets.h"
#include "files/byte_runs.h"
#include "text/temp_files.h"
#include "text/text_segment.h"

namespace zek {
namespace {

constexpr std::uint8_t kLfBytes[] = {0x0A};
constexpr std::uint8_t kCrLfBytes[] = {0x0D, 0x0A};
constexpr std::uint8_t kCtrlZBytes[] = {0x1A};

void Append(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// Stored bytes written back as they are: all but the stream's own marks
// (end mark, line end mark, record end, tab filler) and, in a UTF-8 text,
// the bytes from 80h, which stand for characters.
constexpr std::array<bool, 256> MakeCopiedBytes(bool eightBit) {
  std::array<bool, 256> copied{};
  for (int b = 0; b < 256; ++b) copied[b] = eightBit || b < 0x80;
  copied[kStreamEndMark] = copied[kLineEndMark] = copied[kRecordEnd] = copied[kTabFiller] = false;
  return copied;
}

constexpr std::array<bool, 256> kCopiedUtf8 = MakeCopiedBytes(false);
constexpr std::array<bool, 256> kCopiedEightBit = MakeCopiedBytes(true);

}  // namespace

SaveConverter::SaveConverter(const FileForm& form, const CharTable& table)
    : form_(form), table_(table) {
  for (int stored = 0xA0; stored <= 0xFF; ++stored) {
    const auto glyph = static_cast<std::uint8_t>(stored);
    if (CharTable::IsSlot(glyph)) continue;
    if (const auto codePoint = GlyphCodePoint(glyph)) {
      Encoded& encoded = encoded_[stored - 0xA0];
      encoded.length = static_cast<std::uint8_t>(EncodeUtf8(*codePoint, encoded.bytes));
    }
  }
}

bool SaveConverter::Convert(std::span<const std::uint8_t> stream, std::vector<std::uint8_t>& out) {
  if (ended_) return false;
  const std::span<const std::uint8_t> lineEnd = form_.lineEnd == LineEndForm::kCrLf
                                                    ? std::span<const std::uint8_t>(kCrLfBytes)
                                                    : std::span<const std::uint8_t>(kLfBytes);
  static constexpr PlainBytes kUtf8Runs{kCopiedUtf8, true};
  static constexpr PlainBytes kEightBitRuns{kCopiedEightBit, false, kLineEndMark, kLineEndMark};
  const PlainBytes& copied = form_.encoding == TextEncoding::kEightBit ? kEightBitRuns : kUtf8Runs;
  // Runs of bytes that are copied go out whole; the rest one by one.
  out.reserve(out.size() + stream.size() + stream.size() / 8);
  for (std::size_t at = 0; at < stream.size();) {
    const std::size_t run = PlainRunLength(stream.subspan(at), copied);
    if (run > 0) {
      Append(out, stream.subspan(at, run));
      at += run;
      continue;
    }
    const std::uint8_t b = stream[at++];
    switch (b) {
      case kStreamEndMark: ended_ = true; return false;
      case kLineEndMark:
        for (const std::uint8_t e : lineEnd) out.push_back(e);
        break;
      // 01h only ever follows 85h as its record end, or stands alone where a
      // seam cut a line end: either way the line end is written once.
      case kRecordEnd: break;
      case kTabFiller:
        while (at < stream.size() && stream[at] == kTabFiller) ++at;
        break;
      default: AppendText(b, out); break;
    }
  }
  return true;
}

void SaveConverter::AppendText(std::uint8_t stored, std::vector<std::uint8_t>& out) const {
  if (form_.encoding == TextEncoding::kEightBit || stored < 0x80) {
    out.push_back(stored);
    return;
  }
  if (const auto original = table_.Original(stored); !original.empty()) {
    Append(out, original);
    return;
  }
  if (!CharTable::IsSlot(stored) && stored >= 0xA0) {
    // A letter of DEC Multinational: its UTF-8 bytes, found once.
    const Encoded& encoded = encoded_[stored - 0xA0];
    if (encoded.length > 0) {
      for (std::size_t i = 0; i < encoded.length; ++i) out.push_back(encoded.bytes[i]);
      return;
    }
  }
  if (stored >= 0xA0) {
    if (const auto codePoint = GlyphCodePoint(stored)) {
      std::array<std::uint8_t, kMaxUtf8Length> bytes{};
      const std::size_t length = EncodeUtf8(*codePoint, bytes);
      Append(out, std::span<const std::uint8_t>(bytes.data(), length));
      return;
    }
  }
  // A byte that stands for nothing here (a free slot): as it is, which reads
  // back as the same stray byte.
  out.push_back(stored);
}

std::span<const std::uint8_t> FinalBytes(const FileForm& form) {
  if (form.endsWithCtrlZ) return kCtrlZBytes;
  return {};
}

}  // namespace zek
