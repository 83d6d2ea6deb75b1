#include "harness/text_model.h"

#include <algorithm>

namespace zek::testing {
namespace {

// The length of the UTF-8 character that `lead` begins; a stray byte is a
// character of its own.
std::size_t CharacterLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF5) return 4;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xC2 && lead < 0xE0) return 2;
  return 1;
}

}  // namespace

ModelLine TextModel::Cells(std::string_view text, int tabWidth) {
  ModelLine cells;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = CharacterLength(static_cast<unsigned char>(text[at]));
    if (at + length > text.size()) length = 1;
    cells.emplace_back(text.substr(at, length));
    at += length;
  }
  return LaidOut(cells, tabWidth);
}

std::string TextModel::Text(const ModelLine& line) {
  std::string out;
  for (const Cell& cell : line) out += cell;
  return out;
}

ModelLine TextModel::LaidOut(const ModelLine& line, int tabWidth) {
  ModelLine out;
  for (const Cell& cell : line) {
    if (cell == kTabColumn) continue;
    out.push_back(cell);
    if (cell == "\t") {
      const int columns = tabWidth - static_cast<int>((out.size() - 1) % tabWidth);
      out.insert(out.end(), static_cast<std::size_t>(columns - 1), kTabColumn);
    }
  }
  return out;
}

TextModel TextModel::FromFile(const std::string& file, const std::string& lineEnd, int tabWidth) {
  TextModel model;
  model.lineEnd = lineEnd;
  model.tabWidth = tabWidth;
  model.finalLineEnd = file.empty() || file.ends_with(lineEnd);
  for (std::size_t start = 0; start < file.size();) {
    if (file[start] == ' ' || file[start] == '\t') {
      model.tabTypesTab = file[start] == '\t';
      break;
    }
    const std::size_t end = file.find(lineEnd, start);
    if (end == std::string::npos) break;
    start = end + lineEnd.size();
  }
  model.lines.clear();
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = file.find(lineEnd, start);
    if (end == std::string::npos) {
      model.lines.push_back(Cells(std::string_view(file).substr(start), tabWidth));
      return model;
    }
    model.lines.push_back(Cells(std::string_view(file).substr(start, end - start), tabWidth));
    start = end + lineEnd.size();
  }
}

std::string TextModel::FileForm() const {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out += Text(lines[i]);
    if (i + 1 < lines.size()) out += lineEnd;
  }
  if (lineEnd == "\n" && finalLineEnd && !lines.back().empty()) out += lineEnd;
  return out;
}

void TextModel::SpaceOutTab(std::size_t at) {
  ModelLine& l = current();
  std::size_t begin = at;
  while (begin > 0 && l[begin] == kTabColumn) --begin;
  if (l[begin] != "\t") return;
  l[begin] = " ";
  for (std::size_t i = begin + 1; i < l.size() && l[i] == kTabColumn; ++i) l[i] = " ";
}

void TextModel::Type(const Cell& character) {
  ModelLine& l = current();
  const auto at = static_cast<std::size_t>(col - 1);
  if (at < l.size() && (l[at] == kTabColumn || (!insert && l[at] == "\t"))) SpaceOutTab(at);
  if (insert || at >= l.size()) {
    l.insert(l.begin() + static_cast<std::ptrdiff_t>(at), character);
  } else {
    l[at] = character;
  }
  ++col;
}

void TextModel::Tab() {
  const int n = tabWidth - (col - 1) % tabWidth;
  for (int i = 0; i < n; ++i) {
    if (!tabTypesTab) {
      Type(' ');
    } else {
      Type(i == 0 ? Cell("\t") : kTabColumn);
    }
  }
}

void TextModel::Return() {
  if (insert) {
    ModelLine& l = current();
    const auto at = static_cast<std::size_t>(col - 1);
    // The split falls where the user sees it, inside a tab too.
    if (at < l.size() && l[at] == kTabColumn) SpaceOutTab(at);
    ModelLine rest(l.begin() + static_cast<std::ptrdiff_t>(at), l.end());
    l.resize(at);
    lines.insert(lines.begin() + line + 1, std::move(rest));
  } else if (line + 1 == static_cast<int>(lines.size())) {
    lines.emplace_back();
  }
  ++line;
  col = 1;
}

void TextModel::LeaveLine() {
  ModelLine& l = current();
  const auto at = static_cast<std::size_t>(col - 1);
  // The cursor's character, or its place in a tab, is found again after.
  std::size_t characters = 0;  // characters before the cursor's
  std::size_t intoTab = 0;
  for (std::size_t i = 0; i < at && i < l.size(); ++i) {
    if (l[i] != kTabColumn) ++characters;
  }
  if (at < l.size() && l[at] == kTabColumn) {
    --characters;  // the tab's first column
    for (std::size_t i = at; i > 0 && l[i] == kTabColumn; --i) ++intoTab;
  }
  const bool atEnd = at >= l.size();
  l = LaidOut(l, tabWidth);
  if (atEnd) {
    col = static_cast<int>(l.size()) + 1;
    return;
  }
  std::size_t index = 0;
  for (std::size_t seen = 0; index < l.size(); ++index) {
    if (l[index] == kTabColumn) continue;
    if (seen++ == characters) break;
  }
  if (intoTab > 0) {
    std::size_t room = 0;
    while (index + 1 + room < l.size() && l[index + 1 + room] == kTabColumn) ++room;
    index += std::min(intoTab, room);
  }
  col = static_cast<int>(index) + 1;
}

std::pair<std::size_t, std::size_t> TextModel::TabRun(std::size_t at) const {
  const ModelLine& l = lines[static_cast<std::size_t>(line)];
  if (at >= l.size()) return {at, at};
  std::size_t begin = at;
  while (begin > 0 && l[begin] == kTabColumn) --begin;
  if (l[begin] != "\t") return {at, at};
  std::size_t end = begin + 1;
  while (end < l.size() && l[end] == kTabColumn) ++end;
  return {begin, end};
}

void TextModel::Remove(std::size_t from, std::size_t to) {
  ModelLine& l = current();
  l.erase(l.begin() + static_cast<std::ptrdiff_t>(from),
          l.begin() + static_cast<std::ptrdiff_t>(to));
  l = LaidOut(l, tabWidth);
}

void TextModel::DeleteBack() {
  LeaveLine();
  if (col == 1) {
    if (line == 0) return;
    ModelLine& previous = lines[static_cast<std::size_t>(line - 1)];
    col = static_cast<int>(previous.size()) + 1;
    previous.insert(previous.end(), current().begin(), current().end());
    lines.erase(lines.begin() + line);
    --line;
    current() = LaidOut(current(), tabWidth);
    return;
  }
  const auto at = static_cast<std::size_t>(col - 2);
  const auto [begin, end] = TabRun(at);
  if (begin != end && end == at + 1) {
    Remove(begin, end);
    col = static_cast<int>(begin) + 1;
    return;
  }
  if (begin != end) SpaceOutTab(at);
  Remove(at, at + 1);
  --col;
}

void TextModel::RemoveChar() {
  LeaveLine();
  ModelLine& l = current();
  const auto at = static_cast<std::size_t>(col - 1);
  if (at >= l.size()) {
    if (line + 1 == static_cast<int>(lines.size())) return;
    const ModelLine next = lines[static_cast<std::size_t>(line + 1)];
    l.insert(l.end(), next.begin(), next.end());
    lines.erase(lines.begin() + line + 1);
    current() = LaidOut(current(), tabWidth);
    return;
  }
  if (l[at] == "\t") {
    Remove(at, TabRun(at).second);
    return;
  }
  if (l[at] == kTabColumn) SpaceOutTab(at);
  Remove(at, at + 1);
}

namespace {

bool IsDelimiter(const Cell& cell) {
  static const std::string kDelimiters = " .,><;:/\"'\\|][{}-+_=()!@#$%^&*~`\t";
  return cell == kTabColumn || (cell.size() == 1 && kDelimiters.find(cell[0]) != std::string::npos);
}

}  // namespace

void TextModel::RemoveWord() {
  LeaveLine();
  const auto at = static_cast<std::size_t>(col - 1);
  if (at < current().size() && current()[at] == kTabColumn) SpaceOutTab(at);
  const ModelLine& l = current();
  std::size_t end = at;
  bool inWord = false;
  for (; end < l.size(); ++end) {
    const bool delimiter = IsDelimiter(l[end]);
    if (delimiter && inWord) break;
    if (!delimiter) inWord = true;
  }
  if (end > at) Remove(at, end);
}

void TextModel::RemoveLine() {
  LeaveLine();
  if (line + 1 == static_cast<int>(lines.size())) {
    current().clear();
    col = 1;
    return;
  }
  lines.erase(lines.begin() + line);
  col = std::min(col, static_cast<int>(current().size()) + 1);
}

void TextModel::TransposeChars() {
  LeaveLine();
  if (col < 3) return;
  const auto left = static_cast<std::size_t>(col - 3);
  const auto right = left + 1;
  if (TabRun(left).first != TabRun(left).second) SpaceOutTab(left);
  if (TabRun(right).first != TabRun(right).second) SpaceOutTab(right);
  std::swap(current()[left], current()[right]);
}

void TextModel::TransposeLines() {
  LeaveLine();
  if (line == 0) return;
  std::swap(lines[static_cast<std::size_t>(line - 1)], lines[static_cast<std::size_t>(line)]);
  --line;
}

void TextModel::EraseToEnd() {
  LeaveLine();
  ModelLine& l = current();
  const auto at = static_cast<std::size_t>(col - 1);
  const bool lineBreakKept = at >= l.size() && line + 1 < static_cast<int>(lines.size());
  if (at < l.size()) l.resize(std::max(at + 1, TabRun(at).second));
  lines.resize(static_cast<std::size_t>(line) + 1);
  if (lineBreakKept) lines.emplace_back();
}

void TextModel::EraseFromTop() {
  LeaveLine();
  const auto at = static_cast<std::size_t>(col - 1);
  if (at < current().size() && current()[at] == kTabColumn) SpaceOutTab(at);
  ModelLine first(current().begin() + static_cast<std::ptrdiff_t>(std::min(at, current().size())),
                  current().end());
  lines.erase(lines.begin(), lines.begin() + line + 1);
  lines.insert(lines.begin(), LaidOut(first, tabWidth));
  line = 0;
  col = 1;
}

void TextModel::EraseAll() {
  lines = {ModelLine()};
  line = 0;
  col = 1;
}

}  // namespace zek::testing
