#include "files/disk_form.h"

#include <array>

#include "console/charsets.h"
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

}  // namespace

SaveConverter::SaveConverter(const FileForm& form, const CharTable& table)
    : form_(form), table_(table) {}

bool SaveConverter::Convert(std::span<const std::uint8_t> stream, std::vector<std::uint8_t>& out) {
  if (ended_) return false;
  const std::span<const std::uint8_t> lineEnd = form_.lineEnd == LineEndForm::kCrLf
                                                    ? std::span<const std::uint8_t>(kCrLfBytes)
                                                    : std::span<const std::uint8_t>(kLfBytes);
  for (const std::uint8_t b : stream) {
    switch (b) {
      case kStreamEndMark: ended_ = true; return false;
      case kLineEndMark: Append(out, lineEnd); break;
      // 01h only ever follows 85h as its record end, or stands alone where a
      // seam cut a line end: either way the line end is written once.
      case kRecordEnd: break;
      case kTabFiller: break;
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
