#pragma once
// The line store as a whole: the initial empty text, walking to the ends of
// the chain in memory, and a consistency check of the chain for debug builds
// and tests.
#include <optional>
#include <string>

#include "text/text_segment.h"

namespace zek {

struct TextStore;

// One empty line, nothing else: the whole segment zeroed but the record at 0.
void MakeEmptyText(TextStore& store);

// The first and the last record in memory, found from curLine.
Offset FirstRecordInMemory(const TextStore& store);
Offset LastRecordInMemory(const TextStore& store);

// What is wrong with the chain in memory, or nullopt: links both ways, every
// record ended, curLine and curCol inside it, records below bufTop, the free
// part zero, the block marks on records of the chain. An open line is
// allowed to lack its end bytes.
std::optional<std::string> CheckChain(const TextStore& store);

}  // namespace zek
