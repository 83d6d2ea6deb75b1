#pragma once
// A plain model of the text being edited: a list of lines and a cursor, with
// the edits done the simplest way, to hold the editor's result against.
// Model tests apply the same keys to the editor and to the model; each new
// editing command gets its plain counterpart here.
#include <string>
#include <vector>

namespace zek::testing {

struct TextModel {
  std::vector<std::string> lines{std::string()};
  int line = 0;  // 0-based
  int col = 1;   // 1-based column in the line
  bool insert = true;

  // The file's line end, "\r\n" or "\n".
  std::string lineEnd = "\r\n";

  // The lines of a file with these line ends (and no Ctrl-Z): a file that
  // ends with a line end has an empty last line.
  static TextModel FromFile(const std::string& file, const std::string& lineEnd = "\r\n");

  // The file saving should write: the line end between the lines, and no
  // Ctrl-Z, as the file had none.
  std::string FileForm() const;

  // A character key: inserted, or typed over the character at the cursor
  // (past the end of the line it is appended either way).
  void Type(char c);
  // Spaces up to the next tab stop.
  void Tab(int width);
  // RETURN: in insert mode the line is split at the cursor; in overwrite
  // mode the cursor goes to the next line, a new one after the last.
  void Return();
};

}  // namespace zek::testing
