#pragma once
// Changes reported where they happen. A command that changes lines one at a
// time across the whole text (the replace) tells the watch about each change
// as it makes it: the lines it is about to replace, then what took their
// place. The history keeps exactly those lines, so nothing has to read the
// text around the command before it runs. The store holds the watch; the
// editor wires the undo recorder to it.
#include <cstdint>

namespace zek {

struct Document;

class ChangeWatch {
 public:
  virtual ~ChangeWatch() = default;
  // `count` lines from the cursor's line, whole in memory and closed, are
  // about to be replaced.
  virtual void LinesChanging(Document& document, std::uint32_t count) = 0;
  // They have been replaced by the `count` lines from the cursor's line,
  // which stands on the same line number as before.
  virtual void LinesChanged(Document& document, std::uint32_t count) = 0;
};

}  // namespace zek
