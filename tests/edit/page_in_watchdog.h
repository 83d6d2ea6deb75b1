#pragma once
// A bound on the text one key may bring in: stands between the line store and
// the editor's host and counts the moves of text (every page-in, MakeRoom and
// bulk move, whether or not a busy message shows for it). A key that goes over the bound is a loop:
// it throws, so the test fails instead of hanging.
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "app/editor.h"
#include "text/store_host.h"

namespace zek::testing {

class PageInWatchdog final : public StoreHost {
 public:
  // Far more than any key needs: a jump to the end of a 2 MB text brings in
  // about 400 chunks.
  static constexpr int kDefaultLimit = 2000;

  explicit PageInWatchdog(Editor& editor, int limit = kDefaultLimit)
      : editor_(editor), inner_(*editor.host), limit_(limit) {
    editor_.host = this;
  }
  ~PageInWatchdog() override { editor_.host = &inner_; }
  PageInWatchdog(const PageInWatchdog&) = delete;
  PageInWatchdog& operator=(const PageInWatchdog&) = delete;

  // Called before each key.
  void NextKey() { moves_ = 0; }
  int moves() const { return moves_; }

  void TextMoved() override {
    if (++moves_ > limit_) {
      editor_.moving = false;  // the move in progress is abandoned with the test
      throw std::runtime_error("one key moved text " + std::to_string(moves_) + " times: a loop");
    }
    inner_.TextMoved();
  }
  void ShowBusy() override { inner_.ShowBusy(); }
  void EndBusy(bool placeCursor) override { inner_.EndBusy(placeCursor); }
  void CloseOpenLine() override { inner_.CloseOpenLine(); }
  void WarnBlockUndefined() override { inner_.WarnBlockUndefined(); }
  [[noreturn]] void Fatal(std::string_view message) override {
    inner_.Fatal(message);
    std::abort();  // the editor's fatal end does not come back
  }

 private:
  Editor& editor_;
  StoreHost& inner_;
  int limit_;
  int moves_ = 0;
};

}  // namespace zek::testing
