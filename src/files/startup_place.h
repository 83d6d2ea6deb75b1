#pragma once
// Where the run began: the file named on the command line and the directory
// the editor was started in. The macro file is read and written there, and
// the temporary files are found there again after the shell.
#include <string>
#include <string_view>

namespace zek {

struct StartupPlace {
  // The file named on the command line, as given; empty when none was.
  std::string startupName;
  // The directory the editor was started in, as an absolute path (empty
  // when the system would not say).
  std::string startupDirectory;
};

// `name` in the start-up directory.
inline std::string StartupPath(const StartupPlace& place, std::string_view name) {
  if (place.startupDirectory.empty()) return std::string(name);
  std::string path = place.startupDirectory;
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

}  // namespace zek
