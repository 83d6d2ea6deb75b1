#include "edit/tab_edits.h"

#include <algorithm>
#include <vector>

#include "console/key_code.h"
#include "edit/open_line.h"
#include "text/document.h"
#include "text/file_form.h"
#include "text/tab_layout.h"

namespace zek {
namespace {

Offset At(Offset record, std::size_t col) { return static_cast<Offset>(record + col); }

// The fillers from `at` on become spaces, within the line's bytes.
void FillersToSpaces(TextSegment& text, Offset at) {
  for (std::size_t n = 0; n < TextSegment::kSize && text.byte(at) == kTabFiller; ++n, ++at) {
    text.setByte(at, ' ');
  }
}

}  // namespace

int TabWidthInForce(const Document& document) {
  return document.settings.tabWidth.isSet() ? document.settings.tabWidth.width() : 8;
}

bool IsMakeFileName(std::string_view fileName) {
  const std::size_t slash = fileName.rfind('/');
  const std::string_view own =
      slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  static constexpr std::string_view kNames[] = {"Makefile", "makefile", "GNUmakefile"};
  static constexpr std::string_view kEndings[] = {".mk", ".mak"};
  for (const std::string_view name : kNames) {
    if (own == name) return true;
  }
  for (const std::string_view ending : kEndings) {
    // ".mk" alone is a hidden file's name, not a make file's ending.
    if (own.size() > ending.size() && own.ends_with(ending)) return true;
  }
  return false;
}

bool TabKeyTypesTab(const Document& document) {
  return document.textIndentsWithTabs || IsMakeFileName(document.fileName);
}

void SpaceOutTabAtCursor(Document& document) {
  TextSegment& text = document.text;
  EditState& e = document.edit;
  LineTail& tail = document.lineTail;
  const std::uint8_t atCursor = e.insertMode ? tail.bytes[0] : text.byte(At(e.curLine, e.curCol));
  // Overwriting a tab's first column would take its other columns with it;
  // in insert mode a tab there is pushed right, whole.
  const bool onTab = !e.insertMode && atCursor == chr::kTab;
  if (atCursor != kTabFiller && !onTab) return;
  Offset begin = e.curCol;
  if (!onTab) {
    while (begin > kTextStart && text.byte(At(e.curLine, begin - 1u)) == kTabFiller) --begin;
    // A filler that follows no tab is left alone: closing drops it.
    if (begin == kTextStart || text.byte(At(e.curLine, begin - 1u)) != chr::kTab) return;
    --begin;
  }
  for (Offset col = begin; col < e.curCol; ++col) text.setByte(At(e.curLine, col), ' ');
  if (e.insertMode) {
    for (std::size_t i = 0; i < tail.bytes.size() && tail.bytes[i] == kTabFiller; ++i) {
      tail.bytes[i] = ' ';
    }
  } else {
    Offset from = e.curCol;
    if (onTab) text.setByte(At(e.curLine, from++), ' ');
    FillersToSpaces(text, At(e.curLine, from));
  }
}

std::size_t LaidOutIndex(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                         std::size_t index) {
  if (index >= before.size()) return index - before.size() + after.size();
  // Both hold the same characters in the same order; only fillers differ.
  std::size_t next = 0;  // the next byte of `after` not yet matched
  std::size_t anchor = 0;
  bool anchored = false;
  std::size_t fillers = 0;  // fillers of `before` since its last character
  for (std::size_t i = 0; i <= index; ++i) {
    if (before[i] == kTabFiller) {
      ++fillers;
      continue;
    }
    while (next < after.size() && after[next] == kTabFiller) ++next;
    anchor = next;
    anchored = true;
    fillers = 0;
    if (i == index) return anchor;
    ++next;
  }
  if (!anchored) return 0;
  std::size_t room = 0;
  while (anchor + 1 + room < after.size() && after[anchor + 1 + room] == kTabFiller) ++room;
  return anchor + std::min(fillers, room);
}

bool LayOutCurrentLineTabs(Document& document, std::size_t roomBehind) {
  TextSegment& text = document.text;
  EditState& e = document.edit;
  const Offset line = e.curLine;
  const std::size_t length = text.textLength(line);
  std::vector<std::uint8_t> before(length);
  for (std::size_t i = 0; i < length; ++i) before[i] = text.byte(At(line, kTextStart + i));
  const bool hasTabs = std::any_of(before.begin(), before.end(), [](std::uint8_t b) {
    return b == chr::kTab || b == kTabFiller;
  });
  if (!hasTabs) return false;
  const std::vector<std::uint8_t> after =
      LayOutTabs(before, static_cast<std::size_t>(TabWidthInForce(document)));
  if (after == before) return false;

  const Offset lineEnd = text.lineEnd(line);
  const Offset recordEnd = text.recordEnd(line);
  if (after.size() > before.size() + roomBehind) {
    const std::size_t grow = after.size() - before.size();
    if (recordEnd + 1u + grow > e.bufTop && !FitsAtTop(document, grow)) return false;
    if (!CurrentRecordIsLast(document)) return false;
  }
  std::vector<std::uint8_t> ends;
  for (Offset at = lineEnd;; ++at) {
    ends.push_back(text.byte(at));
    if (at == recordEnd) break;
  }
  RecordsChanged(document);
  Offset at = At(line, kTextStart);
  for (const std::uint8_t b : after) text.setByte(at++, b);
  for (const std::uint8_t b : ends) text.setByte(at++, b);
  // What the line gave up is free space again.
  for (; at <= recordEnd && at > line; ++at) text.setByte(at, 0);
  const Offset newEnd = At(line, kTextStart + after.size() + ends.size());
  if (newEnd > e.bufTop) e.bufTop = newEnd;

  for (std::size_t i = 0; i < document.positions.size(); ++i) {
    const PositionRegistry::Position& p = document.positions[i];
    if (*p.line != line || p.column == nullptr || *p.column == kColumnElsewhere ||
        *p.column < kTextStart) {
      continue;
    }
    *p.column =
        static_cast<Offset>(kTextStart + LaidOutIndex(before, after, *p.column - kTextStart));
  }
  return true;
}

}  // namespace zek
