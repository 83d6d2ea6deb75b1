#pragma once
// What the recovery of a lost session needs to know of processes and
// directories: which run wrote a file (its process and the time the system
// started it, since a number alone comes back for another process), and a
// private directory to keep such files in.
#include <cstdint>
#include <optional>
#include <string>

namespace zek {

// A run of the editor: its process number and the start time the system
// gives that process (clock ticks since boot, field 22 of /proc/PID/stat).
struct RunMark {
  std::uint32_t pid = 0;
  std::uint64_t startTime = 0;
  friend bool operator==(const RunMark&, const RunMark&) = default;
};

// This process.
RunMark OwnRun();
// The start time of process `pid`, or nullopt when there is no such process.
std::optional<std::uint64_t> ProcessStartTime(std::uint32_t pid);
// Whether the run is still alive: its process exists and began when it did.
bool RunIsAlive(const RunMark& run);
// The start time in the text of a /proc/PID/stat file (the command name in
// parentheses may hold spaces and parentheses itself).
std::optional<std::uint64_t> StartTimeInStat(const std::string& stat);

// Makes `path` and the directories above it that are missing, each 0700;
// true when it ends as a directory of this user that no one else may write.
bool MakePrivateDirectory(const std::string& path);

}  // namespace zek
