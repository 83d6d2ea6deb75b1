#pragma once
// The whole text in its file's form, piece by piece: the before file, the
// window and the unread after file, read by the text readers and turned by
// the save converter into the bytes of the file, for saving and for the
// emergency copy.
#include "files/disk_form.h"
#include "files/save_blocks.h"
#include "text/buffered_writer.h"

namespace zek {

struct Document;

// How saving a piece went.
enum class SaveResult { kWritten, kWriteFailed, kReadFailed };

// Each piece appended in the text's form to `out`, through one converter
// for the three pieces (`converter`, made for document.form), so that an
// escape a seam cuts comes out whole: a write refused or short, or a temporary file that could not
// be read, is reported and ends the piece. A damaged temporary file, and a save stopped because the
// editor is to end, are reported as kReadFailed too: either way the text in hand is not the whole
// text, and it must not replace the user's file. The line must be closed. The pieces read and
// convert in `blocks` (its read and output blocks) and allocate nothing of size.
SaveResult SaveBeforeText(Document& document, BufferedWriter& out, const SaveBlocks& blocks,
                          SaveConverter& converter);
SaveResult SaveWindowText(Document& document, BufferedWriter& out, const SaveBlocks& blocks,
                          SaveConverter& converter);
SaveResult SaveAfterText(Document& document, BufferedWriter& out, const SaveBlocks& blocks,
                         SaveConverter& converter);

}  // namespace zek
