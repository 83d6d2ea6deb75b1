/*
 * Tells one run of a process from a later one with the same number, and makes directories that
 * only their owner may write. OwnRun pairs the process number with the start time that
 * ProcessStartTime reads from /proc through StartTimeInStat; RunIsAlive reads that time again and
 * compares.
 */
#include "platform/process_facts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace zek {
namespace {

// The fields after the command name that come before the start time: state
// (field 3) up to field 21.
constexpr int kFieldsBeforeStart = 19;
// /proc/PID/stat is a line of a few hundred bytes.
constexpr std::size_t kLongestStat = 4096;

}  // namespace

std::optional<std::uint64_t> StartTimeInStat(const std::string& stat) {
  // The last parenthesis ends the command name, even for a name like "a) b".
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::size_t at = close + 1;
  for (int field = 0; field <= kFieldsBeforeStart; ++field) {
    while (at < stat.size() && stat[at] == ' ') ++at;
    if (at >= stat.size()) return std::nullopt;
    // Field 0 is the state, field 3 of the line, so 19 is field 22; at stays on its first digit.
    if (field == kFieldsBeforeStart) break;
    while (at < stat.size() && stat[at] != ' ') ++at;
  }
  std::uint64_t value = 0;
  const char* begin = stat.data() + at;
  const char* end = stat.data() + stat.size();
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || stop == begin) return std::nullopt;
  return value;
}

std::optional<std::uint64_t> ProcessStartTime(std::uint32_t pid) {
  if (pid == 0) return std::nullopt;
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text(kLongestStat, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    // After a failed read the text holds what came before it; empty text yields nullopt.
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  text.resize(got);
  return StartTimeInStat(text);
}

RunMark OwnRun() {
  RunMark run;
  run.pid = static_cast<std::uint32_t>(::getpid());
  run.startTime = ProcessStartTime(run.pid).value_or(0);
  return run;
}

bool RunIsAlive(const RunMark& run) {
  const std::optional<std::uint64_t> start = ProcessStartTime(run.pid);
  return start && *start == run.startTime;
}

bool MakePrivateDirectory(const std::string& path) {
  if (path.empty()) return false;
  // Each directory on the way, from the top; one that exists is left as it is.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  // EEXIST may have meant a plain file or a link, so the last name is checked itself. Write
  // permission for group or others refuses it.
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
  return status.st_uid == ::geteuid() && (status.st_mode & 0022) == 0;
}

}  // namespace zek
