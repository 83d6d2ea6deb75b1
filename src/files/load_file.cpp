#include "files/load_file.h"

#include <cctype>

#include "core/editor.h"

namespace zek {

void ChooseTabWidth(TabWidth& tabWidth, std::string_view name) {
  if (tabWidth.isSet()) return;
  std::string_view scanned = name.substr(0, 120);
  std::size_t dot = scanned.find('.');
  int width = 8;
  if (dot != std::string_view::npos) {
    std::string ext;
    for (char ch : name.substr(dot + 1)) ext += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (ext == "C" || ext == "PAS") width = 4;
  }
  tabWidth.Set(width);
}

void LoadFile(Editor& editor) {
  EditState& e = editor.edit;
  editor.fileName = editor.startupName;
  ChooseTabWidth(editor.settings.tabWidth, editor.fileName);
  if (editor.fileName.empty()) {
    e.noFileName = true;
    e.nothingLoaded = true;
    return;
  }
  e.nothingLoaded = true;
}

}  // namespace zek
