#pragma once
// The bytes of the editor's temporary files, read without disturbing them.
#include <cstdint>
#include <optional>
#include <string>

#include "app/editor.h"

namespace zek::testing {

// The bytes of a temporary file from `from` to its end; the file's position
// is put back.
std::string FileBytes(Editor& editor, FileHandle file, std::int64_t from = 0);

// The after file's unread text, from its read position on.
std::string UnreadAfterBytes(Editor& editor);

// The beginning of the line that the seam with the before file cuts: the
// before file's bytes after its last record end, without the line end mark
// when the cut came right after it. Empty when the before file ends with a
// whole line (or is empty).
std::string BeforeFileLineBeginning(Editor& editor);

// Whether the line counts kept for the temporary files agree with their
// bytes: for the before file (up to beforeLength) and the after file's unread
// text (up to its end mark), the index covers exactly those bytes and every
// block of it holds as many line end marks as its stretch of the file. Says
// what differs; nothing when they agree or the counts are not kept.
std::optional<std::string> LineCountMismatch(Editor& editor);

}  // namespace zek::testing
