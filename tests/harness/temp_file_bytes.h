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

// The bytes the temporary files' text takes: the before file up to
// beforeLength and the after file from its read position, by their sizes.
std::uint64_t TempFileTextBytes(Editor& editor);

// The stronger check between keys of a run that never fails an allocation:
// the counts are still trusted (only a count that disagreed with the bytes
// gives them up there), no spare text waits to be joined, the line number
// worked out from the counts is the editor's, and, when the temporary files'
// text is at most `mostBytes` (so that a check stays cheap), LineCountMismatch
// finds nothing. Says what is wrong.
std::optional<std::string> KeptLineCountViolation(Editor& editor, std::uint64_t mostBytes);

// KeptLineCountViolation after the key of step `step` of a random run: the
// bytes are read after every key while the temporary files hold at most
// 256 KB of text, and after every 16th key whatever they hold, so that a run
// stays quick on large texts and still reads them now and then.
std::optional<std::string> LineCountViolationAfterKey(Editor& editor, int step);

}  // namespace zek::testing
