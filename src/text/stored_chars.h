#pragma once
// The characters of a line as the store keeps it (text/store_escapes.h), for
// the commands that step over them or match them: the word moves, CTRL
// REMOVE, search and replace. The column module finds the characters; this
// adds that an escape and its code are one character, never cut between.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/columns.h"

namespace zek {

struct Document;

// How the document's bytes from 80h are read: as its form's encoding says.
ByteMode TextByteMode(const Document& document);

// The text byte that the escape at `offset` of `stored` stands for, or -1
// when no complete escape begins there.
int EscapedByteAt(std::string_view stored, std::size_t offset);

// The character boundaries of stored text: those of text/columns.h, but
// never between an escape and its code.
bool IsStoredBoundary(std::string_view stored, std::size_t offset, ByteMode mode);
std::size_t NextStoredBoundary(std::string_view stored, std::size_t offset, ByteMode mode);
std::size_t PrevStoredBoundary(std::string_view stored, std::size_t offset, ByteMode mode);

// Whether the character at `offset` is part of a word (IsWordCharAt); an
// escape by the byte it stands for.
bool IsStoredWordCharAt(std::string_view stored, std::size_t offset, ByteMode mode);

}  // namespace zek
