#include "files/load_convert.h"

#include "files/byte_runs.h"
#include "text/store_escapes.h"

namespace zek {
namespace {

// What a byte is, before the form has a say.
enum class ByteKind : std::uint8_t {
  kKept,   // stored as itself or in its escape, whatever the form
  kLf,     // 0Ah
  kCr,     // 0Dh
  kCtrlZ,  // 1Ah
  kHigh,   // 80h..FFh: the first one decides the encoding
};

constexpr std::array<ByteKind, 256> MakeByteKinds() {
  std::array<ByteKind, 256> kinds{};
  for (auto& k : kinds) k = ByteKind::kKept;
  for (int b = 0x80; b <= 0xFF; ++b) kinds[b] = ByteKind::kHigh;
  kinds[0x0A] = ByteKind::kLf;
  kinds[0x0D] = ByteKind::kCr;
  kinds[0x1A] = ByteKind::kCtrlZ;
  return kinds;
}

constexpr std::array<ByteKind, 256> kByteKinds = MakeByteKinds();

// The bytes copied as they are once the encoding is known: all but the line
// ends, the Ctrl-Z and the bytes the store keeps in escapes; and while it is
// open, none from 80h either.
std::array<bool, 256> MakePlainBytes(bool highsPlain) {
  std::array<bool, 256> plain{};
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    plain[b] = kByteKinds[b] == ByteKind::kKept && StoredLength(byte) == 1;
    if (highsPlain && b >= 0x80) plain[b] = StoredLength(byte) == 1 && b != 0x85;
  }
  return plain;
}

const std::array<bool, 256> kPlainOpen = MakePlainBytes(false);
const std::array<bool, 256> kPlainDecided = MakePlainBytes(true);

constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kCtrlZ = 0x1A;

// The length of the UTF-8 character `lead` begins, 0 when it begins none.
std::size_t SequenceLength(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether `next` may stand at `index` (1 to 3) of the character `lead`
// begins: the second byte's range shuts out over-long forms, surrogates and
// code points past 10FFFFh.
bool FitsSequence(std::uint8_t lead, std::size_t index, std::uint8_t next) {
  if (index > 1) return next >= 0x80 && next <= 0xBF;
  switch (lead) {
    case 0xE0: return next >= 0xA0 && next <= 0xBF;
    case 0xED: return next >= 0x80 && next <= 0x9F;
    case 0xF0: return next >= 0x90 && next <= 0xBF;
    case 0xF4: return next >= 0x80 && next <= 0x8F;
    default: return next >= 0x80 && next <= 0xBF;
  }
}

}  // namespace

LoadConverter::LoadConverter(FileForm defaultForm) : defaultForm_(defaultForm) {}

// Between the bytes that need handling (line ends, CRs, Ctrl-Z, the escaped
// bytes, the first byte from 80h) the text is copied in runs; each of those
// bytes, and every byte while something is pending, takes the byte-wise way.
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
    }
    Step(bytes[at++], sink);
  }
}

bool LoadConverter::Settled() const {
  return !finished_ && !afterCtrlZ_ && !pendingCr_ && !pendingCtrlZ_ && sequenceHave_ == 0;
}

std::size_t LoadConverter::PlainRun(std::span<const std::uint8_t> bytes) const {
  if (!encoding_) return PlainRunLength(bytes, PlainBytes{kPlainOpen, true});
  // The four high bytes the store does not keep as themselves.
  return PlainRunLength(bytes, PlainBytes{kPlainDecided, false, {0x85, 0xC1, 0xFE, 0xFF}});
}

void LoadConverter::Finish(LoadSink& sink) {
  if (finished_) return;
  if (pendingCr_) {
    pendingCr_ = false;
    Store(kCr, sink);
  }
  // A character cut by the end of the file: stray bytes of an 8-bit text.
  if (sequenceHave_ > 0) ReleaseSequence(TextEncoding::kEightBit, sink);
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
    Store(kCtrlZ, sink);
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
    if (FitsSequence(sequence_[0], sequenceHave_, b)) {
      sequence_[sequenceHave_++] = b;
      if (sequenceHave_ == sequenceLength_) ReleaseSequence(TextEncoding::kUtf8, sink);
      return;
    }
    // The byte that breaks a sequence is not part of it: it is read afresh.
    ReleaseSequence(TextEncoding::kEightBit, sink);
  }
  Fresh(b, sink);
}

void LoadConverter::Fresh(std::uint8_t b, LoadSink& sink) {
  switch (kByteKinds[b]) {
    case ByteKind::kKept: Store(b, sink); break;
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
    case ByteKind::kHigh:
      if (encoding_) {
        Store(b, sink);
      } else {
        FirstHighByte(b, sink);
      }
      break;
  }
}

void LoadConverter::FirstHighByte(std::uint8_t b, LoadSink& sink) {
  const std::size_t length = SequenceLength(b);
  if (length == 0) {
    // No UTF-8 character begins with this byte: an 8-bit text.
    encoding_ = TextEncoding::kEightBit;
    Store(b, sink);
    return;
  }
  sequence_[0] = b;
  sequenceHave_ = 1;
  sequenceLength_ = length;
}

void LoadConverter::ReleaseSequence(TextEncoding decided, LoadSink& sink) {
  const std::size_t count = sequenceHave_;
  sequenceHave_ = 0;
  if (!encoding_) encoding_ = decided;
  for (std::size_t i = 0; i < count && i < sequence_.size(); ++i) Store(sequence_[i], sink);
}

void LoadConverter::Store(std::uint8_t b, LoadSink& sink) {
  NoteLineStart(b);
  if (const std::uint8_t code = EscapeCode(b); code != 0) {
    sink.Text(kStoreEscape);
    sink.Text(code);
    lineBytes_ += 2;
    return;
  }
  sink.Text(PlainStoredFormOf(b));
  ++lineBytes_;
}

void LoadConverter::EndLine(LoadSink& sink) {
  sink.LineEnd();
  lineBytes_ = 0;
}

}  // namespace zek
