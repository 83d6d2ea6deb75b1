// The command table of docs/keys.md names, for every bound key and modifier,
// the function that runs and the file under src/ that defines it; it is
// generated from the command table's rows and held to them here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_table.h"

namespace zek {
namespace {

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool IsNamePart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether `text` defines a function `name`: a line that starts in the first
// column, names it before a "(", and reaches a "{" before any ";".
bool Defines(const std::string& text, const std::string& name) {
  std::size_t lineStart = 0;
  while (lineStart < text.size()) {
    std::size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    const char first = text[lineStart];
    if (first != ' ' && first != '#' && first != '/' && first != '\n') {
      const std::size_t at = text.find(name + "(", lineStart);
      if (at != std::string::npos && at < lineEnd &&
          (at == lineStart || !IsNamePart(text[at - 1]))) {
        const std::size_t end = text.find_first_of(";{", at);
        if (end != std::string::npos && text[end] == '{') return true;
      }
    }
    lineStart = lineEnd + 1;
  }
  return false;
}

// The files under src/ that define `name`, relative to the source tree.
std::vector<std::string> DefiningFiles(const std::string& name) {
  const std::filesystem::path root = ZEK_SOURCE_DIR;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "src")) {
    const std::string extension = entry.path().extension().string();
    if (extension != ".cpp" && extension != ".h") continue;
    if (Defines(ReadWhole(entry.path()), name)) {
      files.push_back(std::filesystem::relative(entry.path(), root).string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string KeyWithModifier(const CommandRow& row) {
  static constexpr std::string_view kPrefix[kModifierCount] = {"", "SHIFT ", "CTRL "};
  return std::string(kPrefix[static_cast<std::size_t>(row.modifier)]) +
         std::string(KeyName(row.key));
}

// The table as the command table's rows give it, one row per bound pair.
std::string ExpectedTable() {
  std::string table = "| Key | Function | File |\n|---|---|---|\n";
  for (const CommandRow& row : CommandRows()) {
    const std::string function(row.function);
    // PlayMacroSlot<6> is defined as PlayMacroSlot.
    const std::string name = function.substr(0, function.find('<'));
    std::string files;
    for (const std::string& file : DefiningFiles(name)) {
      files += (files.empty() ? "" : ", ") + ("`" + file + "`");
    }
    table += "| " + KeyWithModifier(row) + " | `" + function + "` | " +
             (files.empty() ? "(not found)" : files) + " |\n";
  }
  return table;
}

// The lines of docs/keys.md from the header "| Key | Function | File |" to
// the end of the table.
std::string DocumentedTable() {
  std::istringstream in(ReadWhole(std::filesystem::path(ZEK_SOURCE_DIR) / "docs/keys.md"));
  std::string table;
  std::string line;
  bool inTable = false;
  while (std::getline(in, line)) {
    if (!inTable) inTable = line == "| Key | Function | File |";
    if (!inTable) continue;
    if (!line.starts_with("|")) break;
    table += line + "\n";
  }
  return table;
}

TEST(CommandFilesDoc, DocsKeysNamesEachCommandAndItsFile) {
  const std::string expected = ExpectedTable();
  EXPECT_EQ(DocumentedTable(), expected) << "docs/keys.md should hold this table:\n" << expected;
}

TEST(CommandFilesDoc, EveryCommandIsDefinedInOneFile) {
  for (const CommandRow& row : CommandRows()) {
    const std::string function(row.function);
    EXPECT_EQ(DefiningFiles(function.substr(0, function.find('<'))).size(), 1u) << function;
  }
}

}  // namespace
}  // namespace zek
