#pragma once
// The editor without a terminal, for the benchmarks: keys from a script, a
// platform whose end of process returns to the benchmark.
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/key_input.h"
#include "platform/platform.h"

namespace zek::bench {

// The script is used up: the run returns to the benchmark.
struct ScriptDone {};
struct ProgramEnded {
  int code;
  std::string message;
};

class ScriptKeys : public KeyInput {
 public:
  void Push(KeyCode key) { queue_.push_back(key); }
  Event Poll() override {
    if (queue_.empty()) return {};
    Event event{Event::Kind::kKey, queue_.front()};
    queue_.pop_front();
    return event;
  }
  Event Wait() override {
    if (queue_.empty()) throw ScriptDone{};
    return Poll();
  }

 private:
  std::deque<KeyCode> queue_;
};

class NullPlatform : public Platform {
 public:
  std::optional<std::string> Environment(std::string_view) const override { return std::nullopt; }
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
