/*
 * Keeps a text as lines of cells and applies each edit directly to those vectors. FromFile splits
 * a file into lines and Cells splits a line into characters; the edits then change the cells at
 * the cursor, and FileForm joins everything again. The edits share `line` and `col` and rely on
 * two rules: there is at least one line, and `col` is at most one past the last cell. Screen
 * columns come from ColumnOf where tabs matter.
 */
#include "harness/text_model.h"

#include <algorithm>

#include "text/columns.h"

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

// The columns a character takes: the model's texts hold wide characters only
// among the four-byte ones (emoji), one column else.
int CellWidth(const Cell& cell) { return cell.size() == 4 ? 2 : 1; }

}  // namespace

ModelLine TextModel::Cells(std::string_view text) {
  ModelLine cells;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = CharacterLength(static_cast<unsigned char>(text[at]));
    // A character cut off by the end of the text falls apart into single bytes: E2 82 at the end
    // becomes two cells.
    if (at + length > text.size()) length = 1;
    cells.emplace_back(text.substr(at, length));
    at += length;
  }
  return cells;
}

std::string TextModel::Text(const ModelLine& line) {
  std::string out;
  for (const Cell& cell : line) out += cell;
  return out;
}

int TextModel::ColumnOf(const ModelLine& line, std::size_t at, int tabWidth) {
  int column = 1;
  for (std::size_t i = 0; i < at && i < line.size(); ++i) {
    // With stops every 8, a tab at column 3 takes 8 - 2 = 6 columns and the next cell is at 9; a
    // tab already on a stop takes all 8.
    column += line[i] == "\t" ? tabWidth - (column - 1) % tabWidth : CellWidth(line[i]);
  }
  // Positions past the line end count one column each.
  return column + static_cast<int>(at > line.size() ? at - line.size() : 0);
}

TextModel TextModel::FromFile(const std::string& file, const std::string& lineEnd, int tabWidth) {
  TextModel model;
  model.lineEnd = lineEnd;
  model.tabWidth = tabWidth;
  model.finalLineEnd = file.empty() || file.ends_with(lineEnd);
  // Only the first line that begins with a blank or a tab decides; later ones are not looked at.
  for (std::size_t start = 0; start < file.size();) {
    if (file[start] == ' ' || file[start] == '\t') {
      model.tabTypesTab = file[start] == '\t';
      break;
    }
    const std::size_t end = file.find(lineEnd, start);
    if (end == std::string::npos) break;
    start = end + lineEnd.size();
  }
  // The default model already holds one empty line, which would otherwise stay in front of the
  // file's own.
  model.lines.clear();
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = file.find(lineEnd, start);
    if (end == std::string::npos) {
      model.lines.push_back(Cells(std::string_view(file).substr(start)));
      return model;
    }
    model.lines.push_back(Cells(std::string_view(file).substr(start, end - start)));
    start = end + lineEnd.size();
  }
}

std::string TextModel::FileForm() const {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out += Text(lines[i]);
    if (i + 1 < lines.size()) out += lineEnd;
  }
  // An empty last line needs nothing here, as the loop has already written the line end before it:
  // "a" and "" give "a\n", and so does "a" alone with finalLineEnd.
  if (lineEnd == "\n" && finalLineEnd && !lines.back().empty()) out += lineEnd;
  return out;
}

void TextModel::Type(const Cell& character) {
  ModelLine& l = current();
  const auto at = static_cast<std::size_t>(col - 1);
  if (insert || at >= l.size()) {
    l.insert(l.begin() + static_cast<std::ptrdiff_t>(at), character);
  } else {
    l[at] = character;
  }
  ++col;
}

void TextModel::Tab() {
  if (tabTypesTab) {
    Type(Cell("\t"));
    return;
  }
  const int column = ColumnOf(current(), static_cast<std::size_t>(col - 1), tabWidth);
  // The count is fixed before typing, because Type moves `col`. From column 3 with width 8, six
  // blanks lead to column 9.
  const int n = tabWidth - (column - 1) % tabWidth;
  for (int i = 0; i < n; ++i) Type(' ');
}

void TextModel::Return() {
  if (insert) {
    ModelLine& l = current();
    const auto at = std::min(static_cast<std::size_t>(col - 1), l.size());
    // The tail is copied before the line is cut. The insert below may move the lines in memory, so
    // `l` must not be used after it.
    ModelLine rest(l.begin() + static_cast<std::ptrdiff_t>(at), l.end());
    l.resize(at);
    lines.insert(lines.begin() + line + 1, std::move(rest));
  } else if (line + 1 == static_cast<int>(lines.size())) {
    lines.emplace_back();
  }
  ++line;
  col = 1;
}

void TextModel::Remove(std::size_t from, std::size_t to) {
  ModelLine& l = current();
  l.erase(l.begin() + static_cast<std::ptrdiff_t>(from),
          l.begin() + static_cast<std::ptrdiff_t>(to));
}

void TextModel::DeleteBack() {
  if (col == 1) {
    if (line == 0) return;
    ModelLine& previous = lines[static_cast<std::size_t>(line - 1)];
    // The cursor goes to the joint, so the length is taken before the join: "ab" and "cd" give
    // "abcd" with `col` 3. `line` changes last because current() depends on it.
    col = static_cast<int>(previous.size()) + 1;
    previous.insert(previous.end(), current().begin(), current().end());
    lines.erase(lines.begin() + line);
    --line;
    return;
  }
  const auto at = static_cast<std::size_t>(col - 2);
  Remove(at, at + 1);
  --col;
}

void TextModel::RemoveChar() {
  ModelLine& l = current();
  const auto at = static_cast<std::size_t>(col - 1);
  if (at >= l.size()) {
    // At the end of the last line there is nothing to join.
    if (line + 1 == static_cast<int>(lines.size())) return;
    const ModelLine next = lines[static_cast<std::size_t>(line + 1)];
    l.insert(l.end(), next.begin(), next.end());
    lines.erase(lines.begin() + line + 1);
    return;
  }
  Remove(at, at + 1);
}

namespace {

// The code point of a cell of several bytes (valid UTF-8, as Cells makes them).
char32_t CodePointOf(const Cell& cell) {
  const auto lead = static_cast<unsigned char>(cell[0]);
  // The mask keeps the lead byte's payload: 1Fh for two bytes, 0Fh for three, 07h for four. C3 A9
  // gives 3, then 3 * 64 + 29h = E9h.
  char32_t code = lead & (0x7F >> cell.size());
  for (std::size_t i = 1; i < cell.size(); ++i)
    code = (code << 6) | (static_cast<unsigned char>(cell[i]) & 0x3F);
  return code;
}

// The word rule: below 80h every byte but the blank, the punctuation, NUL,
// TAB and 02h; a character from 80h is part of a word when it is a letter or
// a digit (an emoji or a dash is not); a stray byte is part of a word.
bool IsDelimiter(const Cell& cell) {
  // The length is given because the NUL inside would end the string early. Single bytes from 80h
  // are not in the list, so they count as word characters.
  static const std::string kDelimiters{" .,><;:/\"'\\|][{}-+_=()!@#$%^&*~`\t\0\x02", 35};
  if (cell.size() == 1) return kDelimiters.find(cell[0]) != std::string::npos;
  return !IsWordChar(CodePointOf(cell));
}

}  // namespace

void TextModel::RemoveWord() {
  const auto at = static_cast<std::size_t>(col - 1);
  const ModelLine& l = current();
  std::size_t end = at;
  bool inWord = false;
  // Delimiters are passed over until a word starts, and the next delimiter ends it: "  foo bar"
  // from column 1 leaves " bar". The loop stays within the line, so no lines are joined.
  for (; end < l.size(); ++end) {
    const bool delimiter = IsDelimiter(l[end]);
    if (delimiter && inWord) break;
    if (!delimiter) inWord = true;
  }
  if (end > at) Remove(at, end);
}

void TextModel::RemoveLine() {
  if (line + 1 == static_cast<int>(lines.size())) {
    current().clear();
    col = 1;
    return;
  }
  // Measured before the erase, while current() is still the line that goes; afterwards `line`
  // names the one that followed.
  const int column = ColumnOf(current(), static_cast<std::size_t>(col - 1), tabWidth);
  lines.erase(lines.begin() + line);
  // The character whose columns cover `column`, else the line end.
  const ModelLine& l = current();
  // For column 5 and a next line of "a", a tab and "b", the cell after "a" starts at 2 and the one
  // after the tab at 9, so the cursor stops on the tab with `col` 2.
  std::size_t at = 0;
  while (at < l.size() && ColumnOf(l, at + 1, tabWidth) <= column) ++at;
  col = static_cast<int>(at) + 1;
}

void TextModel::TransposeChars() {
  // The two cells left of the cursor are swapped and the cursor stays, so fewer than two leave
  // nothing to do.
  if (col < 3) return;
  const auto left = static_cast<std::size_t>(col - 3);
  std::swap(current()[left], current()[left + 1]);
}

void TextModel::TransposeLines() {
  if (line == 0) return;
  std::swap(lines[static_cast<std::size_t>(line - 1)], lines[static_cast<std::size_t>(line)]);
  // The cursor goes up with its line, so `col` still fits.
  --line;
}

void TextModel::EraseToEnd() {
  ModelLine& l = current();
  const auto at = static_cast<std::size_t>(col - 1);
  // What stands at the cursor survives, be it a character or the line break. "abcde" at column 3
  // becomes "abc"; at a line end with lines below, an empty line remains after it.
  const bool lineBreakKept = at >= l.size() && line + 1 < static_cast<int>(lines.size());
  if (at < l.size()) l.resize(at + 1);
  lines.resize(static_cast<std::size_t>(line) + 1);
  if (lineBreakKept) lines.emplace_back();
}

void TextModel::EraseFromTop() {
  const auto at = static_cast<std::size_t>(col - 1);
  // Copied before its line is erased; the character at the cursor is the first one kept.
  ModelLine first(current().begin() + static_cast<std::ptrdiff_t>(std::min(at, current().size())),
                  current().end());
  lines.erase(lines.begin(), lines.begin() + line + 1);
  lines.insert(lines.begin(), std::move(first));
  line = 0;
  col = 1;
}

void TextModel::EraseAll() {
  // One empty line must remain, since current() and FileForm's lines.back() need it.
  lines = {ModelLine()};
  line = 0;
  col = 1;
}

}  // namespace zek::testing
