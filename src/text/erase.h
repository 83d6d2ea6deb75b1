#pragma once
// Erasing the text outside the window: the temporary files emptied when the
// text before or after the lines in memory is gone, so that a later page-in
// or spill finds nothing stale and saving writes what is left.
namespace zek {

struct TextStore;

// The text after the window is gone: the after file is cut to nothing and
// read from its start.
void EmptyAfterFile(TextStore& store);
// The text before the window is gone: the before file is cut to nothing.
void EmptyBeforeFile(TextStore& store);
// The whole text is gone: all three files cut to nothing; what was damaged
// in them went with them.
void EmptyTempFiles(TextStore& store);

}  // namespace zek
