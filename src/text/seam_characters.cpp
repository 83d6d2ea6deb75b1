#include "text/seam_characters.h"

#include <algorithm>
#include <array>

#include "console/utf8.h"
#include "text/store_escapes.h"
#include "text/temp_files.h"
#include "text/text_segment.h"
#include "text/text_store.h"

namespace zek {
namespace {

// A stream byte as UTF-8 reads it: a stored C1h is the text byte 85h, a
// continuation byte; the line end mark itself ends the line, so it is none.
std::uint8_t TextByteOf(std::uint8_t stored) {
  return stored == kLineEndMark ? std::uint8_t{0} : PlainStoredByte(stored);
}

bool IsContinuation(std::uint8_t textByte) { return (textByte & 0xC0) == 0x80; }

// The bytes a character the seam cuts can have before it.
constexpr std::size_t kMaxBefore = kMaxUtf8Length - 1;

}  // namespace

std::optional<CutCharacter> CharacterCutBySeam(std::span<const std::uint8_t> bytes,
                                               std::size_t seam) {
  if (seam == 0 || seam > bytes.size()) return std::nullopt;
  if (bytes[seam - 1] == kStoreEscape) {
    if (seam < bytes.size() && !EscapedByte(bytes[seam])) return std::nullopt;  // a lone FEh
    return CutCharacter{seam - 1, seam + 1};
  }
  // A lead byte at most three bytes back, continued by every byte seen up
  // to the seam and past it.
  for (std::size_t back = 1; back <= kMaxBefore && back <= seam; ++back) {
    const std::size_t start = seam - back;
    const std::uint8_t lead = TextByteOf(bytes[start]);
    if (IsContinuation(lead)) continue;
    const std::size_t length = Utf8SequenceLength(lead);
    if (length <= back) return std::nullopt;
    for (std::size_t i = 1; i < length && start + i < bytes.size(); ++i) {
      if (!IsUtf8Continuation(lead, i, TextByteOf(bytes[start + i]))) return std::nullopt;
    }
    return CutCharacter{start, start + length};
  }
  return std::nullopt;
}

std::size_t CutCharacterTail(std::span<const std::uint8_t> chunk, std::size_t next,
                             std::size_t recordFrom) {
  const std::optional<CutCharacter> cut = CharacterCutBySeam(chunk, next);
  return cut && cut->start >= recordFrom ? next - cut->start : 0;
}

std::size_t TakeFromCharacterStart(TextStore& store, std::size_t size, std::size_t take) {
  TempFiles& temp = store.temp;
  const std::size_t seam = size - take;
  std::optional<CutCharacter> cut;
  if (seam > 0) {
    cut = CharacterCutBySeam(std::span(temp.chunk.data(), size), seam);
  } else if (const auto context = static_cast<std::size_t>(std::min<std::int64_t>(
                 temp.beforeLength - static_cast<std::int64_t>(size), kMaxBefore));
             context > 0) {
    // The file's bytes just before the chunk, then the chunk's first ones.
    std::array<std::uint8_t, 2 * kMaxBefore> around{};
    SeekTempFile(store, temp.before(),
                 temp.beforeLength - static_cast<std::int64_t>(size + context),
                 temp_message::kCantRead);
    const long got = store.files.Read(temp.before(), around.data(), context);
    if (got < 0 || static_cast<std::size_t>(got) != context) Fatal(store, temp_message::kCantRead);
    const std::size_t seen = std::min(size, kMaxBefore);
    std::copy_n(temp.chunk.data(), seen, around.data() + context);
    if (const auto aroundCut =
            CharacterCutBySeam(std::span(around.data(), context + seen), context)) {
      cut = CutCharacter{0, aroundCut->end - context};
    }
  }
  if (!cut || cut->end >= size) return take;
  return size - cut->end;
}

}  // namespace zek
