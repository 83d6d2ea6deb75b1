#include "files/saved_text.h"

#include "text/document.h"
#include "text/text_reader.h"

namespace zek {
namespace {

// Turns blocks of the text stream into file bytes and hands them to the
// writer, a buffer full at a time, so that the whole text is never held at
// once.
class PieceWriter {
 public:
  // The file bytes of a part of a block at a time go to `bytes`.
  PieceWriter(SaveConverter& converter, BufferedWriter& out, std::span<std::uint8_t> bytes)
      : converter_(converter), bytes_(bytes), out_(out) {}

  // False once the text has ended or a write has failed.
  bool Write(std::span<const std::uint8_t> stream) {
    while (!stream.empty() && !converter_.ended()) {
      const SaveConverter::Converted done = converter_.ConvertInto(stream, bytes_);
      out_.Write(std::span<const std::uint8_t>(bytes_.first(done.produced)));
      if (out_.failed()) return false;
      stream = stream.subspan(done.consumed);
    }
    return !converter_.ended();
  }

 private:
  SaveConverter& converter_;
  std::span<std::uint8_t> bytes_;
  BufferedWriter& out_;
};

// The temporary files are read a read block at a time: large enough that the
// reads cost little beside the copying, small enough to stay in the
// processor's caches while they are turned into file bytes.
SaveResult SavePiece(Document& document, BufferedWriter& out, const SaveBlocks& blocks,
                     SaveConverter& converter,
                     PieceRead (*read)(TextStore&, const BlockVisitor&, std::span<std::uint8_t>)) {
  PieceWriter writer(converter, out, blocks.output);
  const PieceRead result = read(
      document, [&](std::span<const std::uint8_t> block) { return writer.Write(block); },
      blocks.read);
  if (out.failed()) return SaveResult::kWriteFailed;
  switch (result) {
    case PieceRead::kComplete:
    case PieceRead::kStopped: return SaveResult::kWritten;
    case PieceRead::kReadFailed:
    case PieceRead::kDamaged:
    case PieceRead::kEndRequested: break;
  }
  return SaveResult::kReadFailed;
}

}  // namespace

SaveResult SaveBeforeText(Document& document, BufferedWriter& out, const SaveBlocks& blocks,
                          SaveConverter& converter) {
  return SavePiece(document, out, blocks, converter, ReadBeforeText);
}

SaveResult SaveWindowText(Document& document, BufferedWriter& out, const SaveBlocks& blocks,
                          SaveConverter& converter) {
  PieceWriter writer(converter, out, blocks.output);
  SwapLease swap(document);
  writer.Write(GatherWindow(document, swap));
  return out.failed() ? SaveResult::kWriteFailed : SaveResult::kWritten;
}

SaveResult SaveAfterText(Document& document, BufferedWriter& out, const SaveBlocks& blocks,
                         SaveConverter& converter) {
  return SavePiece(document, out, blocks, converter, ReadAfterText);
}

}  // namespace zek
