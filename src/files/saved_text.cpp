#include "files/saved_text.h"

#include <vector>

#include "core/editor.h"
#include "files/disk_form.h"
#include "text/text_reader.h"

namespace zek {
namespace {

// Blocks of the temporary files read at one time when saving: large enough
// that the reads cost little beside the copying, small enough to stay in the
// processor's caches while they are turned into file bytes.
constexpr std::size_t kSaveReadBlock = 0x40000;
// Room for the file bytes of a part of a block at a time.
constexpr std::size_t kSaveOutputBlock = 0x40000;

// Turns blocks of the text stream into file bytes and hands them to the
// writer, a buffer full at a time, so that the whole text is never held at
// once.
class PieceWriter {
 public:
  PieceWriter(Editor& editor, BufferedWriter& out)
      : converter_(editor.form, editor.charTable), bytes_(kSaveOutputBlock), out_(out) {}

  // False once the text has ended or a write has failed.
  bool Write(std::span<const std::uint8_t> stream) {
    while (!stream.empty() && !converter_.ended()) {
      const SaveConverter::Converted done = converter_.ConvertInto(stream, bytes_);
      out_.Write(std::span<const std::uint8_t>(bytes_).first(done.produced));
      if (out_.failed()) return false;
      stream = stream.subspan(done.consumed);
    }
    return !converter_.ended();
  }

 private:
  SaveConverter converter_;
  std::vector<std::uint8_t> bytes_;
  BufferedWriter& out_;
};

SaveResult SavePiece(Editor& editor, BufferedWriter& out,
                     PieceRead (*read)(TextStore&, const BlockVisitor&, std::span<std::uint8_t>)) {
  PieceWriter writer(editor, out);
  std::vector<std::uint8_t> blocks(kSaveReadBlock);
  const PieceRead result = read(
      editor, [&](std::span<const std::uint8_t> block) { return writer.Write(block); }, blocks);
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

SaveResult SaveBeforeText(Editor& editor, BufferedWriter& out) {
  return SavePiece(editor, out, ReadBeforeText);
}

SaveResult SaveWindowText(Editor& editor, BufferedWriter& out) {
  PieceWriter writer(editor, out);
  SwapLease swap(editor);
  writer.Write(GatherWindow(editor, swap));
  return out.failed() ? SaveResult::kWriteFailed : SaveResult::kWritten;
}

SaveResult SaveAfterText(Editor& editor, BufferedWriter& out) {
  return SavePiece(editor, out, ReadAfterText);
}

}  // namespace zek
