#include "harness/text_model.h"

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
  for (int i = 0; i < n; ++i) Type(' ');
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

void TextModel::LeaveLine() { current() = LaidOut(current(), tabWidth); }

}  // namespace zek::testing
