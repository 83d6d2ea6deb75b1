#pragma once
// Files that stay open across commands, other than the temporary files and
// the disk buffers (which the shell escape sees to itself), close before the
// shell runs and open again after it, at their old positions. `reopen` says
// whether it got them back; when one cannot, the files reopened so far are
// closed again and the editor ends.
#include <functional>
#include <vector>

namespace zek {

struct HeldFiles {
  std::function<void()> close;
  std::function<bool()> reopen;
};
using HeldFilesList = std::vector<HeldFiles>;

}  // namespace zek
