#include "files/saved_text.h"

#include <vector>

#include "core/editor.h"
#include "files/disk_form.h"
#include "text/text_reader.h"

namespace zek {
namespace {

// The file bytes of one block go out before the next block is read, so the
// whole text is never held at once.
bool WriteConverted(SaveConverter& converter, std::span<const std::uint8_t> stream,
                    std::vector<std::uint8_t>& bytes, BufferedWriter& out) {
  bytes.clear();
  const bool more = converter.Convert(stream, bytes);
  out.Write(bytes);
  return more && !out.failed();
}

SaveResult SavePiece(Editor& editor, BufferedWriter& out,
                     PieceRead (*read)(TextStore&, const BlockVisitor&)) {
  SaveConverter converter(editor.form, editor.charTable);
  std::vector<std::uint8_t> bytes;
  const PieceRead result = read(editor, [&](std::span<const std::uint8_t> block) {
    return WriteConverted(converter, block, bytes, out);
  });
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
  SaveConverter converter(editor.form, editor.charTable);
  std::vector<std::uint8_t> bytes;
  SwapLease swap(editor);
  WriteConverted(converter, GatherWindow(editor, swap), bytes, out);
  return out.failed() ? SaveResult::kWriteFailed : SaveResult::kWritten;
}

SaveResult SaveAfterText(Editor& editor, BufferedWriter& out) {
  return SavePiece(editor, out, ReadAfterText);
}

}  // namespace zek
