#pragma once
// The seams of the window (text/paging.h) never cut a character: a line cut
// by one shows the part in memory, and a part that began or ended inside a
// character of several stored bytes (an escape, FEh and its code, or a
// UTF-8 sequence) would show a stand-in for its bytes, or the code letter
// as a letter. Each spill and page-in that would cut such a character moves
// a little less text instead, leaving the character whole on the side it
// stood on. Characters of several code points (a base and its marks) may
// still be cut: they can be as long as a line.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zek {

struct TextStore;

// The character of a text stream (each line's stored bytes, 85h 01h at a
// line end) that a seam between bytes[seam - 1] and bytes[seam] would cut.
// Only `bytes` are seen: a character whose first bytes end them counts as
// cut (an FEh always begins an escape), and nothing before bytes[0] is seen.
struct CutCharacter {
  std::size_t start;  // its first byte, before the seam
  std::size_t end;    // past its last byte, after the seam (perhaps past bytes)
};
std::optional<CutCharacter> CharacterCutBySeam(std::span<const std::uint8_t> bytes,
                                               std::size_t seam);

// A page-in after the window that took a chunk's bytes up to `next`, those
// from `recordFrom` on into its last record: how many of them begin a
// character the seam would cut, to stay in the after file (0 when none do,
// or when the character began before `recordFrom`).
std::size_t CutCharacterTail(std::span<const std::uint8_t> chunk, std::size_t next,
                             std::size_t recordFrom);

// A page-in in front of the window that would take the last `take` of the
// `size` bytes the chunk buffer holds from the before file's end: how many it
// takes so that the window begins with a whole character (fewer, unless that
// leaves none). The bytes before the chunk are read from the file when the
// taken ones begin the chunk.
std::size_t TakeFromCharacterStart(TextStore& store, std::size_t size, std::size_t take);

}  // namespace zek
