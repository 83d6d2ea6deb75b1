#pragma once
// For the paging tests: texts laid out across the window and the temporary
// files, and the whole text read back from the three places with a strict
// check of the text stream at the seams.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/editor.h"
#include "harness/temp_file_bytes.h"

namespace zek::testing {

// The lines joined with line breaks ("\n"): the text as the user sees it.
std::string Joined(const std::vector<std::string>& lines);

// The text stream of the lines: each line's bytes and 85h 01h for each line
// break, then the end mark 1Ah.
std::string StreamOf(const std::vector<std::string>& lines);

struct WholeText {
  std::string stream;   // as one text stream: line breaks as 85h 01h, no end mark
  std::string text;     // line breaks as "\n"
  std::string problem;  // empty when the three places fit together
};

// The before file, the window and the unread after file as one text. The
// problem names the first thing that breaks the rules of the seams: a link
// sentinel that does not match its file, a line end mark without its record
// end or the other way round, a record inside the window without a line
// end, an after file without its end mark, a reserved byte in the text.
// Without `decode`, only the stream and the problems at the seams.
WholeText ReadWholeText(Editor& editor, bool decode = true);

// The message of the fatal end that `body` runs into, as shown in plain
// text, or empty when it ends normally.
std::string FatalMessageOf(const std::function<void()>& body);

}  // namespace zek::testing
