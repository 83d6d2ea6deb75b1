#pragma once
// The editor without a terminal, for the benchmarks: keys from a script, a
// platform whose end of process returns to the benchmark.
#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "console/key_input.h"
#include "platform/platform.h"

namespace zek::bench {

// The script is used up: the run returns to the benchmark.
struct ScriptDone {};
struct ProgramEnded {
  int code;
  std::string message;
};

// Keys from a script. When the editor asks for a key and none is left, the
// time is noted (the end of what the last keys began) and the run returns to
// the benchmark; while idling is allowed, a timed wait instead passes as on a
// terminal where nothing is typed, so that the editor's work between keys
// runs.
class ScriptKeys : public KeyInput {
 public:
  using Clock = std::chrono::steady_clock;

  void Push(KeyCode key) { queue_.push_back(key); }
  Event Poll() override {
    if (queue_.empty()) return {};
    Event event{Event::Kind::kKey, queue_.front()};
    queue_.pop_front();
    return event;
  }
  Event Wait() override {
    if (queue_.empty()) Done(false);
    return Poll();
  }
  Event WaitUpTo(int milliseconds) override {
    if (!queue_.empty()) return Poll();
    const auto wait = std::chrono::milliseconds(milliseconds);
    // A wait the time allowed cannot hold whole is not begun: cut short, it
    // would let the editor take it for one that passed.
    if (Clock::now() + wait > idleUntil_) Done(idleUntil_ != Clock::time_point{});
    std::this_thread::sleep_for(wait);
    return {};
  }

  // Timed waits pass without a key until `most` from now; a plain wait still
  // ends the run, as the editor then has nothing left to do.
  void AllowIdle(std::chrono::milliseconds most) { idleUntil_ = Clock::now() + most; }
  void EndIdle() { idleUntil_ = {}; }
  // The last run ended because the time allowed for idling was up, not
  // because the editor had nothing left to do.
  bool idleCut() const { return idleCut_; }
  // When the editor last asked for a key that the script did not have.
  Clock::time_point askedAt() const { return askedAt_; }

 private:
  [[noreturn]] void Done(bool idleCut) {
    askedAt_ = Clock::now();
    idleCut_ = idleCut;
    throw ScriptDone{};
  }

  std::deque<KeyCode> queue_;
  Clock::time_point idleUntil_{};
  Clock::time_point askedAt_{};
  bool idleCut_ = false;
};

class NullPlatform : public Platform {
 public:
  // The settings the editor reads, as a bench gives them.
  std::map<std::string, std::string, std::less<>> environment;
  std::optional<std::string> Environment(std::string_view name) const override {
    const auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  }
  void SaveBreakState() override {}
  void DisableBreak() override {}
  void RestoreBreakState() override {}
  std::pair<int, int> HostSize() const override { return hostSize; }
  [[noreturn]] void EndProcess(int code, const std::string& message) override {
    throw ProgramEnded{code, message};
  }

  // The host's rows and columns, as the terminal reports them.
  std::pair<int, int> hostSize{24, 80};
};

}  // namespace zek::bench
