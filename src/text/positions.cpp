/*
 * Keeps registered record offsets, and their optional columns, on their records while text is
 * rearranged. The registry holds pointers to the callers' variables; a Relocation copies the
 * offsets when built, collects reports against those old values, and Commit writes the results
 * through the pointers. Entries pair with registry slots by index, so no position may be added or
 * removed between construction and Commit.
 */
#include "text/positions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace zek {

void PositionRegistry::Add(Offset& line, Offset* column) {
  if (count_ == kCapacity) {
    std::fputs("zek: too many record positions registered\n", stderr);
    std::abort();
  }
  slots_[count_++] = {&line, column};
}

// Matches the variable's address, since several positions may hold the same offset. The last slot
// fills the hole, so slot order can change; an unregistered variable is ignored.
void PositionRegistry::Remove(const Offset& line) {
  for (std::size_t i = 0; i < count_; ++i) {
    if (slots_[i].line != &line) continue;
    slots_[i] = slots_[count_ - 1];
    slots_[--count_] = {};
    return;
  }
}

bool PositionRegistry::Tracks(Offset record) const {
  for (std::size_t i = 0; i < count_; ++i) {
    if (*slots_[i].line == record) return true;
  }
  return false;
}

Relocation::Relocation(PositionRegistry& registry) : registry_(registry) {
  for (std::size_t i = 0; i < registry_.size(); ++i) {
    const Offset line = *registry_[i].line;
    entries_[i] = {line, line, 0, false, false, false};
  }
}

bool Relocation::Tracks(Offset oldRecord) const {
  for (std::size_t i = 0; i < registry_.size(); ++i) {
    if (entries_[i].oldLine == oldRecord) return true;
  }
  return false;
}

// The first report for a record wins; later ones skip its entries.
void Relocation::Moved(Offset oldRecord, Offset newRecord, std::ptrdiff_t shift) {
  for (std::size_t i = 0; i < registry_.size(); ++i) {
    Entry& entry = entries_[i];
    if (entry.oldLine != oldRecord || entry.reported) continue;
    entry.newLine = newRecord;
    entry.shift = shift;
    entry.clamp = shift != 0;
    entry.reported = true;
  }
}

// The new offset stays equal to the old one, so this suits a record that keeps its place.
void Relocation::Shortened(Offset record) {
  for (std::size_t i = 0; i < registry_.size(); ++i) {
    Entry& entry = entries_[i];
    if (entry.oldLine != record || entry.reported) continue;
    entry.clamp = true;
    entry.reported = true;
  }
}

void Relocation::Gone(Offset oldRecord) {
  for (std::size_t i = 0; i < registry_.size(); ++i) {
    Entry& entry = entries_[i];
    if (entry.oldLine != oldRecord || entry.reported) continue;
    entry.newLine = kNoRecord;
    entry.gone = true;
    entry.reported = true;
  }
}

// Needs the text already in its new layout: the line end is read at the new offset.
void Relocation::Commit(const TextSegment& text) {
  for (std::size_t i = 0; i < registry_.size(); ++i) {
    const Entry& entry = entries_[i];
    const PositionRegistry::Position& position = registry_[i];
    if (!entry.reported) continue;
    *position.line = entry.newLine;
    if (position.column == nullptr || entry.gone || *position.column == kColumnElsewhere) continue;
    if (!entry.clamp) continue;
    // On its character, but never before the text nor past the line end.
    const auto lineEnd = static_cast<std::ptrdiff_t>(text.lineEnd(entry.newLine) - entry.newLine);
    // Columns count from the record's start: column 9 with shift 20 gives 29, cut to 25 if the
    // line ends there.
    const std::ptrdiff_t moved = *position.column + entry.shift;
    *position.column = static_cast<Offset>(std::clamp<std::ptrdiff_t>(
        moved, kTextStart, std::max<std::ptrdiff_t>(lineEnd, kTextStart)));
  }
}

}  // namespace zek
