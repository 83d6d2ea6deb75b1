#pragma once
// A plain model of the text being edited: a list of lines and a cursor, with
// the edits done the simplest way, to hold the editor's result against.
// Model tests apply the same keys to the editor and to the model; each new
// editing command gets its plain counterpart here.
//
// A line is a row of characters, one cell each (its UTF-8 bytes); a tab is
// one cell too, which takes the columns up to its tab stop on the screen, and
// a character of four bytes (an emoji) takes two columns.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zek::testing {

using Cell = std::string;
using ModelLine = std::vector<Cell>;

struct TextModel {
  std::vector<ModelLine> lines{ModelLine()};
  int line = 0;  // 0-based
  int col = 1;   // 1-based character of the line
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

  // The cells of one line's text.
  static ModelLine Cells(std::string_view text);
  // The bytes of a line in its file.
  static std::string Text(const ModelLine& line);
  // The screen column (from 1) of cell index `at`: a tab reaches its stop.
  static int ColumnOf(const ModelLine& line, std::size_t at, int tabWidth);

  // The file saving should write: the line end between the lines, one
  // after a last line with text where finalLineEnd asks for it in an LF
  // text, and no Ctrl-Z, as the file had none.
  std::string FileForm() const;

  // A character key: inserted, or typed over the character at the cursor
  // (past the end of the line it is appended either way); a tab as any.
  void Type(const Cell& character);
  void Type(char c) { Type(Cell(1, c)); }
  // TAB: spaces up to the next tab stop, or one tab where tabTypesTab says
  // so.
  void Tab();
  // RETURN: in insert mode the line is split at the cursor; in overwrite
  // mode the cursor goes to the next line, a new one after the last.
  void Return();

  // DEL: the character left of the cursor; at column 1 the line joins the
  // previous one.
  void DeleteBack();
  // REMOVE: the character at the cursor; at the line end the next line joins
  // this one.
  void RemoveChar();
  // CTRL REMOVE: delimiters from the cursor, then one word.
  void RemoveWord();
  // SHIFT REMOVE: the line goes (the last one is emptied instead); the cursor
  // keeps its screen column on the next, before a tab that covers it.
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
  // Cells [from, to) of the current line removed.
  void Remove(std::size_t from, std::size_t to);
};

}  // namespace zek::testing
