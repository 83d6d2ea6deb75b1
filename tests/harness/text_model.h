#pragma once
// A plain model of the text being edited: a list of lines and a cursor, with
// the edits done the simplest way, to hold the editor's result against.
// Model tests apply the same keys to the editor and to the model; each new
// editing command gets its plain counterpart here.
//
// A line is a row of columns, one cell each: a character (its UTF-8 bytes),
// or a tab, which takes the columns up to its tab stop ("\t" in its first
// column, "" in the others).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zek::testing {

using Cell = std::string;
using ModelLine = std::vector<Cell>;

// Marks a tab's further columns.
inline const Cell kTabColumn;

struct TextModel {
  std::vector<ModelLine> lines{ModelLine()};
  int line = 0;  // 0-based
  int col = 1;   // 1-based column in the line
  bool insert = true;
  int tabWidth = 8;

  // The file's line end, "\r\n" or "\n".
  std::string lineEnd = "\r\n";
  // An LF text that ended with a line end (or was empty) is saved with one
  // after a last line that holds text.
  bool finalLineEnd = false;
  // The first line that begins with a space or a tab begins with a tab:
  // TAB types a tab.
  bool tabTypesTab = false;

  // The lines of a file with these line ends (and no Ctrl-Z): a file that
  // ends with a line end has an empty last line. The file is UTF-8.
  static TextModel FromFile(const std::string& file, const std::string& lineEnd = "\r\n",
                            int tabWidth = 8);

  // The cells of one line's text, its tabs laid out from column 1.
  static ModelLine Cells(std::string_view text, int tabWidth);
  // The bytes of a line in its file.
  static std::string Text(const ModelLine& line);
  // Every tab given the columns up to its stop anew.
  static ModelLine LaidOut(const ModelLine& line, int tabWidth);

  // The file saving should write: the line end between the lines, one
  // after a last line with text where finalLineEnd asks for it in an LF
  // text, and no Ctrl-Z, as the file had none.
  std::string FileForm() const;

  // A character key: inserted, or typed over the character at the cursor
  // (past the end of the line it is appended either way). Typing on a tab's
  // further columns, or over its first one, first turns the tab into spaces.
  void Type(const Cell& character);
  void Type(char c) { Type(Cell(1, c)); }
  // TAB: spaces up to the next tab stop, or a tab over the same columns
  // where tabTypesTab says so.
  void Tab();
  // RETURN: in insert mode the line is split at the cursor; in overwrite
  // mode the cursor goes to the next line, a new one after the last.
  void Return();
  // Leaving the current line after editing it: its tabs are laid out again,
  // the cursor staying on its character (on a tab's column at most its last).
  void LeaveLine();

  // DEL: the character left of the cursor; at column 1 the line joins the
  // previous one. A tab goes whole when the cursor stands just after it;
  // inside its columns it first becomes spaces.
  void DeleteBack();
  // REMOVE: the character at the cursor (a tab on its first column whole,
  // else first spaced out); at the line end the next line joins this one.
  void RemoveChar();
  // CTRL REMOVE: delimiters from the cursor, then one word.
  void RemoveWord();
  // SHIFT REMOVE: the line goes (the last one is emptied instead).
  void RemoveLine();
  // CTRL COMPOSE CHARACTER and SHIFT COMPOSE CHARACTER.
  void TransposeChars();
  void TransposeLines();
  // F4, CTRL F4, SHIFT F4.
  void EraseToEnd();
  void EraseFromTop();
  void EraseAll();

 private:
  ModelLine& current() { return lines[static_cast<std::size_t>(line)]; }
  // The tab that covers column index `at` becomes as many spaces.
  void SpaceOutTab(std::size_t at);
  // The first and one past the last column of the tab covering `at`; both
  // `at` when none does.
  std::pair<std::size_t, std::size_t> TabRun(std::size_t at) const;
  // Columns [from, to) of the current line removed, its tabs laid out again.
  void Remove(std::size_t from, std::size_t to);
};

}  // namespace zek::testing
