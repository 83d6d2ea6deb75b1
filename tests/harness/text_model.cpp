#include "harness/text_model.h"

namespace zek::testing {

TextModel TextModel::FromFile(const std::string& file, const std::string& lineEnd) {
  TextModel model;
  model.lineEnd = lineEnd;
  model.lines.clear();
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = file.find(lineEnd, start);
    if (end == std::string::npos) {
      model.lines.push_back(file.substr(start));
      return model;
    }
    model.lines.push_back(file.substr(start, end - start));
    start = end + lineEnd.size();
  }
}

std::string TextModel::FileForm() const {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out += lines[i];
    if (i + 1 < lines.size()) out += lineEnd;
  }
  return out;
}

void TextModel::Type(char c) {
  std::string& l = lines[static_cast<std::size_t>(line)];
  if (insert || col - 1 >= static_cast<int>(l.size())) {
    l.insert(static_cast<std::size_t>(col - 1), 1, c);
  } else {
    l[static_cast<std::size_t>(col - 1)] = c;
  }
  ++col;
}

void TextModel::Tab(int width) {
  const int n = width - (col - 1) % width;
  for (int i = 0; i < n; ++i) Type(' ');
}

void TextModel::Return() {
  if (insert) {
    std::string& l = lines[static_cast<std::size_t>(line)];
    std::string rest = l.substr(static_cast<std::size_t>(col - 1));
    l.resize(static_cast<std::size_t>(col - 1));
    lines.insert(lines.begin() + line + 1, std::move(rest));
  } else if (line + 1 == static_cast<int>(lines.size())) {
    lines.emplace_back();
  }
  ++line;
  col = 1;
}

}  // namespace zek::testing
