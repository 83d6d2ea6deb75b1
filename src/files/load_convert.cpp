#include "files/load_convert.h"

#include <algorithm>

#include "console/charsets.h"
#include "files/byte_runs.h"

namespace zek {
namespace {

// What a byte met outside a UTF-8 character is, before the form has a say.
enum class ByteKind : std::uint8_t {
  kKept,     // stored as itself (text, and the controls shown as symbols)
  kNul,      // 00h: a space, and a warning
  kSlotted,  // 01h..03h: the line store's own bytes, kept in a slot
  kLf,       // 0Ah
  kCr,       // 0Dh
  kCtrlZ,    // 1Ah
  kHigh,     // 80h..FFh: decided by the encoding
};

constexpr std::array<ByteKind, 256> MakeByteKinds() {
  std::array<ByteKind, 256> kinds{};
  for (auto& k : kinds) k = ByteKind::kKept;
  for (int b = 0x80; b <= 0xFF; ++b) kinds[b] = ByteKind::kHigh;
  kinds[0x00] = ByteKind::kNul;
  kinds[0x01] = kinds[0x02] = kinds[0x03] = ByteKind::kSlotted;
  kinds[0x0A] = ByteKind::kLf;
  kinds[0x0D] = ByteKind::kCr;
  kinds[0x1A] = ByteKind::kCtrlZ;
  return kinds;
}

constexpr std::array<ByteKind, 256> kByteKinds = MakeByteKinds();

// Bytes stored as themselves whatever the form, and those an 8-bit text
// stores as themselves too (all high bytes but the line end and deletion
// marks).
constexpr std::array<bool, 256> MakePlainBytes(bool eightBit) {
  std::array<bool, 256> plain{};
  for (int b = 0; b < 256; ++b) plain[b] = kByteKinds[b] == ByteKind::kKept;
  if (eightBit) {
    for (int b = 0x80; b <= 0xFF; ++b) plain[b] = b != 0x85 && b != 0xFF;
  }
  return plain;
}

constexpr std::array<bool, 256> kPlainBytes = MakePlainBytes(false);
constexpr std::array<bool, 256> kPlainEightBitBytes = MakePlainBytes(true);

constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kCtrlZ = 0x1A;
constexpr std::uint8_t kUnkept = '?';

}  // namespace

LoadConverter::LoadConverter(FileForm defaultForm, CharTable& table)
    : defaultForm_(defaultForm), table_(table) {
  for (char32_t point = 0x80; point < 0x100; ++point)
    latinBytes_[point - 0x80] = MultinationalByte(point).value_or(0);
}

// Between the bytes that need handling (line ends, CRs, Ctrl-Z, what
// the encoding decides) the text is copied in runs; each of those bytes,
// and every byte while something is pending, takes the byte-wise way.
void LoadConverter::Feed(std::span<const std::uint8_t> bytes, LoadSink& sink) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (afterCtrlZ_ && !finished_) {
      // Everything after a CR LF text's Ctrl-Z is dropped alike.
      warnings_.Raise(FormWarning::kTextAfterCtrlZ);
      return;
    }
    if (Settled()) {
      const std::span<const std::uint8_t> rest = bytes.subspan(at);
      const std::size_t run = PlainRun(rest);
      if (run > 0) {
        NoteLineStart(rest[0]);
        sink.Texts(rest.first(run));
        lineBytes_ += run;
        at += run;
        continue;
      }
      const std::uint8_t b = bytes[at];
      if (b == kLf && lineEnd_ == LineEndForm::kLf) {
        EndLine(sink);
        ++at;
        continue;
      }
      if (b == kCr && lineEnd_ == LineEndForm::kCrLf && at + 1 < bytes.size() &&
          bytes[at + 1] == kLf) {
        EndLine(sink);
        at += 2;
        continue;
      }
      if (const std::optional<std::uint8_t> latin = LatinLetter(bytes.subspan(at))) {
        if (!encoding_) encoding_ = TextEncoding::kUtf8;
        Store(*latin, sink);
        at += 2;
        continue;
      }
    }
    Step(bytes[at++], sink);
  }
}

// A two-byte UTF-8 character of DEC Multinational at the start of `bytes`
// (the letters of Western European languages), in a text that may be UTF-8:
// the byte it is stored as, as the byte-wise way finds it.
std::optional<std::uint8_t> LoadConverter::LatinLetter(std::span<const std::uint8_t> bytes) const {
  if (bytes.size() < 2 || encoding_ == TextEncoding::kEightBit) return std::nullopt;
  const std::uint8_t lead = bytes[0];
  const std::uint8_t next = bytes[1];
  // C2h and C3h begin two-byte characters, whose second byte is 80h to BFh.
  if (lead < 0xC2 || lead > 0xC3 || (next & 0xC0) != 0x80) return std::nullopt;
  const auto point = static_cast<char32_t>(((lead & 0x1F) << 6) | (next & 0x3F));
  const std::uint8_t byte = latinBytes_[point - 0x80];
  if (byte == 0) return std::nullopt;
  return byte;
}

bool LoadConverter::Settled() const {
  return !finished_ && !afterCtrlZ_ && !pendingCr_ && !pendingCtrlZ_ && sequenceHave_ == 0;
}

std::size_t LoadConverter::PlainRun(std::span<const std::uint8_t> bytes) const {
  static constexpr PlainBytes kAscii{kPlainBytes, true};
  static constexpr PlainBytes kEightBit{kPlainEightBitBytes, false, 0x85, 0xFF};
  return PlainRunLength(bytes, encoding_ == TextEncoding::kEightBit ? kEightBit : kAscii);
}

void LoadConverter::Finish(LoadSink& sink) {
  if (finished_) return;
  if (pendingCr_) {
    pendingCr_ = false;
    Store(kCr, sink);
  }
  if (sequenceHave_ > 0) BreakSequence(sink);
  if (pendingCtrlZ_) {
    // The file's last byte: the Ctrl-Z that ends it, written back on saving.
    pendingCtrlZ_ = false;
    endsWithCtrlZ_ = true;
  }
  finished_ = true;
  sink.End();
}

FileForm LoadConverter::form() const {
  return {lineEnd_.value_or(defaultForm_.lineEnd), encoding_.value_or(TextEncoding::kUtf8),
          endsWithCtrlZ_};
}

void LoadConverter::Step(std::uint8_t b, LoadSink& sink) {
  if (finished_) return;
  if (afterCtrlZ_) {
    warnings_.Raise(FormWarning::kTextAfterCtrlZ);
    return;
  }
  if (pendingCtrlZ_) {
    // Not the last byte, so the Ctrl-Z was text.
    pendingCtrlZ_ = false;
    StoreKeptBySlot(kCtrlZ, sink);
  }
  if (pendingCr_) {
    pendingCr_ = false;
    if (b == kLf) {
      if (!lineEnd_) lineEnd_ = LineEndForm::kCrLf;
      EndLine(sink);
      return;
    }
    Store(kCr, sink);
  }
  if (sequenceHave_ > 0) {
    if (IsUtf8Continuation(sequence_[0], sequenceHave_, b)) {
      sequence_[sequenceHave_++] = b;
      if (sequenceHave_ == sequenceLength_) CompleteSequence(sink);
      return;
    }
    // The byte that breaks a sequence is not part of it: it is read afresh.
    BreakSequence(sink);
  }
  Fresh(b, sink);
}

void LoadConverter::Fresh(std::uint8_t b, LoadSink& sink) {
  switch (kByteKinds[b]) {
    case ByteKind::kKept: Store(b, sink); break;
    case ByteKind::kNul:
      warnings_.Raise(FormWarning::kNul);
      Store(' ', sink);
      break;
    case ByteKind::kSlotted: StoreKeptBySlot(b, sink); break;
    case ByteKind::kLf:
      // In a CR LF text a lone LF is a character, shown as its symbol.
      if (lineEnd_ == LineEndForm::kCrLf) {
        Store(kLf, sink);
      } else {
        if (!lineEnd_) lineEnd_ = LineEndForm::kLf;
        EndLine(sink);
      }
      break;
    case ByteKind::kCr:
      if (lineEnd_ == LineEndForm::kLf) {
        Store(kCr, sink);
      } else {
        pendingCr_ = true;
      }
      break;
    case ByteKind::kCtrlZ:
      // A CR LF text ends at its Ctrl-Z, as such files always have; in any
      // other text only the last byte may be the end mark.
      if (lineEnd_ == LineEndForm::kCrLf) {
        afterCtrlZ_ = true;
        endsWithCtrlZ_ = true;
      } else {
        pendingCtrlZ_ = true;
      }
      break;
    case ByteKind::kHigh: HighByte(b, sink); break;
  }
}

void LoadConverter::HighByte(std::uint8_t b, LoadSink& sink) {
  if (encoding_ == TextEncoding::kEightBit) {
    StoreEightBit(b, sink);
    return;
  }
  const std::size_t length = Utf8SequenceLength(b);
  if (length == 0) {
    // No UTF-8 character begins with this byte.
    if (!encoding_) {
      encoding_ = TextEncoding::kEightBit;
      StoreEightBit(b, sink);
    } else {
      StoreSlot(std::span<const std::uint8_t>(&b, 1), sink);
    }
    return;
  }
  sequence_[0] = b;
  sequenceHave_ = 1;
  sequenceLength_ = length;
}

void LoadConverter::CompleteSequence(LoadSink& sink) {
  const std::span<const std::uint8_t> bytes(sequence_.data(), sequenceHave_);
  sequenceHave_ = 0;
  if (!encoding_) encoding_ = TextEncoding::kUtf8;
  const auto codePoint = DecodeUtf8(bytes);
  std::optional<std::uint8_t> multinational;
  if (codePoint && *codePoint >= 0x80 && *codePoint < 0x100) {
    // The common case, Latin-1 letters, from the table made once.
    const std::uint8_t byte = latinBytes_[*codePoint - 0x80];
    if (byte != 0) multinational = byte;
  } else if (codePoint) {
    multinational = MultinationalByte(*codePoint);
  }
  if (multinational) {
    Store(*multinational, sink);
  } else {
    StoreSlot(bytes, sink);
  }
}

void LoadConverter::BreakSequence(LoadSink& sink) {
  const std::array<std::uint8_t, kMaxUtf8Length> bytes = sequence_;
  const std::size_t count = sequenceHave_;
  sequenceHave_ = 0;
  // The first high byte of the text began no valid character: 8-bit text.
  if (!encoding_) encoding_ = TextEncoding::kEightBit;
  for (std::size_t i = 0; i < count; ++i) {
    if (encoding_ == TextEncoding::kEightBit) {
      StoreEightBit(bytes[i], sink);
    } else {
      StoreSlot(std::span<const std::uint8_t>(&bytes[i], 1), sink);
    }
  }
}

void LoadConverter::StoreKeptBySlot(std::uint8_t b, LoadSink& sink) {
  if (encoding_ == TextEncoding::kEightBit) {
    warnings_.Raise(FormWarning::kUnkeepable);
    Store(kUnkept, sink);
    return;
  }
  // Once a slot stands in the text, the text must be saved as UTF-8 to get
  // it back, so the encoding is decided here if it was still open.
  encoding_ = TextEncoding::kUtf8;
  StoreSlot(std::span<const std::uint8_t>(&b, 1), sink);
}

void LoadConverter::StoreEightBit(std::uint8_t b, LoadSink& sink) {
  // 85h is the line end mark and FFh the deletion mark of the line store.
  if (b == 0x85 || b == 0xFF) {
    warnings_.Raise(FormWarning::kUnkeepable);
    Store(kUnkept, sink);
    return;
  }
  Store(b, sink);
}

void LoadConverter::StoreSlot(std::span<const std::uint8_t> original, LoadSink& sink) {
  const auto slot = table_.SlotFor(original);
  if (!slot) {
    warnings_.Raise(FormWarning::kTooManyCharacters);
    Store(kUnkept, sink);
    return;
  }
  Store(*slot, sink);
}

void LoadConverter::Store(std::uint8_t b, LoadSink& sink) {
  NoteLineStart(b);
  sink.Text(b);
  ++lineBytes_;
}

void LoadConverter::EndLine(LoadSink& sink) {
  sink.LineEnd();
  lineBytes_ = 0;
}

}  // namespace zek
