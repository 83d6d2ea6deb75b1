#pragma once
// The editor's answers to what the line store asks of it: the busy message,
// closing the open line, the block warning and the fatal end.
#include "text/store_host.h"

namespace zek {

struct Editor;

class EditorStoreHost final : public StoreHost {
 public:
  explicit EditorStoreHost(Editor& editor) : editor_(editor) {}

  void ShowBusy() override;
  void EndBusy(bool placeCursor) override;
  void CloseOpenLine() override;
  void WarnBlockUndefined() override;
  [[noreturn]] void Fatal(std::string_view message) override;
  bool EndRequested() override;
  void EndIfAsked() override;
  void TempFilesFull() override;
  void TempFilesDamaged() override;
  void UnreadTextLost() override;
  void UnkeptBytesFound() override;

 private:
  Editor& editor_;
};

}  // namespace zek
